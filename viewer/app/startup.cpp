#include "startup.h"

#include "font_report.h"
#include "grid_window.h"
#include "view_args.h"

#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>
#include <string.h>

namespace glyphvue {

std::string error_text(int code)
{
    // QApplication switches the C library to the user's locale; the texts
    // stay those of the C locale, like every other word the viewer prints.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c_locale ? strerror_l(code, c_locale) : std::strerror(code);
}

int load_path(const std::string &path, std::FILE *err, loaded_font &out)
{
    const warning_sink warnings{PROGRAM, [err](const std::string &line) {
                                    std::fputs(line.c_str(), err);
                                    std::fflush(err);
                                }};
    return load_font_path(path, warnings, out);
}

std::optional<chosen_font> choose_font(const std::optional<std::string> &arg, startup_io &io)
{
    chosen_font chosen;
    if (arg) {
        chosen.path = font_path_from_arg(*arg);
        const int rc = load_path(chosen.path, io.err, chosen.font);
        if (rc == 0)
            return chosen;
        std::fprintf(io.err, "%s: cant load font %s: %s\n", PROGRAM, chosen.path.c_str(), error_text(rc).c_str());
        std::fflush(io.err);
    }
    // The dialog starts empty and keeps the last choice between passes.
    std::string last;
    for (;;) {
        std::optional<std::string> picked = io.open_dialog(last);
        if (!picked)
            return std::nullopt;
        last = *picked;
        chosen.path = *picked;
        chosen.font = loaded_font{};
        const int rc = load_path(chosen.path, io.err, chosen.font);
        if (rc == 0)
            return chosen;
        io.failure_box("cant load font " + chosen.path + ": " + error_text(rc));
    }
}

int run(const std::optional<std::string> &arg, startup_io &io)
{
    std::optional<chosen_font> chosen = choose_font(arg, io);
    if (!chosen)
        return 1;

    // A parent reading our output through a pipe sees the report at once.
    std::fputs(metrics_report(chosen->path, chosen->font.info).c_str(), io.out);
    std::fflush(io.out);

    grid_window window(chosen->font, io.max_client);
    QEventLoop loop;
    QObject::connect(&window, &grid_window::closed, &loop, &QEventLoop::quit);
    window.layout_window();
    loop.exec();
    return 0;
}

startup_io qt_startup_io()
{
    startup_io io;
    io.open_dialog = [](const std::string &last) -> std::optional<std::string> {
        // Name filters show as "FontFiles" and "All Files", the first in
        // effect; the dialog only accepts a file that exists.
        const QString picked = QFileDialog::getOpenFileName(
            nullptr, QString(), QFile::decodeName(QByteArray::fromStdString(last)),
            QStringLiteral("FontFiles (*.fnt);;All Files (*)"), nullptr, QFileDialog::HideNameFilterDetails);
        if (picked.isEmpty())
            return std::nullopt;
        return QFile::encodeName(picked).toStdString();
    };
    io.failure_box = [](const std::string &text) {
        QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(PROGRAM), QString::fromLocal8Bit(text),
                        QMessageBox::Ok);
        box.exec();
    };
    return io;
}

}  // namespace glyphvue
