/*
 * Starts a program and works its windows from outside, by window handles and messages. A
 * RunningProgram holds the process handles and finds top-level windows by process id; the free
 * functions take the handles it returns and keep no state of their own. Timed window waits poll
 * through WaitFor, while waits for the process use its handle. Button presses are only posted, so
 * a caller follows a press with a wait for the window or exit it should bring about.
 */
#include "WindowDriver.h"

#include <dlgs.h>

#include <thread>

// The condition is asked before the clock, so it runs at least once even with a zero limit, and
// once more after the last sleep. With a limit of 50 ms and a quick condition it is asked at about
// 0, 20, 40 and 60 ms.
bool WaitFor(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

RunningProgram::RunningProgram(const std::filesystem::path &exe, const std::filesystem::path &currentDir)
{
    // The quotes keep a path with spaces together as the first argument. The string is not const
    // because CreateProcessW may write into the command line it is given.
    std::wstring commandLine = L"\"" + exe.wstring() + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, currentDir.c_str(), &si,
                        &process_))
        process_ = {};
}

RunningProgram::~RunningProgram()
{
    if (!process_.hProcess)
        return;
    // A zero timeout only asks whether the process still runs. A visible main window is asked to
    // close first; the process is ended by force after five seconds, also when no such window was
    // found.
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        if (const HWND main = findWindow(L"TForm1"))
            PostMessageW(main, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.hProcess, 5000) == WAIT_TIMEOUT)
            TerminateProcess(process_.hProcess, 1);
        // TerminateProcess returns before the process has ended, so its end is awaited here too.
        WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

std::optional<DWORD> RunningProgram::waitForExit(std::chrono::milliseconds limit)
{
    // Not started and still running both give nullopt. The handle stays open, so a caller may wait
    // again.
    if (!process_.hProcess || WaitForSingleObject(process_.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

HWND RunningProgram::findWindow(const std::wstring &windowClass, const std::optional<std::wstring> &caption,
                                const std::function<bool(HWND)> &also) const
{
    // EnumWindows takes a plain function pointer, so the lambda captures nothing and gets its
    // state through the LPARAM. The references stay valid because the enumeration finishes before
    // this call returns.
    struct Search {
        DWORD pid;
        const std::wstring &windowClass;
        const std::optional<std::wstring> &caption;
        const std::function<bool(HWND)> &also;
        HWND found = nullptr;
    } search{process_.dwProcessId, windowClass, caption, also};
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto &s = *reinterpret_cast<Search *>(param);
            DWORD pid = 0;
            GetWindowThreadProcessId(hwnd, &pid);
            // The process id is tested first, so that the caption below, which costs a message and
            // up to five seconds on a hung window, is asked only of this program's windows.
            if (pid != s.pid || !IsWindowVisible(hwnd) || ClassOf(hwnd) != s.windowClass)
                return TRUE;
            if (s.caption && TextOf(hwnd) != *s.caption)
                return TRUE;
            if (s.also && !s.also(hwnd))
                return TRUE;
            s.found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND RunningProgram::waitForWindow(const std::wstring &windowClass, const std::optional<std::wstring> &caption,
                                   const std::function<bool(HWND)> &also) const
{
    HWND found = nullptr;
    WaitFor([&] { return (found = findWindow(windowClass, caption, also)) != nullptr; });
    return found;
}

std::wstring ClassOf(HWND hwnd)
{
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, static_cast<int>(std::size(name)));
    return name;
}

std::wstring TextOf(HWND hwnd)
{
    DWORD_PTR length = 0;
    // GetWindowTextW cannot read a control in another process, hence the messages. A window that
    // does not answer in time gives an empty text.
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
        return {};
    // One more for the terminating null: "Open" has length 4, needs 5 characters and is cut back
    // to 4 below. If the second message fails, `copied` stays 0 and the text is empty.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 5000,
                        &copied);
    text.resize(copied);
    return text;
}

void SetText(HWND hwnd, const std::wstring &text)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 5000, &result);
}

HWND FindChild(HWND parent, const std::wstring &windowClass, const std::optional<std::wstring> &text)
{
    struct Search {
        const std::wstring &windowClass;
        const std::optional<std::wstring> &text;
        HWND found = nullptr;
    } search{windowClass, text};
    EnumChildWindows(
        parent,
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto &s = *reinterpret_cast<Search *>(param);
            // Case is ignored here, so "BUTTON" matches "Button"; findWindow compares class names
            // exactly.
            if (_wcsicmp(ClassOf(hwnd).c_str(), s.windowClass.c_str()) != 0)
                return TRUE;
            if (s.text && TextOf(hwnd) != *s.text)
                return TRUE;
            s.found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void Press(HWND button)
{
    // Sent instead of posted, the click would not return until a modal dialog it opens had closed.
    PostMessageW(button, BM_CLICK, 0, 0);
}

void PressDialogButton(HWND dialog, int id)
{
    // The low word carries the id and the high word the notification; BN_CLICKED is 0, so IDOK
    // gives a wParam of 1.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool WaitUntilGone(HWND hwnd)
{
    // A window that is hidden but not yet destroyed counts as gone.
    return WaitFor([&] { return !IsWindow(hwnd) || !IsWindowVisible(hwnd); });
}

HWND FileNameField(HWND dialog)
{
    // The name field is a combo box with an edit field in the newer layout,
    // a plain edit field in the older one.
    if (const HWND combo = GetDlgItem(dialog, cmb13))
        if (const HWND edit = FindChild(combo, L"Edit"))
            return edit;
    return GetDlgItem(dialog, edt1);
}

std::vector<std::wstring> FilterDescriptions(HWND dialog)
{
    std::vector<std::wstring> names;
    const HWND types = GetDlgItem(dialog, cmb1);
    if (!types)
        return names;
    const auto count = SendMessageW(types, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const auto length = SendMessageW(types, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        std::wstring name(static_cast<std::size_t>(length) + 1, L'\0');
        // CB_GETLBTEXT returns the length without the null, which trims the extra character again.
        name.resize(static_cast<std::size_t>(
            SendMessageW(types, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name.data()))));
        names.push_back(name);
    }
    return names;
}

void ChooseFile(HWND dialog, const std::wstring &name)
{
    // SetText waits for the field to take the name before the press is posted, so the dialog has
    // it when it handles OK. The dialog may still be open on return.
    SetText(FileNameField(dialog), name);
    PressDialogButton(dialog, IDOK);
}

std::wstring MessageText(HWND box)
{
    // The text is the box's one static control that shows text.
    std::wstring text;
    EnumChildWindows(
        box,
        [](HWND hwnd, LPARAM param) -> BOOL {
            // The type is a number in the low bits of the style, not a flag, so it is masked
            // before comparing: SS_ICON with SS_NOTIFY is 0x103, and masked with 0x1F gives 3,
            // SS_ICON.
            if (_wcsicmp(ClassOf(hwnd).c_str(), L"Static") != 0 || (GetWindowLongW(hwnd, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                return TRUE;
            std::wstring t = TextOf(hwnd);
            if (t.empty())
                return TRUE;
            *reinterpret_cast<std::wstring *>(param) = t;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&text));
    return text;
}

bool HasIcon(HWND box)
{
    bool icon = false;
    EnumChildWindows(
        box,
        [](HWND hwnd, LPARAM param) -> BOOL {
            // An icon control alone is not enough: it must be visible and hold an image, as
            // STM_GETICON returns null when none is set.
            if (_wcsicmp(ClassOf(hwnd).c_str(), L"Static") == 0 && (GetWindowLongW(hwnd, GWL_STYLE) & SS_TYPEMASK) == SS_ICON
                && IsWindowVisible(hwnd) && SendMessageW(hwnd, STM_GETICON, 0, 0)) {
                *reinterpret_cast<bool *>(param) = true;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&icon));
    return icon;
}
