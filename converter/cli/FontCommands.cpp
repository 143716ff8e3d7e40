#include "ByteFiles.h"
#include "Cli.h"
#include "CliUi.h"

#include "font_report.h"
#include "gem_loader.h"
#include "grid_render.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <cerrno>
#include <cstring>
#include <limits>
#ifndef _WIN32
#include <locale.h>
#include <string.h>
#endif

namespace tessor::cli {

namespace {

// The system's text for an error code, in English whatever the locale, as
// the viewer prints it.
std::string ErrorText(int code)
{
#ifdef _WIN32
    return std::strerror(code);
#else
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return cLocale ? strerror_l(code, cLocale) : std::strerror(code);
#endif
}

}  // namespace

bool LoadFont(const std::string &path, const Environment &env, loaded_font &font)
{
    int rc = 0;
    errno = 0;
    if (std::FILE *file = std::fopen(path.c_str(), "rb")) {
        std::FILE *err = env.err;
        const warning_sink warnings{programName, [err](const std::string &line) {
                                        std::fputs(line.c_str(), err);
                                        std::fflush(err);
                                    }};
        rc = load_font_file(file, path, warnings, font);
        std::fclose(file);
    } else {
        rc = errno ? errno : EIO;
    }
    if (rc == 0)
        return true;
    std::fprintf(env.err, "%s: cant load font %s: %s\n", programName, path.c_str(), ErrorText(rc).c_str());
    std::fflush(env.err);
    return false;
}

int Info(const std::string &font, const Environment &env)
{
    loaded_font loaded;
    if (!LoadFont(font, env, loaded))
        return exitRefused;
    std::fputs(metrics_report(font, loaded.info).c_str(), env.out);
    std::fflush(env.out);
    return exitDone;
}

int Render(const std::string &font, const std::string &png, int zoom, bool gridHidden, const Environment &env)
{
    loaded_font loaded;
    if (!LoadFont(font, env, loaded))
        return exitRefused;

    CliUi ui(env.err);
    const grid_view view{zoom, gridHidden};
    const grid_size size = layout_size(loaded.info, view);
    const auto describe = [&] {
        return font + " at zoom " + std::to_string(zoom) + " (" + std::to_string(size.width) + " x " +
               std::to_string(size.height) + " pixels)";
    };
    if (size.width <= 0 || size.height <= 0) {
        ui.say("cant render font " + describe() + ": the picture is empty");
        return exitRefused;
    }
    constexpr std::int64_t intMax = std::numeric_limits<int>::max();
    QImage image;
    if (size.width <= intMax && size.height <= intMax)
        image = QImage(static_cast<int>(size.width), static_cast<int>(size.height), QImage::Format_RGB888);
    if (image.isNull()) {
        ui.say("cant render font " + describe() + ": the picture is too large");
        return exitRefused;
    }
    render_grid(loaded, view, {0, 0, image.width(), image.height()}, image.bits(),
                static_cast<std::size_t>(image.bytesPerLine()));

    // Encoded in memory, then written like the converter's outputs: a failed
    // write leaves no partial file.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        ui.say("cant render font " + describe() + ": " + writer.errorString().toStdString());
        return exitIoError;
    }
    try {
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(encoded.constData());
        WriteByteFile(png, {bytes, static_cast<std::size_t>(encoded.size())});
    } catch (const CommandError &error) {
        ui.say(ErrorReportText(error.what()));
        return exitIoError;
    }
    return exitDone;
}

}  // namespace tessor::cli
