// Tessor for Windows: the converter's main window and its title dialog on
// the Win32 API. The start directory is the current directory when the
// program starts; the viewer and the template are looked for beside the
// program as well. The program takes no arguments.
#include "MainWindow.h"
#include "TitleDialog.h"
#include "Wide.h"
#include "WinUi.h"
#include "file_system.h"
#include "gem_limits.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <filesystem>
#include <new>

namespace {

std::wstring ExecutablePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring CurrentDirectory()
{
    const DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::wstring dir(n, L'\0');
    dir.resize(GetCurrentDirectoryW(n, dir.data()));
    return dir;
}

char16_t ToLower(char16_t c)
{
    // CharLowerW converts a single character passed in the pointer's low word.
    return static_cast<char16_t>(reinterpret_cast<std::uintptr_t>(
        CharLowerW(reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(c)))));
}

int RunProgram(HINSTANCE instance, int show)
{
    using namespace tessor;
    using namespace tessor::win32;

    // The shell may hand the viewer's start to COM extensions.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    const std::wstring exe = ExecutablePath();
    const std::wstring startDir = CurrentDirectory();
    // A folder of this run's own for the fonts the commands assemble
    // (fonts.tmp), so a read-only start folder works and a user's own
    // fonts.tmp there is never touched; removed with its contents when the
    // program ends. Empty when none could be made.
    const gem::temporary_directory work("Tessor-");
    Places places = Places::Default(gem::utf8_from_path(std::filesystem::path(exe).parent_path()));
    places.workDir = gem::utf8_from_path(work.path());

    // The main window first, then the hidden title dialog.
    MainWindow form1;
    TitleDialog form2;
    if (!form1.create(instance) || !form2.create(instance, form1.hwnd()))
        return 1;
    WinUi ui(form1, form2, Wide(ApplicationTitle(Utf16(exe), ToLower)), startDir);
    FontMain fontMain(ui, places);
    form1.setCommands(&fontMain, &ui);

    ShowWindow(form1.hwnd(), show == SW_SHOWDEFAULT || show == SW_HIDE ? SW_SHOWNORMAL : show);
    UpdateWindow(form1.hwnd());

    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!form1.hwnd() || !IsDialogMessageW(form1.hwnd(), &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    form1.setCommands(nullptr, nullptr);
    if (SUCCEEDED(com))
        CoUninitialize();
    return static_cast<int>(msg.wParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    try {
        return RunProgram(instance, show);
    } catch (const std::bad_alloc &) {
        MessageBoxA(nullptr, gem::OUT_OF_MEMORY, "Tessor", MB_OK | MB_ICONERROR);
        return 1;
    }
}
