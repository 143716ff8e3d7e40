// Drives a running program through its windows, as a user would, with
// window messages: finds its top-level windows, reads and fills their
// controls and presses their buttons. Every wait ends after a time limit.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

inline constexpr std::chrono::milliseconds waitLimit{30000};

// Polls `done` until it holds or the limit passes; returns whether it held.
bool WaitFor(const std::function<bool()> &done, std::chrono::milliseconds limit = waitLimit);

// A program started with its own current directory.
class RunningProgram {
public:
    RunningProgram(const std::filesystem::path &exe, const std::filesystem::path &currentDir);
    ~RunningProgram();  // ends the program if it still runs
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;

    bool started() const { return process_.hProcess != nullptr; }
    DWORD id() const { return process_.dwProcessId; }
    // The exit status once it ended within the limit.
    std::optional<DWORD> waitForExit(std::chrono::milliseconds limit = waitLimit);

    // A visible top-level window of the program of class `windowClass` (and
    // caption `caption` when given) that satisfies `also` when given;
    // nullptr when none shows within the limit.
    HWND waitForWindow(const std::wstring &windowClass, const std::optional<std::wstring> &caption = {},
                       const std::function<bool(HWND)> &also = {}) const;
    // The same, without waiting.
    HWND findWindow(const std::wstring &windowClass, const std::optional<std::wstring> &caption = {},
                    const std::function<bool(HWND)> &also = {}) const;

private:
    PROCESS_INFORMATION process_{};
};

// A window's class name.
std::wstring ClassOf(HWND hwnd);
// A control's text, asked of the window itself (an edit field's too).
std::wstring TextOf(HWND hwnd);
void SetText(HWND hwnd, const std::wstring &text);
// The first descendant of `parent` of that class (and text, when given).
HWND FindChild(HWND parent, const std::wstring &windowClass, const std::optional<std::wstring> &text = {});
// Presses a button as a click would, without waiting for what it starts.
void Press(HWND button);
// Presses the button `id` of a dialog or message box, as the dialog hears
// of a click: by the command the button sends.
void PressDialogButton(HWND dialog, int id);
// Waits until the window is gone.
bool WaitUntilGone(HWND hwnd);

// The common open and save dialogs: the file name field, the filter's
// descriptions, and choosing a name as if typed and confirmed.
HWND FileNameField(HWND dialog);
std::vector<std::wstring> FilterDescriptions(HWND dialog);
void ChooseFile(HWND dialog, const std::wstring &name);

// A message box: its text, whether it shows an icon, and its buttons by id.
std::wstring MessageText(HWND box);
bool HasIcon(HWND box);
