#include "WinUi.h"

#include "MainWindow.h"
#include "TitleDialog.h"
#include "Wide.h"

#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include <vector>

namespace tessor::win32 {

std::wstring QuotedArgument(std::wstring_view argument)
{
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: there each is doubled, and
        // the quote itself escaped.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');  // before the closing quote
    return quoted + L"\"";
}

std::wstring DialogFilter(std::string_view filter)
{
    std::wstring parts = Wide(filter);
    for (wchar_t &c : parts)
        if (c == L'|')
            c = L'\0';
    parts.push_back(L'\0');
    parts.push_back(L'\0');
    return parts;
}

WinUi::WinUi(MainWindow &form1, TitleDialog &form2, std::wstring title, std::wstring startDir)
    : form1_(form1), form2_(form2), title_(std::move(title)), startDir_(std::move(startDir))
{
}

std::optional<std::string> WinUi::runFileDialog(const FileDialogSetup &setup)
{
    const std::wstring filter = DialogFilter(setup.filter);
    const std::wstring title = Wide(setup.title);
    const std::wstring dir = Wide(setup.initialDir);
    const std::wstring ext = Wide(setup.defaultExt);
    std::vector<wchar_t> file(32768, L'\0');

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = form1_.hwnd();
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = dir.empty() ? nullptr : dir.c_str();  // empty: the dialog's own choice
    ofn.lpstrTitle = title.c_str();
    // An open dialog takes a typed name of a file that does not exist. A
    // save dialog asks before it replaces an existing file (No returns to the
    // dialog), since GDOS and XKR fonts share one extension and a font saved
    // onto its input would be lost; a name typed without an extension gets
    // the default one.
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
    if (setup.isSave()) {
        ofn.Flags |= OFN_OVERWRITEPROMPT;
        ofn.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
    }
    const BOOL chosen = setup.isSave() ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    // Relative names resolve in the start directory, so whatever a dialog
    // does, the current directory stays there.
    SetCurrentDirectoryW(startDir_.c_str());
    if (!chosen)
        return std::nullopt;
    return Utf8(file.data());
}

void WinUi::showMessage(const std::string &text, MessageKind)
{
    MessageBoxW(form1_.hwnd(), Wide(text).c_str(), title_.c_str(), MB_OK);
}

void WinUi::showError(const std::string &text)
{
    MessageBoxW(form1_.hwnd(), Wide(text).c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

std::u16string WinUi::fontName()
{
    return Utf16(WindowText(form1_.Edit1()));
}

void WinUi::setFontName(const std::u16string &text)
{
    SetWindowTextW(form1_.Edit1(), Wide(text).c_str());
}

TitleDialogResult WinUi::runTitleDialog(const std::u16string &text)
{
    return form2_.ShowModal(text);
}

void WinUi::startProgram(const std::string &program, const std::string &argument, const std::string &workingDir)
{
    // The shell's "open" verb on the program itself, with one argument
    // quoted as one, and no owner window. A failed start is not reported.
    const std::wstring file = Wide(program);
    const std::wstring parameters = QuotedArgument(Wide(argument));
    const std::wstring dir = Wide(workingDir);
    ShellExecuteW(nullptr, L"open", file.c_str(), parameters.c_str(), dir.empty() ? nullptr : dir.c_str(),
                  SW_SHOWNORMAL);
}

void WinUi::closeMainWindow()
{
    DestroyWindow(form1_.hwnd());
}

}  // namespace tessor::win32
