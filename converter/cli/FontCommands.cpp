#include "ByteFiles.h"
#include "Cli.h"
#include "CliUi.h"

#include "font_report.h"
#include "gem_loader.h"
#include "grid_render.h"

#include "OutputFile.h"
#include "Png.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>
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

// Opens and loads `path` as the viewer does, its warnings on the error
// stream under our name. Prints the failure and returns false when the font
// cannot be opened or loaded.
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

// The grid's three colours as palette entries, in the renderer's colours.
constexpr Rgb gridPalette[] = {{WHITE[0], WHITE[1], WHITE[2]}, {BLACK[0], BLACK[1], BLACK[2]}, {RED[0], RED[1], RED[2]}};

std::uint8_t PaletteIndex(const std::uint8_t *rgb)
{
    // White, black and red differ in their first two bytes.
    if (rgb[0] == BLACK[0])
        return 1;
    return rgb[1] == RED[1] ? 2 : 0;
}

// Renders the whole picture into `writer` a band of rows at a time, so that
// memory stays the same whatever the picture's size. A band is as many
// whole rows as fit the buffer; a row wider than the buffer is rendered a
// piece at a time.
void RenderBands(const loaded_font &font, const grid_view &view, const grid_size &size, IndexedPngWriter &writer)
{
    constexpr std::int64_t bufferPixels = 1 << 20;
    const std::int64_t pieceWidth = std::min(size.width, bufferPixels);
    const std::int64_t bandHeight = std::clamp<std::int64_t>(bufferPixels / pieceWidth, 1, size.height);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(pieceWidth * bandHeight * 3));
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(pieceWidth));
    for (std::int64_t y = 0; y < size.height; y += bandHeight) {
        const auto rows = static_cast<std::int32_t>(std::min(bandHeight, size.height - y));
        // Either one piece spans the row or the band is one row high, so the
        // pixels reach the writer in row-major order.
        for (std::int64_t x = 0; x < size.width; x += pieceWidth) {
            const auto columns = static_cast<std::int32_t>(std::min(pieceWidth, size.width - x));
            const std::size_t stride = static_cast<std::size_t>(columns) * 3;
            render_grid(font, view, {x, y, columns, rows}, rgb.data(), stride);
            for (std::int32_t r = 0; r < rows; ++r) {
                const std::uint8_t *row = rgb.data() + static_cast<std::size_t>(r) * stride;
                for (std::int32_t c = 0; c < columns; ++c)
                    indices[static_cast<std::size_t>(c)] = PaletteIndex(row + 3 * c);
                writer.addPixels({indices.data(), static_cast<std::size_t>(columns)});
            }
        }
    }
}

}  // namespace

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
    constexpr std::int64_t pngMax = std::numeric_limits<std::int32_t>::max();
    if (size.width > pngMax || size.height > pngMax) {
        ui.say("cant render font " + describe() + ": the picture is too large");
        return exitRefused;
    }
    try {
        OutputFile file(png);
        IndexedPngWriter writer([&file](std::span<const std::uint8_t> bytes) { file.write(bytes); },
                                static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height),
                                gridPalette);
        RenderBands(loaded, view, size, writer);
        writer.finish();
        file.commit();
    } catch (const CommandError &error) {
        ui.say(ErrorReportText(error.what()));
        return exitIoError;
    }
    return exitDone;
}

}  // namespace tessor::cli
