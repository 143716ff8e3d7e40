// The converter's Ui on Qt Widgets: the file dialogs, message boxes, the
// font name field of the main window, the title dialog and the start of the
// viewer as a process of its own.
#pragma once

#include "Ui.h"

#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;
class QProcess;
class QWidget;

namespace tessor {

class TForm1;
class TForm2;

// A dialog filter "desc|mask|desc|mask" as Qt's name filters ("desc (mask)").
// Masks separated by ";" become one list; "*.*" matches every name. Where
// names are case-sensitive an upper-case twin of each mask is added, since
// the masks are meant to match regardless of case.
QStringList NameFilters(const std::string &filter);

// Moves a top-level window so that it is centred on its screen.
void CentreOnDesktop(QWidget *window);

class QtUi : public Ui {
public:
    explicit QtUi(TForm1 &form1);

    void setTitleDialog(TForm2 *form2) { form2_ = form2; }

    // The caption of every message box.
    const QString &title() const { return title_; }
    void setTitle(const QString &title) { title_ = title; }

    // The platform's own file dialogs, or Qt's, which tests can reach as
    // widgets. Windows' own dialogs are the default there; elsewhere Qt's are,
    // since desktop choosers (GTK, portals) refuse a typed name of a file that
    // does not exist, which an open dialog here must accept.
    void setNativeDialogs(bool on) { nativeDialogs_ = on; }

    // Starts the prepared process; by default QProcess::startDetached. Tests
    // may look at the process instead of starting it.
    std::function<void(QProcess &)> starter;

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
    void messageBox(const std::string &text, bool error);
    // Sets a file dialog up as a command asks.
    void prepare(QFileDialog &dialog, const FileDialogSetup &setup) const;

    TForm1 &form1_;
    TForm2 *form2_ = nullptr;
    QString title_;
    QString startDir_;  // the process's current directory, kept throughout
#ifdef Q_OS_WIN
    bool nativeDialogs_ = true;
#else
    bool nativeDialogs_ = false;
#endif
};

}  // namespace tessor
