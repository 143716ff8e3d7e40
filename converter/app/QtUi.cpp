#include "QtUi.h"

#include "FontMainForm.h"
#include "Program.h"
#include "Unit2.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>

namespace tessor {

namespace {

QString FromUtf8(const std::string &s)
{
    return QString::fromStdString(s);
}

// A message box centred on the desktop rather than on its parent window.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);  // sizes the box to its text
        CentreOnDesktop(this);
    }
};

QString Mask(QString mask)
{
    mask = mask.trimmed();
    return mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
}

}  // namespace

QStringList NameFilters(const std::string &filter)
{
    const QStringList parts = FromUtf8(filter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks;
        for (const QString &m : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            const QString mask = Mask(m);
            masks << mask;
#ifndef Q_OS_WIN
            if (mask.toUpper() != mask)
                masks << mask.toUpper();
#endif
        }
        filters << parts[i] + QStringLiteral(" (") + masks.join(u' ') + u')';
    }
    return filters;
}

void CentreOnDesktop(QWidget *window)
{
    QScreen *screen = window->screen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

QtUi::QtUi(TForm1 &form1)
    : form1_(form1),
      title_(ApplicationTitle(QCoreApplication::applicationFilePath())),
      startDir_(QDir::currentPath())
{
}

void QtUi::prepare(QFileDialog &dialog, const FileDialogSetup &setup) const
{
    static const char *const names[] = {"OpenDialog1", "OpenDialog2", "SaveDialog1", "SaveDialog2"};
    dialog.setObjectName(QString::fromLatin1(names[static_cast<int>(setup.dialog)]));
    dialog.setWindowTitle(FromUtf8(setup.title));
    dialog.setOption(QFileDialog::DontUseNativeDialog, !nativeDialogs_);
    if (!setup.initialDir.empty())
        dialog.setDirectory(FromUtf8(setup.initialDir));
    dialog.setNameFilters(NameFilters(setup.filter));
    // An open dialog takes a typed name of a file that does not exist; a
    // save dialog asks before it replaces an existing file (the platform's
    // own question; No returns to the dialog), since GDOS and XKR fonts
    // share one extension and a font saved onto its input would be lost.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (setup.isSave()) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        dialog.setDefaultSuffix(FromUtf8(setup.defaultExt));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
    }
}

std::optional<std::string> QtUi::runFileDialog(const FileDialogSetup &setup)
{
    QFileDialog dialog(&form1_);
    prepare(dialog, setup);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    // fonts.tmp and the viewer are named relative to the start directory,
    // so whatever a dialog does, the current directory stays there.
    if (QDir::currentPath() != startDir_)
        QDir::setCurrent(startDir_);
    if (!chosen)
        return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst()).toStdString();
}

void QtUi::messageBox(const std::string &text, bool error)
{
    QString shown = FromUtf8(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    CentredMessageBox box(error ? QMessageBox::Critical : QMessageBox::NoIcon, title_, shown, QMessageBox::Ok,
                          &form1_);
    box.setObjectName(error ? QStringLiteral("ErrorBox") : QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void QtUi::showMessage(const std::string &text, MessageKind)
{
    messageBox(text, false);
}

void QtUi::showError(const std::string &text)
{
    messageBox(text, true);
}

std::u16string QtUi::fontName()
{
    return form1_.Edit1->text().toStdU16String();
}

void QtUi::setFontName(const std::u16string &text)
{
    form1_.Edit1->setText(QString::fromStdU16String(text));
}

TitleDialogResult QtUi::runTitleDialog(const std::u16string &text)
{
    if (!form2_)
        return {text, false};
    form2_->Edit1->setText(QString::fromStdU16String(text));
    form2_->ShowModal();
    return {form2_->Edit1->text().toStdU16String(), form2_->setPressed()};
}

void QtUi::startProgram(const std::string &program, const std::string &argument, const std::string &workingDir)
{
    // No shell: the argument reaches the viewer as one argument, blanks and all.
    QProcess process;
    process.setProgram(FromUtf8(program));
    process.setArguments({FromUtf8(argument)});
    process.setWorkingDirectory(FromUtf8(workingDir));
    if (starter)
        starter(process);
    else
        process.startDetached();  // not waited for; a failure is not reported
}

void QtUi::closeMainWindow()
{
    form1_.close();
}

}  // namespace tessor
