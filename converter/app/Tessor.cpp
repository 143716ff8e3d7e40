// Tessor: the converter's main window and its title dialog.
//
// The start directory is the current directory when the program starts. The
// fonts that the view and XKR-to-GDOS commands assemble (fonts.tmp) go to a
// private temporary folder of this run, removed when the program ends, so a
// read-only start directory works and a user's own fonts.tmp there is never
// touched. The program takes no
// arguments of its own; --version, --help and --where (where the viewer and
// the template file are found) print a line and end without a window.
#include "FontMainForm.h"
#include "Program.h"
#include "Unit2.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>
#include <QTemporaryDir>
#include <QTextStream>

#include "gem_limits.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

bool HasInfoOption(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        for (const char *option : {"--version", "-v", "--help", "-h", "--where"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

void SetIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tessor"));
    QCoreApplication::setApplicationVersion(tessor::ProgramVersion());
}

// A Ui for looking up places only: no command runs through it.
struct SilentUi : tessor::Ui {
    std::optional<std::string> runFileDialog(const tessor::FileDialogSetup &) override { return std::nullopt; }
    void showMessage(const std::string &, tessor::MessageKind) override {}
    void showError(const std::string &) override {}
    std::u16string fontName() override { return {}; }
    void setFontName(const std::u16string &) override {}
    tessor::TitleDialogResult runTitleDialog(const std::u16string &text) override { return {text, false}; }
    void startProgram(const std::string &, const std::string &, const std::string &) override {}
    void closeMainWindow() override {}
};

// The information options, answered without a display.
int RunInfoOption(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SetIdentity();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Atari Fonts viewer and converter and keyboard layout converter"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption where(QStringLiteral("where"),
                                   QStringLiteral("Print where the viewer and the template file are found."));
    parser.addOption(where);
    parser.process(app);  // answers --help and --version itself

    const tessor::Places places = tessor::ProgramPlaces(QCoreApplication::applicationDirPath());
    SilentUi ui;
    const tessor::FontMain fontMain(ui, places);
    QTextStream out(stdout);
    out << "viewer: " << QString::fromStdString(fontMain.viewerPath()) << '\n'
        << "template: " << QString::fromStdString(fontMain.templatePath()) << '\n';
    return 0;
}

int RunProgram(int argc, char **argv)
{
    if (HasInfoOption(argc, argv))
        return RunInfoOption(argc, argv);

    QApplication app(argc, argv);
    SetIdentity();
    QGuiApplication::setDesktopFileName(QStringLiteral("tessor"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/art/Tessor.png")));

    // Declared before the windows, so it goes after them.
    const QTemporaryDir work(QDir(QDir::tempPath()).filePath(QStringLiteral("Tessor-XXXXXX")));
    tessor::Places places = tessor::ProgramPlaces(QCoreApplication::applicationDirPath());
    if (work.isValid())
        places.workDir = QDir::toNativeSeparators(work.path()).toStdString();

    // The main window first, then the hidden title dialog.
    tessor::TForm1 Form1(places);
    tessor::TForm2 Form2(Form1);
    Form1.setTitleDialog(&Form2);
    tessor::CentreOnDesktop(&Form1);
    Form1.show();
    return app.exec();
}

}  // namespace

int main(int argc, char **argv)
{
    try {
        return RunProgram(argc, argv);
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "Tessor: %s\n", gem::OUT_OF_MEMORY);
        return 1;
    }
}
