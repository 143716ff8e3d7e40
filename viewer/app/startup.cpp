/*
 * Takes the program from its one argument to its exit status. Information options are answered on
 * their own; otherwise a font is chosen, its metrics are printed, and a window runs in a local
 * event loop until it closes. Streams and dialogs are reached through a startup_io passed in by
 * the caller, so the run itself names no dialog, and qt_startup_io() supplies the Qt ones.
 */
#include "startup.h"

#include "font_report.h"
#include "grid_window.h"

#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include <cerrno>

#ifndef GLYPHVUE_VERSION
#define GLYPHVUE_VERSION ""
#endif

namespace glyphvue {

namespace {

// Laid out for help2man, which makes the manual page from it: the usage
// line, a description, sections whose names stand alone on a line, and the
// options last, as everything after "Options:" goes into their section.
const char *const help_text =
    "Usage: glyphvue [FONT]\n"
    "Shows the 256 character codes of a GEM (GDOS) font in a zoomable 16 x 16 grid\n"
    "and prints the font's metrics on the standard output.\n"
    "\n"
    "FONT is the path of the font file, in either byte order, plain or compressed;\n"
    "0, 1, 2 or 3 stand for system08.fnt, system09.fnt, system10.fnt or\n"
    "system20.fnt in the current directory. Without FONT, or when it cannot be\n"
    "loaded, an open dialog asks for a font. A font file named like an option\n"
    "is opened as ./--help or ./--version.\n"
    "\n"
    "Keys:\n"
    "  Up, Down            zoom in, zoom out\n"
    "  G                   grid on or off\n"
    "  Esc, q              close the window and end\n"
    "  Page Up, Page Down  scroll a page up or down, with Shift sideways\n"
    "  Left, Right         scroll sideways\n"
    "  Home, End           scroll to the first or the last character\n"
    "  T                   the text view\n"
    "The mouse wheel scrolls, with Shift sideways; hovering over a cell shows its\n"
    "code.\n"
    "\n"
    "Text view:\n"
    "Shows the font's text as GEM draws it, at the grid's zoom; the sample starts\n"
    "with a pangram. Typing adds to it; zoom and scrolling keys work as above.\n"
    "  Backspace           delete the last character\n"
    "  Enter               start a new line\n"
    "  F1 to F6            GEM's text effects on or off: bold, light, italic,\n"
    "                      underline, outline, shadow\n"
    "  Esc                 back to the grid\n"
    "\n"
    "Exit status:\n"
    "  0 after the window has closed, 1 when the open dialog is cancelled.\n"
    "\n"
    "Options:\n"
    "  --help     print this help and end\n"
    "  --version  print the version and end\n";

}  // namespace

// Compares the whole argument, so ./--help is taken as a font path. A missing argument equals
// neither option and gives nullopt, which tells the caller to go on; a value is the exit status.
std::optional<int> answer_info_option(const std::optional<std::string> &arg, std::FILE *out)
{
    if (arg == "--help")
        std::fputs(help_text, out);
    else if (arg == "--version")
        std::fprintf(out, "%s %s\n", PROGRAM, GLYPHVUE_VERSION);
    else
        return std::nullopt;
    std::fflush(out);
    return 0;
}

std::optional<chosen_font> choose_font(const std::optional<std::string> &arg, startup_io &io)
{
    return gem::choose_font(arg, {io.err, io.open_dialog, io.failure_box});
}

int run(const std::optional<std::string> &arg, startup_io &io)
{
    std::optional<chosen_font> chosen = choose_font(arg, io);
    // No font means that the choice was given up, and nothing has been printed to io.out here yet.
    if (!chosen)
        return 1;

    // A parent reading our output through a pipe sees the report at once.
    std::fputs(gem::metrics_report(chosen->path, chosen->font.info).c_str(), io.out);
    std::fflush(io.out);

    // The window needs the font for its whole life; `chosen` is declared earlier and so is
    // destroyed later.
    grid_window window(chosen->font, io.max_client);
    QEventLoop loop;
    // Connected before the window is shown, so that closing it ends the loop and lets run()
    // return.
    QObject::connect(&window, &grid_window::closed, &loop, &QEventLoop::quit);
    window.layout_window();
    loop.exec();
    return 0;
}

// Sets just the two dialog callbacks; the other members keep their defaults. The callbacks open
// widgets, so a QApplication must exist when they are called, though not yet when they are made.
startup_io qt_startup_io()
{
    startup_io io;
    io.open_dialog = [](const std::string &last) -> std::optional<std::string> {
        // Name filters show as "FontFiles" and "All Files", the first in
        // effect; the dialog only accepts a file that exists.
        const QString picked = QFileDialog::getOpenFileName(
            nullptr, QString(), QFile::decodeName(QByteArray::fromStdString(last)),
            QStringLiteral("FontFiles (*.fnt);;All Files (*)"), nullptr, QFileDialog::HideNameFilterDetails);
        // An empty name means that the dialog was cancelled.
        if (picked.isEmpty())
            return std::nullopt;
        // Paths travel as bytes in the file system's encoding, so this reverses the decodeName()
        // used for the starting path.
        return QFile::encodeName(picked).toStdString();
    };
    io.failure_box = [](const std::string &text) {
        // The message is decoded from the local 8-bit encoding, unlike the fixed Latin-1 title.
        QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(PROGRAM), QString::fromLocal8Bit(text),
                        QMessageBox::Ok);
        box.exec();
    };
    return io;
}

}  // namespace glyphvue
