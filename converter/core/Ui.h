// The converter's commands reach the user only through this interface: file
// dialogs, message boxes, the font name field, the title dialog, starting the
// viewer, closing the main window and the error report. The desktop programs
// implement it with real dialogs; the tests script it. (tessor-cli needs no
// dialogs: it calls the conversions themselves, Conversions.h.)
//
// Every call is modal: it returns when the user has answered.
#pragma once

#include <optional>
#include <string>

namespace tessor {

class IoError;

// The main window's four file dialogs. Each command sets all settings anew.
enum class DialogId { OpenDialog1, OpenDialog2, SaveDialog1, SaveDialog2 };

struct FileDialogSetup {
    DialogId dialog;
    std::string initialDir;  // `pa`; empty leaves the folder to the dialog
    std::string filter;      // description and mask pairs joined by "|": "Atari font files|*.fnt"
    std::string title;
    std::string defaultExt;  // save dialogs: extension without its dot, added to a
                             // name typed without one; empty for open dialogs

    bool isSave() const { return dialog == DialogId::SaveDialog1 || dialog == DialogId::SaveDialog2; }
};

enum class MessageKind {
    Prompt,   // announces what the command asks next; the command goes on
    Problem,  // a check failed or an open dialog was cancelled; the command ends
};

// How the title dialog was left.
struct TitleDialogResult {
    std::u16string text;  // the dialog's field when it closed
    bool setPressed;      // closed by "Set font name" (else by the system's close command)
};

class Ui {
public:
    virtual ~Ui() = default;

    // Runs an open or save dialog. Returns the chosen file's full path (UTF-8),
    // with the default extension already added by a save dialog, or nothing
    // when the user cancelled. An open dialog need not name an existing file;
    // a save dialog asks before it names an existing file, and a No returns
    // to the dialog.
    virtual std::optional<std::string> runFileDialog(const FileDialogSetup &setup) = 0;

    // A modal message box with one OK button, captioned with the program's title.
    virtual void showMessage(const std::string &text, MessageKind kind) = 0;

    // The error report that ends a command after a failed file operation: a box
    // with an error icon and one OK button. `text` is complete, full stop included.
    virtual void showError(const std::string &text) = 0;
    // The same report for a failed operation on `file`. A front end that can
    // show the name does; the desktop program shows the text alone.
    virtual void showFileError(const std::string &file, const std::string &text)
    {
        (void)file;
        showError(text);
    }

    // The report of a failed file operation on `file`: by default the
    // run time's description (the desktop program's words), shown through
    // showFileError. A front end with words of its own for system errors
    // may use error.systemError().
    virtual void showIoError(const std::string &file, const IoError &error);

    // The main window's font name field ("Edit1"), which the user may also edit.
    virtual std::u16string fontName() = 0;
    virtual void setFontName(const std::u16string &text) = 0;

    // The title dialog "Set GDOS font name": shows `text` in its field, modally.
    // The command copies the text into the font name field when setPressed.
    virtual TitleDialogResult runTitleDialog(const std::u16string &text) = 0;

    // Starts `program` as an independent process, without a shell, with the one
    // argument `argument` and the working directory `workingDir`. The command
    // neither waits for it nor looks at the result.
    virtual void startProgram(const std::string &program, const std::string &argument,
                              const std::string &workingDir) = 0;

    // Closes the main window, which ends the program (the Exit command).
    virtual void closeMainWindow() = 0;
};

}  // namespace tessor
