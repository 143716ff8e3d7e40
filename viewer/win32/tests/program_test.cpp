// glyphvue.exe as a whole program: started as a user's shell would start
// it, driven through window messages, its client area read back from the
// screen and compared with the renderer's pixels for the view that
// gem::grid_pane gives for the window's size.
#include "file_system.h"
#include "font_report.h"
#include "grid_pane.h"
#include "grid_render.h"
#include "PngReader.h"
#include "test_fonts.h"

#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace gem;

namespace {

std::string slurp(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A folder of its own for each test, removed at its end.
struct scratch {
    fs::path dir;
    scratch()
    {
        const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
        // A new name each time: Wine may let go of a finished program's
        // current folder a little later.
        static int count = 0;
        dir = fs::temp_directory_path() / (std::string("glyphvue-") + test->name() + "-" +
                                           std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count));
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir);
    }
    ~scratch()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

HANDLE inheritable(const fs::path &path, DWORD access, DWORD disposition)
{
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &sa, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A started glyphvue.exe with its standard streams in files; ended at the
// latest when the test ends.
struct viewer_process {
    PROCESS_INFORMATION pi{};
    fs::path out, err;
    bool started = false;

    viewer_process(const fs::path &dir, const std::optional<std::wstring> &arg)
        : out(dir / "stdout.txt"), err(dir / "stderr.txt")
    {
        std::wstring command = L"\"" + fs::path(GLYPHVUE_EXE).wstring() + L"\"";
        if (arg)
            command += L" \"" + *arg + L"\"";
        HANDLE in = inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
        HANDLE o = inheritable(out, GENERIC_WRITE, CREATE_ALWAYS);
        HANDLE e = inheritable(err, GENERIC_WRITE, CREATE_ALWAYS);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = in;
        si.hStdOutput = o;
        si.hStdError = e;
        started = CreateProcessW(fs::path(GLYPHVUE_EXE).c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                 dir.c_str(), &si, &pi);
        CloseHandle(in);
        CloseHandle(o);
        CloseHandle(e);
    }
    ~viewer_process()
    {
        if (!started)
            return;
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(pi.hProcess, 99);
        WaitForSingleObject(pi.hProcess, 10000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }

    // The visible top-level window of the given class, once it shows.
    HWND wait_for(const wchar_t *class_name) const
    {
        struct search {
            DWORD pid;
            const wchar_t *cls;
            HWND found;
        } s{pi.dwProcessId, class_name, nullptr};
        for (int i = 0; i < 600 && !s.found; ++i) {
            EnumWindows(
                [](HWND w, LPARAM lp) -> BOOL {
                    auto *s = reinterpret_cast<search *>(lp);
                    DWORD pid = 0;
                    GetWindowThreadProcessId(w, &pid);
                    wchar_t cls[64] = {};
                    GetClassNameW(w, cls, 64);
                    if (pid == s->pid && IsWindowVisible(w) && std::wstring(cls) == s->cls) {
                        s->found = w;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&s));
            if (!s.found)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return s.found;
    }

    // The exit status, or -1 if the program has not ended within 20 s.
    int status() const
    {
        if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        return static_cast<int>(code);
    }
};

// The client area as the screen shows it.
picture client_pixels(HWND window)
{
    RECT rc{};
    GetClientRect(window, &rc);
    picture p{rc.right, rc.bottom, {}};
    if (rc.right <= 0 || rc.bottom <= 0)
        return p;
    const HDC screen = GetDC(window);
    const HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = rc.right;
    bmi.bmiHeader.biHeight = -rc.bottom;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    const HBITMAP dib = CreateDIBSection(mem, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, rc.right, rc.bottom, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const auto *bgrx = static_cast<const std::uint8_t *>(bits);
    p.rgb.reserve(static_cast<std::size_t>(rc.right) * rc.bottom * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(rc.right) * rc.bottom; ++i) {
        p.rgb.push_back(bgrx[4 * i + 2]);
        p.rgb.push_back(bgrx[4 * i + 1]);
        p.rgb.push_back(bgrx[4 * i]);
    }
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(window, screen);
    return p;
}

std::int64_t differences(const picture &a, const picture &b)
{
    if (a.width != b.width || a.height != b.height)
        return -1;
    std::int64_t wrong = 0;
    for (std::int64_t y = 0; y < a.height; ++y)
        for (std::int64_t x = 0; x < a.width; ++x)
            wrong += a.at(x, y) != b.at(x, y);
    return wrong;
}

// What the window must show: the pane as the window holds it, told the
// window's present inner area (client area and the scroll bars shown).
struct model {
    UINT dpi;
    gem::grid_pane pane;

    model(const loaded_font &font, UINT dpi)
        : dpi(dpi), pane(font, gem::start_zoom(dpi / 96.0),
                         {GetSystemMetricsForDpi(SM_CXVSCROLL, dpi), GetSystemMetricsForDpi(SM_CYHSCROLL, dpi)})
    {
    }

    void follow(HWND window)
    {
        RECT rc{};
        GetClientRect(window, &rc);
        const LONG style = GetWindowLongW(window, GWL_STYLE);
        pane.resize({rc.right + ((style & WS_VSCROLL) ? GetSystemMetricsForDpi(SM_CXVSCROLL, dpi) : 0),
                     rc.bottom + ((style & WS_HSCROLL) ? GetSystemMetricsForDpi(SM_CYHSCROLL, dpi) : 0)});
    }

    picture expected(HWND window) const
    {
        RECT rc{};
        GetClientRect(window, &rc);
        const gem::grid_point at = pane.position();
        picture p{rc.right, rc.bottom, {}};
        p.rgb.assign(static_cast<std::size_t>(rc.right) * rc.bottom * 3, 0x55);  // neither colour
        pane.render({at.x, at.y, rc.right, rc.bottom}, p.rgb.data(), static_cast<std::size_t>(rc.right) * 3);
        return p;
    }

    // A key as the window gets it, given to the model too.
    void press(HWND window, gem::key_press key, WPARAM vk = 0)
    {
        if (vk)
            SendMessageW(window, WM_KEYDOWN, vk, 1);
        else
            SendMessageW(window, WM_CHAR, static_cast<WPARAM>(key.typed), 1);
        if (pane.press(key) == gem::grid_pane::outcome::new_view)
            follow(window);
    }
};

// The window shows what the model expects; the screen may lag a little
// behind the window's painting, so it is read again until it does.
::testing::AssertionResult shows(HWND window, const model &m)
{
    std::int64_t wrong = 0;
    for (int attempt = 0; attempt < 60; ++attempt) {
        wrong = differences(client_pixels(window), m.expected(window));
        if (wrong == 0)
            return ::testing::AssertionSuccess();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ::testing::AssertionFailure() << wrong << " pixels differ (-1: sizes differ) at zoom " << m.pane.view().zoom;
}

void key_down(HWND window, WPARAM vk)
{
    SendMessageW(window, WM_KEYDOWN, vk, 1);
}

void typed(HWND window, wchar_t c)
{
    SendMessageW(window, WM_CHAR, c, 1);
}

struct font_case {
    const char *name;
    std::vector<std::uint8_t> bytes;
    bool scrolls;  // the grid is larger than the screen
};

// Start, Up, G and End: each time the client area is the renderer's
// picture at the pane's position; Esc ends the program with status 0, after
// it printed the metrics report.
TEST(GlyphvueExe, ShowsTheRenderersPixels)
{
    const font_case cases[] = {
        {"8x16", pattern_builder(0, 255, 8, 16).bytes(), false},
        {"proportional 71 rows", proportional_builder(71, 64, "Large proportional").bytes(), true},
    };
    for (const font_case &c : cases) {
        SCOPED_TRACE(c.name);
        scratch s;
        const fs::path file = s.dir / "font.fnt";
        write_file(utf8_from_path(file), c.bytes);
        const loaded_font font = load_fixture(c.bytes);
        viewer_process run(s.dir, file.wstring());
        ASSERT_TRUE(run.started);
        const HWND window = run.wait_for(L"bla");
        ASSERT_TRUE(window);
        model m(font, GetDpiForSystem());
        m.follow(window);
        const LONG style = GetWindowLongW(window, GWL_STYLE);
        EXPECT_EQ((style & (WS_HSCROLL | WS_VSCROLL)) != 0, c.scrolls);
        if (!c.scrolls) {
            RECT rc{};
            GetClientRect(window, &rc);
            EXPECT_EQ(rc.right, m.pane.layout().width);
            EXPECT_EQ(rc.bottom, m.pane.layout().height);
        }
        EXPECT_TRUE(shows(window, m)) << "at start";

        key_down(window, VK_UP);
        m.pane.act(gem::grid_action::zoom_in);
        m.follow(window);
        EXPECT_TRUE(shows(window, m)) << "after Up";

        typed(window, L'g');
        m.pane.act(gem::grid_action::toggle_grid);
        m.follow(window);
        EXPECT_TRUE(m.pane.view().grid_hidden);
        EXPECT_TRUE(shows(window, m)) << "after G";

        key_down(window, VK_END);
        m.pane.act(gem::grid_action::end);
        EXPECT_EQ(m.pane.position() != gem::grid_point{}, c.scrolls);
        EXPECT_TRUE(shows(window, m)) << "after End";

        typed(window, 27);
        EXPECT_EQ(run.status(), 0);
        EXPECT_EQ(slurp(run.out), metrics_report(utf8_from_path(file), font.info));
        EXPECT_EQ(slurp(run.err), "");
    }
}

// Runs tessor-cli.exe with `args`; its exit status, or -1.
int run_cli(const std::wstring &args, const fs::path &dir)
{
    std::wstring command = L"\"" + fs::path(TESSOR_CLI_EXE).wstring() + L"\" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(fs::path(TESSOR_CLI_EXE).c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        dir.c_str(), &si, &pi))
        return -1;
    DWORD code = 1;
    if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &code);
    else
        code = static_cast<DWORD>(-1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<int>(code);
}

// T shows the text view; typing, Backspace and the effect keys change what
// it paints, which is what tessor-cli render --text writes at that zoom;
// Esc returns to the grid, and a second Esc ends the program.
TEST(GlyphvueExe, TextViewPaintsWhatTheCliRenders)
{
    const std::vector<std::uint8_t> bytes = effects_builder().bytes();
    scratch s;
    const fs::path file = s.dir / "font.fnt";
    write_file(utf8_from_path(file), bytes);
    const loaded_font font = load_fixture(bytes);
    viewer_process run(s.dir, file.wstring());
    ASSERT_TRUE(run.started);
    const HWND window = run.wait_for(L"bla");
    ASSERT_TRUE(window);
    model m(font, GetDpiForSystem());
    m.follow(window);

    m.press(window, {gem::grid_key::other, U't'});
    ASSERT_TRUE(m.pane.text_shown());
    EXPECT_TRUE(shows(window, m)) << "after T";
    m.press(window, {gem::grid_key::other, U'q'});
    m.press(window, {gem::grid_key::other, U'g'});
    m.press(window, {gem::grid_key::other, 8});
    m.press(window, {gem::grid_key::f1}, VK_F1);
    m.press(window, {gem::grid_key::f4}, VK_F4);
    m.press(window, {gem::grid_key::down}, VK_DOWN);  // zoom 2: the line fits the screen
    EXPECT_EQ(m.pane.text()->effects(), gem::EFFECT_BOLD | gem::EFFECT_UNDERLINE);
    EXPECT_EQ(m.pane.text()->sample().back(), U'q');
    EXPECT_TRUE(shows(window, m)) << "after typing, F1, F4 and Down";

    // The CLI's picture of the same text: the client area's top-left part,
    // white around it.
    std::wstring text;
    for (const char32_t c : m.pane.text()->sample())
        text += static_cast<wchar_t>(c);  // all within 16 bits
    const int zoom = m.pane.view().zoom;
    ASSERT_EQ(run_cli(L"render font.fnt text.png --text \"" + text + L"\" --effects bold,underline --zoom " +
                          std::to_wstring(zoom),
                      s.dir),
              0);
    const RgbImage png = ReadPng(s.dir / "text.png");
    ASSERT_FALSE(png.isNull()) << png.error;
    const picture shown = client_pixels(window);
    ASSERT_GE(shown.width, png.width);
    ASSERT_GE(shown.height, png.height);
    std::int64_t wrong = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const bool ink = x < png.width && y < png.height && png.rgb(x, y) == 0;
            wrong += shown.at(x, y) != (ink ? 'K' : 'W');
        }
    EXPECT_EQ(wrong, 0);

    m.press(window, {gem::grid_key::other, 27});
    EXPECT_FALSE(m.pane.text_shown());
    EXPECT_TRUE(shows(window, m)) << "back in the grid";
    typed(window, 27);
    EXPECT_EQ(run.status(), 0);
}

// A font that cannot be loaded from the command line is reported on the
// standard error stream and the open dialog follows; cancelling it, as
// cancelling the dialog of a start without argument, gives status 1.
TEST(GlyphvueExe, MissingFileAndCancelledDialog)
{
    const struct {
        std::optional<std::wstring> arg;
        const char *err;
    } cases[] = {
        {L"missing.fnt", "glyphvue: cant load font missing.fnt: No such file or directory\n"},
        {std::nullopt, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.err);
        scratch s;
        viewer_process run(s.dir, c.arg);
        ASSERT_TRUE(run.started);
        const HWND dialog = run.wait_for(L"#32770");
        ASSERT_TRUE(dialog);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        EXPECT_EQ(run.status(), 1);
        EXPECT_EQ(slurp(run.err), c.err);
        EXPECT_EQ(slurp(run.out), "");
    }
}

// Sets the system's DPI for programs started from now on, and puts the
// old setting back at the end.
struct system_dpi {
    struct value {
        HKEY root;
        const wchar_t *key;
    };
    const value places[2] = {{HKEY_CURRENT_CONFIG, L"Software\\Fonts"}, {HKEY_CURRENT_USER, L"Control Panel\\Desktop"}};
    std::optional<DWORD> old[2];

    explicit system_dpi(DWORD dpi)
    {
        for (int i = 0; i < 2; ++i) {
            DWORD v = 0, size = sizeof v;
            if (RegGetValueW(places[i].root, places[i].key, L"LogPixels", RRF_RT_REG_DWORD, nullptr, &v, &size) ==
                ERROR_SUCCESS)
                old[i] = v;
            RegSetKeyValueW(places[i].root, places[i].key, L"LogPixels", REG_DWORD, &dpi, sizeof dpi);
        }
    }
    ~system_dpi()
    {
        for (int i = 0; i < 2; ++i) {
            if (old[i])
                RegSetKeyValueW(places[i].root, places[i].key, L"LogPixels", REG_DWORD, &*old[i], sizeof *old[i]);
            else
                RegDeleteKeyValueW(places[i].root, places[i].key, L"LogPixels");
        }
    }
};

// At 150 % (144 dpi) the first zoom is 4 and every font pixel is 4 x 4
// device pixels: the client area equals the renderer's picture at zoom 4.
TEST(GlyphvueExe, SharpPixelsAt144Dpi)
{
    const system_dpi scaled(144);
    scratch s;
    const std::vector<std::uint8_t> bytes = pattern_builder(0, 255, 8, 8).bytes();
    const fs::path file = s.dir / "font8.fnt";
    write_file(utf8_from_path(file), bytes);
    const loaded_font font = load_fixture(bytes);
    viewer_process run(s.dir, file.wstring());
    ASSERT_TRUE(run.started);
    const HWND window = run.wait_for(L"bla");
    ASSERT_TRUE(window);
    model m(font, 144);
    m.follow(window);
    ASSERT_EQ(m.pane.view().zoom, 4);
    RECT rc{};
    GetClientRect(window, &rc);
    EXPECT_EQ(rc.right, 16 * 8 * 4 + 17 * 2);
    EXPECT_EQ(rc.bottom, 16 * 8 * 4 + 17 * 2);
    EXPECT_TRUE(shows(window, m));
    typed(window, L'q');
    EXPECT_EQ(run.status(), 0);
}

// Not a test: figures for the record, run by hand with
// --gtest_also_run_disabled_tests --gtest_filter=*Figures. The time from the
// start to a painted window, the time of a full repaint and the peak memory
// at zoom 64 of the 71-row proportional font, on this display.
TEST(GlyphvueExe, DISABLED_Figures)
{
    using clock = std::chrono::steady_clock;
    scratch s;
    const std::vector<std::uint8_t> bytes = proportional_builder(71, 64, "Large proportional").bytes();
    const fs::path file = s.dir / "large.fnt";
    write_file(utf8_from_path(file), bytes);
    const loaded_font font = load_fixture(bytes);
    const auto start = clock::now();
    viewer_process run(s.dir, file.wstring());
    const HWND window = run.wait_for(L"bla");
    ASSERT_TRUE(window);
    model m(font, GetDpiForSystem());
    m.follow(window);
    ASSERT_TRUE(shows(window, m));
    const auto shown = clock::now();
    while (m.pane.view().zoom < 64) {
        key_down(window, VK_UP);
        m.pane.act(gem::grid_action::zoom_in);
    }
    m.follow(window);
    key_down(window, VK_END);
    m.pane.act(gem::grid_action::end);
    ASSERT_TRUE(shows(window, m));
    constexpr int REPAINTS = 50;
    const auto before = clock::now();
    for (int i = 0; i < REPAINTS; ++i)
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const auto after = clock::now();
    // The renderer's share of it, in this process.
    RECT area{};
    GetClientRect(window, &area);
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(area.right + 1) * 3 * area.bottom);
    const auto render_start = clock::now();
    for (int i = 0; i < REPAINTS; ++i)
        render_grid(font, m.pane.view(), {m.pane.position().x, m.pane.position().y, area.right, area.bottom}, bgr.data(),
                    static_cast<std::size_t>(area.right + 1) * 3, pixel_order::bgr);
    const auto render_end = clock::now();
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(run.pi.hProcess, &memory, sizeof memory);
    RECT rc{};
    GetClientRect(window, &rc);
    const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::printf("start to painted window: %.0f ms\n", ms(shown - start));
    std::printf("full repaint of %ld x %ld at zoom 64: %.2f ms\n", rc.right, rc.bottom, ms(after - before) / REPAINTS);
    std::printf("of which rendering: %.2f ms\n", ms(render_end - render_start) / REPAINTS);
    std::printf("peak working set %.1f MB, peak private bytes %.1f MB\n", memory.PeakWorkingSetSize / 1048576.0,
                memory.PeakPagefileUsage / 1048576.0);
    typed(window, 27);
    EXPECT_EQ(run.status(), 0);
}

}  // namespace

int main(int argc, char **argv)
{
    // Device pixels, as glyphvue.exe itself sees them.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
