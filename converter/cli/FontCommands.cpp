#include "ByteFiles.h"
#include "Cli.h"
#include "Checks.h"
#include "CliUi.h"

#include "font_report.h"
#include "gem_loader.h"
#include "grid_render.h"

#include "OutputFile.h"
#include "Platform.h"
#include "GridPng.h"

#include <cerrno>
#include <cstring>
#include <limits>

namespace tessor::cli {

namespace {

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
    std::fprintf(env.err, "%s: cant load font %s: %s\n", programName, path.c_str(), SystemErrorText(rc).c_str());
    std::fflush(env.err);
    return false;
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
    if (const int status = CheckFiles({{font}, {png}, {}, false}, env))
        return status;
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
        WriteGridPng(loaded, view, [&file](std::span<const std::uint8_t> bytes) { file.write(bytes); });
        file.commit();
    } catch (const CommandError &error) {
        ui.say(png + ": " + ErrorReportText(error.what()));
        return exitIoError;
    }
    return exitDone;
}

}  // namespace tessor::cli
