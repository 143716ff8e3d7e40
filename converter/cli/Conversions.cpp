#include "Cli.h"
#include "CliUi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <optional>

namespace tessor::cli {

namespace {

// The template as Tessor finds it: the first of the start, program and data
// directories that holds it; empty when none does.
std::string FindTemplate(const Places &places)
{
    for (const std::string *dir : {&places.startDir, &places.programDir, &places.dataDir}) {
        if (dir->empty())
            continue;
        const std::filesystem::path path = std::filesystem::path(*dir) / templateFileName;
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec))
            return path.string();
    }
    return {};
}

}  // namespace

int Convert(const Conversion &conversion, const Environment &env)
{
    CliUi ui(env.err);
    for (const auto &[dialog, path] : conversion.answers)
        ui.answer(dialog, path);
    if (conversion.title)
        ui.answerTitle(*conversion.title);

    Places places = env.places;
    places.templateFile = conversion.templateFile.empty() ? FindTemplate(places) : conversion.templateFile;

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
