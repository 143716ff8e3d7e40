#include "startup.h"

#include "font_report.h"
#include "grid_window.h"

#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include <cerrno>

namespace glyphvue {

std::optional<chosen_font> choose_font(const std::optional<std::string> &arg, startup_io &io)
{
    return gem::choose_font(arg, {io.err, io.open_dialog, io.failure_box});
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
