#include "Cli.h"

#include "file_system.h"
#include "ByteFiles.h"
#include "Checks.h"
#include "CliUi.h"
#include "Reasons.h"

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

    // XKR to GDOS assembles its font in a private folder, removed with
    // whatever is left in it; several runs may go side by side. The other
    // commands need none.
    std::optional<gem::temporary_directory> work;
    if (usesTemplate) {
        work.emplace("tessor-cli-");
        if (work->path().empty()) {
            ui.say(std::string("cannot make a temporary directory: ") + gem::error_text(work->error()));
            return exitIoError;
        }
        places.workDir = gem::utf8_from_path(work->path());
        // Without a template of the user's, the built-in one is used.
        if (places.templateFile.empty()) {
            places.templateFile = places.workDir + "/" + templateFileName;
            try {
                WriteByteFile(places.templateFile, BuiltInTemplate());
            } catch (const CommandError &error) {
                ui.say(places.workDir + ": " + FailureText(error));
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
