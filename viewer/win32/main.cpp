// glyphvue for Windows: the viewer's start-up and its grid window on the
// Win32 API. What the window does (sizes, scrolling, keys, tooltips) is
// gem::grid_pane's, its text view (T) included; this file turns window
// messages into its calls and blits what the pane paints, one font pixel
// to `zoom` device pixels.
#include "file_system.h"
#include "font_choice.h"
#include "font_report.h"
#include "grid_pane.h"
#include "gem_limits.h"
#include "grid_render.h"
#include "utf8.h"

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

using namespace gem;

namespace {

const wchar_t CLASS_NAME[] = L"bla";
const wchar_t CAPTION[] = L"glyphvue";
// The frame and its controls; the scroll bars come and go with the grid.
constexpr DWORD STYLE = WS_OVERLAPPEDWINDOW;
constexpr DWORD EX_STYLE = WS_EX_OVERLAPPEDWINDOW;

std::wstring wide(const std::string &utf8)
{
    return path_from_utf8(utf8).wstring();
}

std::string utf8(const wchar_t *text)
{
    return utf8_from_path(std::filesystem::path(text));
}

// The standard streams of a program built for the window subsystem: where
// the parent handed it files or pipes, the C run time already writes to
// them; started from a console window, it writes to that console; started
// from Explorer or Tessor, it has none and no console window shows.
void connect_standard_streams()
{
    const auto usable = [](DWORD which) {
        const HANDLE h = GetStdHandle(which);
        return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
    };
    const bool out = usable(STD_OUTPUT_HANDLE);
    const bool err = usable(STD_ERROR_HANDLE);
    if ((!out || !err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!out)
            std::freopen("CONOUT$", "w", stdout);
        if (!err)
            std::freopen("CONOUT$", "w", stderr);
        // Paths in the report are UTF-8, so is the console while we write.
        static const UINT code_page = GetConsoleOutputCP();
        if (code_page != 0 && SetConsoleOutputCP(CP_UTF8))
            std::atexit([] { SetConsoleOutputCP(code_page); });
    }
    // The same bytes as on other systems: no CR before each LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

// The one argument, in UTF-8; nothing without one.
std::optional<std::string> argument()
{
    int count = 0;
    LPWSTR *args = CommandLineToArgvW(GetCommandLineW(), &count);
    std::optional<std::string> arg;
    if (args && count > 1)
        arg = utf8(args[1]);
    if (args)
        LocalFree(args);
    return arg;
}

gem::choice_io dialog_io(HINSTANCE instance)
{
    gem::choice_io io;
    io.err = stderr;
    io.open_dialog = [instance](const std::string &last) -> std::optional<std::string> {
        // Long enough for any path; the last choice stays filled in.
        std::vector<wchar_t> buffer(32768, L'\0');
        const std::wstring previous = wide(last);
        std::copy_n(previous.begin(), std::min(previous.size(), buffer.size() - 1), buffer.begin());
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hInstance = instance;
        ofn.lpstrFilter = L"FontFiles\0*.fnt\0All Files\0*.*\0";
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = buffer.data();
        ofn.nMaxFile = static_cast<DWORD>(buffer.size());
        ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_NONETWORKBUTTON | OFN_EXPLORER | OFN_ENABLESIZING;
        if (!GetOpenFileNameW(&ofn))
            return std::nullopt;
        return utf8(buffer.data());
    };
    io.failure_box = [](const std::string &text) { MessageBoxW(nullptr, wide(text).c_str(), CAPTION, MB_OK); };
    return io;
}

// The window: its pane, its tooltip and the pixels of the last painting.
struct viewer {
    explicit viewer(const loaded_font &font, UINT dpi)
        : dpi(dpi), pane(font, gem::start_zoom(dpi / 96.0), bars_at(dpi))
    {
    }

    static gem::bar_sizes bars_at(UINT dpi)
    {
        return {GetSystemMetricsForDpi(SM_CXVSCROLL, dpi), GetSystemMetricsForDpi(SM_CYHSCROLL, dpi)};
    }

    UINT dpi;
    gem::grid_pane pane;
    HWND window = nullptr;
    HWND tip = nullptr;
    int tip_code = -1;
    std::wstring tip_text;
    gem::scroll_bars shown;
    bool syncing = false;
    std::vector<std::uint8_t> pixels;
    wchar_t high_surrogate = 0;  // the first half of a character typed in two messages
};

viewer *the_viewer = nullptr;

int to_int(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

// The frame around a client area at the window's scale: left and top
// negative, right and bottom positive.
RECT frame_of(const viewer &v)
{
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&frame, STYLE, FALSE, EX_STYLE, v.dpi);
    return frame;
}

// The largest inner area a window on its display's work area can have.
grid_size largest_inner(const viewer &v)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(v.window, MONITOR_DEFAULTTOPRIMARY), &info);
    const RECT frame = frame_of(v);
    return {std::max<std::int64_t>(info.rcWork.right - info.rcWork.left - (frame.right - frame.left), 1),
            std::max<std::int64_t>(info.rcWork.bottom - info.rcWork.top - (frame.bottom - frame.top), 1)};
}

// The inner area: the client area and the scroll bars shown beside it.
grid_size inner_of(const viewer &v)
{
    RECT client{};
    GetClientRect(v.window, &client);
    const gem::bar_sizes bars = viewer::bars_at(v.dpi);
    return {client.right + (v.shown.v ? bars.vertical_width : 0), client.bottom + (v.shown.h ? bars.horizontal_height : 0)};
}

// Tells the pane the window's size, shows the scroll bars it needs with its
// ranges and position, and has the whole view painted again.
void sync_scroll_bars(viewer &v)
{
    if (v.syncing)
        return;
    v.syncing = true;
    v.pane.resize(inner_of(v));
    v.shown = v.pane.bars();
    const grid_size layout = v.pane.layout();
    const gem::grid_point at = v.pane.position();
    const struct {
        int bar;
        bool shown;
        std::int64_t extent, page, pos;
    } axes[] = {{SB_HORZ, v.shown.h, layout.width, v.pane.port().width, at.x},
                {SB_VERT, v.shown.v, layout.height, v.pane.port().height, at.y}};
    for (const auto &a : axes) {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        if (a.shown) {
            si.nMax = to_int(a.extent - 1);
            si.nPage = static_cast<UINT>(std::clamp<std::int64_t>(a.page, 0, INT_MAX));
            si.nPos = to_int(a.pos);
        }
        SetScrollInfo(v.window, a.bar, &si, TRUE);
        ShowScrollBar(v.window, a.bar, a.shown);
    }
    v.syncing = false;
    v.tip_code = -2;
    InvalidateRect(v.window, nullptr, FALSE);
}

// Sizes the window to what the pane asks for, keeping the frame's top-left
// corner (and the window on its display when it fills it), shows it and
// paints it at once.
void layout(viewer &v)
{
    const gem::window_fit fit = v.pane.fit(largest_inner(v));
    const RECT frame = frame_of(v);
    RECT now{};
    GetWindowRect(v.window, &now);
    const int width = to_int(fit.inner.width + (frame.right - frame.left));
    const int height = to_int(fit.inner.height + (frame.bottom - frame.top));
    int x = now.left;
    int y = now.top;
    if (fit.bars.h || fit.bars.v) {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        GetMonitorInfoW(MonitorFromWindow(v.window, MONITOR_DEFAULTTOPRIMARY), &info);
        x = std::max<int>(std::min<int>(x, info.rcWork.right - width), info.rcWork.left);
        y = std::max<int>(std::min<int>(y, info.rcWork.bottom - height), info.rcWork.top);
    }
    MoveWindow(v.window, x, y, width, height, TRUE);
    // The bars' size may be unchanged, so no WM_SIZE came.
    sync_scroll_bars(v);
    ShowWindow(v.window, SW_SHOW);
    UpdateWindow(v.window);
}

// Moves the view to the pane's new position: what stays in view is moved,
// only the uncovered strips are painted.
void follow_position(viewer &v, gem::grid_point before)
{
    const gem::grid_point at = v.pane.position();
    SetScrollPos(v.window, SB_HORZ, to_int(at.x), TRUE);
    SetScrollPos(v.window, SB_VERT, to_int(at.y), TRUE);
    const std::int64_t dx = before.x - at.x;
    const std::int64_t dy = before.y - at.y;
    const grid_size port = v.pane.port();
    if (std::abs(dx) >= port.width || std::abs(dy) >= port.height)
        InvalidateRect(v.window, nullptr, FALSE);
    else
        ScrollWindowEx(v.window, static_cast<int>(dx), static_cast<int>(dy), nullptr, nullptr, nullptr, nullptr,
                       SW_INVALIDATE);
    v.tip_code = -2;
    UpdateWindow(v.window);
}

std::wstring latin1(const std::string &name)
{
    std::wstring text;
    for (const char c : name)
        text += static_cast<wchar_t>(static_cast<unsigned char>(c));  // each byte is its own code point
    return text;
}

void act(viewer &v, const gem::key_press &key)
{
    const gem::grid_point before = v.pane.position();
    switch (v.pane.press(key)) {
    case gem::grid_pane::outcome::close: DestroyWindow(v.window); break;
    case gem::grid_pane::outcome::new_view:
        SetWindowTextW(v.window, latin1(v.pane.title()).c_str());
        layout(v);
        break;
    case gem::grid_pane::outcome::scrolled: follow_position(v, before); break;
    case gem::grid_pane::outcome::nothing: break;
    }
}

void scroll_message(viewer &v, int bar, WORD request)
{
    const bool h = bar == SB_HORZ;
    const gem::scroll_axis axis = h ? v.pane.h_axis() : v.pane.v_axis();
    const gem::grid_point before = v.pane.position();
    std::int64_t pos = h ? before.x : before.y;
    switch (request) {
    case SB_LINEUP: pos -= axis.step; break;
    case SB_LINEDOWN: pos += axis.step; break;
    case SB_PAGEUP: pos -= axis.page; break;
    case SB_PAGEDOWN: pos += axis.page; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = axis.max; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The message's own position has only 16 bits.
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(v.window, bar, &si);
        pos = si.nTrackPos;
        break;
    }
    default: return;
    }
    v.pane.scroll_to(h ? gem::grid_point{pos, before.y} : gem::grid_point{before.x, pos});
    follow_position(v, before);
}

void paint(viewer &v)
{
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(v.window, &ps);
    const int width = ps.rcPaint.right - ps.rcPaint.left;
    const int height = ps.rcPaint.bottom - ps.rcPaint.top;
    if (width > 0 && height > 0) {
        // A bottom-up row order would need the rows reversed; a negative
        // height makes the bitmap top-down, as the renderer writes it.
        const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
        v.pixels.resize(stride * static_cast<std::size_t>(height));
        const gem::grid_point at = v.pane.position();
        v.pane.render({at.x + ps.rcPaint.left, at.y + ps.rcPaint.top, width, height}, v.pixels.data(), stride,
                      pixel_order::bgr);
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
        bmi.bmiHeader.biWidth = width;
        bmi.bmiHeader.biHeight = -height;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 24;
        bmi.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, ps.rcPaint.left, ps.rcPaint.top, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0,
                          0, static_cast<UINT>(height), v.pixels.data(), &bmi, DIB_RGB_COLORS);
    }
    EndPaint(v.window, &ps);
}

// The tooltip names the cell under the pointer; it covers exactly that
// cell, so it stays while the pointer is in it and changes as it leaves.
void follow_pointer(viewer &v, int x, int y)
{
    const int code = v.pane.code_at(x, y);
    if (code == v.tip_code)
        return;
    v.tip_code = code;
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = v.window;
    ti.uId = 1;
    if (code >= 0) {
        const grid_rect cell = v.pane.cell_in_view(code);
        RECT client{};
        GetClientRect(v.window, &client);
        ti.rect = {to_int(std::max<std::int64_t>(cell.x, 0)), to_int(std::max<std::int64_t>(cell.y, 0)),
                   to_int(std::min<std::int64_t>(cell.x + cell.width, client.right)),
                   to_int(std::min<std::int64_t>(cell.y + cell.height, client.bottom))};
        v.tip_text = wide(gem::cell_text(v.pane.font(), code));
    }
    SendMessageW(v.tip, TTM_POP, 0, 0);
    SendMessageW(v.tip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
}

void create_tooltip(viewer &v, HINSTANCE instance)
{
    v.tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, v.window, nullptr, instance,
                            nullptr);
    if (!v.tip)
        return;
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = v.window;
    ti.uId = 1;
    ti.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(v.tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

gem::grid_key key_of(WPARAM vk)
{
    switch (vk) {
    case VK_UP: return gem::grid_key::up;
    case VK_DOWN: return gem::grid_key::down;
    case VK_LEFT: return gem::grid_key::left;
    case VK_RIGHT: return gem::grid_key::right;
    case VK_PRIOR: return gem::grid_key::page_up;
    case VK_NEXT: return gem::grid_key::page_down;
    case VK_HOME: return gem::grid_key::home;
    case VK_END: return gem::grid_key::end;
    case VK_F1: return gem::grid_key::f1;
    case VK_F2: return gem::grid_key::f2;
    case VK_F3: return gem::grid_key::f3;
    case VK_F4: return gem::grid_key::f4;
    case VK_F5: return gem::grid_key::f5;
    case VK_F6: return gem::grid_key::f6;
    default: return gem::grid_key::other;  // Esc arrives as the typed character 27
    }
}

bool held(int vk)
{
    return GetKeyState(vk) < 0;
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp)
{
    viewer *v = the_viewer;
    if (!v || (v->window && v->window != hwnd))
        return DefWindowProcW(hwnd, message, wp, lp);
    switch (message) {
    case WM_NCCREATE:
        v->window = hwnd;
        break;
    case WM_SIZE:
        sync_scroll_bars(*v);
        return 0;
    case WM_ERASEBKGND:
        return 1;  // every pixel is painted
    case WM_PAINT:
        paint(*v);
        return 0;
    case WM_KEYDOWN: {
        gem::key_press key;
        key.key = key_of(wp);
        key.shift = held(VK_SHIFT);
        key.command = held(VK_CONTROL) || held(VK_MENU);
        if (key.key != gem::grid_key::other)
            act(*v, key);
        return 0;
    }
    case WM_CHAR: {
        // A character beyond 16 bits comes as two halves, one a message.
        const auto unit = static_cast<wchar_t>(wp);
        if (gem::is_high_surrogate(unit)) {
            v->high_surrogate = unit;
            return 0;
        }
        gem::key_press key;
        key.typed = static_cast<char32_t>(unit);
        if (gem::is_low_surrogate(unit) && v->high_surrogate)
            key.typed = gem::code_point_of_surrogates(v->high_surrogate, unit);
        v->high_surrogate = 0;
        act(*v, key);
        return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        scroll_message(*v, message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wp));
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
        UINT lines = 3;
        SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        const std::int64_t delta = GET_WHEEL_DELTA_WPARAM(wp);
        const gem::grid_point before = v->pane.position();
        // A tilt to the right is positive here, to the left for the pane.
        if (message == WM_MOUSEWHEEL)
            v->pane.wheel(0, delta, lines, GET_KEYSTATE_WPARAM(wp) & MK_SHIFT);
        else
            v->pane.wheel(-delta, 0, lines);
        follow_position(*v, before);
        return 0;
    }
    case WM_MOUSEMOVE:
        follow_pointer(*v, static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
        break;
    case WM_NOTIFY: {
        auto *info = reinterpret_cast<NMTTDISPINFOW *>(lp);
        if (info->hdr.hwndFrom == v->tip && info->hdr.code == TTN_GETDISPINFOW) {
            info->lpszText = v->tip_text.data();
            return 0;
        }
        break;
    }
    case WM_DPICHANGED: {
        // Font pixels stay `zoom` device pixels; the frame and the bars
        // follow the new display's scale.
        v->dpi = HIWORD(wp);
        v->pane.set_bar_sizes(viewer::bars_at(v->dpi));
        const RECT *suggested = reinterpret_cast<const RECT *>(lp);
        SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
        layout(*v);
        return 0;
    }
    case WM_DESTROY:
        v->window = nullptr;
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wp, lp);
}

int run_program(HINSTANCE instance)
{
    connect_standard_streams();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    const std::optional<gem::chosen_font> chosen = gem::choose_font(argument(), dialog_io(instance));
    if (!chosen)
        return 1;
    // A parent reading our output through a pipe sees the report at once.
    std::fputs(metrics_report(chosen->path, chosen->font.info).c_str(), stdout);
    std::fflush(stdout);

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC | CS_BYTEALIGNCLIENT;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = CLASS_NAME;
    RegisterClassExW(&wc);

    // The first zoom follows the scale of the display the window opens on;
    // until it has one, the system's.
    viewer v(chosen->font, GetDpiForSystem());
    the_viewer = &v;
    const std::string name(chosen->font.info.name);
    CreateWindowExW(EX_STYLE, CLASS_NAME, latin1(name).c_str(), STYLE, CW_USEDEFAULT, CW_USEDEFAULT, 1, 1, nullptr,
                    nullptr, instance, nullptr);
    if (!v.window)
        return 1;
    if (const UINT dpi = GetDpiForWindow(v.window); dpi != 0 && dpi != v.dpi) {
        v.dpi = dpi;
        v.pane.set_bar_sizes(viewer::bars_at(dpi));
    }
    create_tooltip(v, instance);
    layout(v);

    MSG msg;
    int status = 0;
    for (;;) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            status = static_cast<int>(msg.wParam);
            break;
        }
        if (got == -1)
            break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (v.window)
        DestroyWindow(v.window);
    the_viewer = nullptr;
    UnregisterClassW(CLASS_NAME, instance);
    return status;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    try {
        return run_program(instance);
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "glyphvue: %s\n", gem::OUT_OF_MEMORY);
        return 1;
    }
}
