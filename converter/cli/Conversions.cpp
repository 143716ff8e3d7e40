// The four conversions of tessor-cli: the files are checked, then the
// converter's own conversion runs, and what it did is told on the error
// stream with its exit status.
#include "Cli.h"

#include "ByteFiles.h"
#include "Checks.h"
#include "Conversions.h"
#include "Reasons.h"
#include "file_system.h"

namespace tessor::cli {

namespace {

// Tells what a conversion did; returns its exit status.
int Report(const Outcome &outcome, const Environment &env)
{
    for (const std::string &note : outcome.notes)
        Say(env.err, note);
    switch (outcome.kind) {
    case Outcome::Kind::Done:
        return exitDone;
    case Outcome::Kind::Refused:
        Say(env.err, outcome.message);
        return exitRefused;
    case Outcome::Kind::Failed:
        break;
    }
    const auto *io = dynamic_cast<const IoError *>(outcome.error.get());
    const std::string text = FailureText(*outcome.error);
    Say(env.err, io && !io->file().empty() ? io->file() + ": " + text : text);
    return exitIoError;
}

}  // namespace

int MakeGdosFont(const std::string &xkr, const std::string &out, const std::optional<std::u16string> &title,
                 const std::string &templateFile, const Environment &env)
{
    // The template is found as Tessor finds it, from the real start directory.
    CommandFiles files{{xkr}, {out}, templateFile.empty() ? env.places.templatePath() : templateFile};
    if (const int status = CheckFiles(files, env))
        return status;

    // The font is assembled in a private folder, removed with whatever is
    // left in it, so that several runs may go side by side.
    gem::temporary_directory work("tessor-cli-");
    if (work.path().empty()) {
        Say(env.err, std::string("cannot make a temporary directory: ") + gem::error_text(work.error()));
        return exitIoError;
    }
    XkrToGdosJob job{xkr, out, {}, files.templateFile, gem::utf8_from_path(work.path())};
    // Without a template of the user's, the built-in one is used.
    if (job.templateFile.empty()) {
        job.templateFile = gem::utf8_from_path(work.path() / templateFileName);
        try {
            WriteByteFile(job.templateFile, BuiltInTemplate());
        } catch (const CommandError &error) {
            Say(env.err, job.workDir + ": " + FailureText(error));
            return exitIoError;
        }
    }
    // Without a title of the user's, the one Tessor proposes for the size.
    if (title)
        job.title = *title;
    else if (const XkrKind *kind = XkrKindOfSize(GetFileSize(xkr)))
        job.title = kind->defaultTitle;
    return Report(XkrToGdos(job), env);
}

int MakeXkrFont(const std::string &gdos, const std::string &out, const Environment &env)
{
    if (const int status = CheckFiles({{gdos}, {out}, {}}, env))
        return status;
    return Report(GdosToXkr(gdos, out), env);
}

int SplitKeyboard(const std::string &kbd, const std::string &english, const std::string &russian,
                  const Environment &env)
{
    // The Russian-only form has no English part to write.
    if (!english.empty() && GetFileSize(kbd) == xkrKbdRussianSize) {
        Say(env.err, kbd + ": the keyboard file holds only the Russian part; nothing written");
        return exitRefused;
    }
    CommandFiles files{{kbd}, {}, {}};
    for (const std::string *table : {&english, &russian})
        if (!table->empty())
            files.outputs.push_back(*table);
    if (const int status = CheckFiles(files, env))
        return status;
    return Report(KbdToTables({kbd, english, russian}), env);
}

int JoinTables(const std::string &english, const std::string &russian, const std::string &out, const Environment &env)
{
    if (const int status = CheckFiles({{english, russian}, {out}, {}}, env))
        return status;
    return Report(TablesToKbd(english, russian, out), env);
}

}  // namespace tessor::cli
