// The converter's Ui on Win32: the common open and save dialogs, message
// boxes captioned with the application title, the main window's font name
// field, the title dialog, and the start of the viewer through the shell.
#pragma once

#include "Ui.h"

#include <string>
#include <string_view>

namespace tessor::win32 {

class MainWindow;
class TitleDialog;

// One command-line argument quoted so that the started program's run time
// (CommandLineToArgvW's rules) gives it back unchanged: blanks, quotes and
// backslashes before a quote or at the end included.
std::wstring QuotedArgument(std::wstring_view argument);

// A dialog filter "desc|mask|desc|mask" as the common dialogs take it: each
// part ended by a NUL, the whole by a second one.
std::wstring DialogFilter(std::string_view filter);

class WinUi : public Ui {
public:
    // `title` captions every message box; `startDir` is the current
    // directory, which the dialogs must not change.
    WinUi(MainWindow &form1, TitleDialog &form2, std::wstring title, std::wstring startDir);

    std::optional<std::string> runFileDialog(const FileDialogSetup &setup) override;
    void showMessage(const std::string &text, MessageKind kind) override;
    void showError(const std::string &text) override;
    std::u16string fontName() override;
    void setFontName(const std::u16string &text) override;
    TitleDialogResult runTitleDialog(const std::u16string &text) override;
    void startProgram(const std::string &program, const std::string &argument,
                      const std::string &workingDir) override;
    void closeMainWindow() override;

private:
    MainWindow &form1_;
    TitleDialog &form2_;
    std::wstring title_;
    std::wstring startDir_;
};

}  // namespace tessor::win32
