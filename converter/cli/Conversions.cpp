#include "Cli.h"
#include "CliUi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
    places.templateFile = conversion.templateFile.empty() ? places.templatePath() : conversion.templateFile;

    // XKR to GDOS assembles its font in the start directory. A private one,
    // removed with whatever is left in it, keeps the user's current directory
    // clean and lets several runs go side by side. The other commands write
    // nothing there and need none.
    std::optional<QTemporaryDir> startDir;
    if (conversion.handler == &FontMain::btnXKR2GDOSClick) {
        startDir.emplace(QDir::tempPath() + QStringLiteral("/tessor-cli-XXXXXX"));
        if (!startDir->isValid()) {
            ui.say("cannot make a temporary directory: " + startDir->errorString().toStdString());
            return exitIoError;
        }
        places.startDir = QFile::encodeName(startDir->path()).toStdString();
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
