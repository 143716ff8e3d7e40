#include "Cli.h"

#include "file_system.h"
#include "ByteFiles.h"
#include "Checks.h"
#include "CliUi.h"
#include "Platform.h"

#include <cstring>
#include <optional>

namespace tessor::cli {

int Convert(const Conversion &conversion, const Environment &env)
{
    CliUi ui(env.err);
    for (const auto &[dialog, path] : conversion.answers)
        ui.answer(dialog, path);
    if (conversion.title)
        ui.answerTitle(*conversion.title);

    // The template is found as Tessor finds it, from the real start directory.
    Places places = env.places;
    const bool usesTemplate = conversion.handler == &FontMain::btnXKR2GDOSClick;
    CommandFiles files{conversion.inputs, conversion.outputs, {}};
    if (usesTemplate)
        files.templateFile = places.templateFile =
            conversion.templateFile.empty() ? places.templatePath() : conversion.templateFile;
    if (const int status = CheckFiles(files, env))
        return status;

    // XKR to GDOS assembles its font in the start directory. A private one,
    // removed with whatever is left in it, keeps the user's current directory
    // clean and lets several runs go side by side. The other commands write
    // nothing there and need none.
    std::optional<TemporaryDirectory> startDir;
    if (conversion.handler == &FontMain::btnXKR2GDOSClick) {
        startDir.emplace("tessor-cli-");
        if (startDir->path().empty()) {
            ui.say(std::string("cannot make a temporary directory: ") + gem::error_text(startDir->error()));
            return exitIoError;
        }
        const std::u8string dir = startDir->path().u8string();
        places.startDir.assign(dir.begin(), dir.end());
        // Without a template of the user's, the built-in one is put where
        // the command looks first.
        if (places.templateFile.empty()) {
            try {
                WriteByteFile((startDir->path() / templateFileName).string(), BuiltInTemplate());
            } catch (const CommandError &error) {
                ui.say(startDir->path().string() + ": " + ErrorReportText(error.what()));
                return exitIoError;
            }
        }
    }

    FontMain fontMain(ui, places);
    try {
        (fontMain.*conversion.handler)();
    } catch (const TitleRefused &) {
        // The title-length message has been printed; nothing was written.
    }
    return ui.exitStatus();
}

}  // namespace tessor::cli
