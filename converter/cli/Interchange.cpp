// tessor-cli export and import: the files of the font jobs checked, read and
// written, and what the jobs report printed. The conversions, the option
// checks and their messages are the jobs' own (FontJobs.h).
#include "ByteFiles.h"
#include "Batch.h"
#include "Checks.h"
#include "Command.h"
#include "Reasons.h"
#include "Interchange.h"

#include "file_system.h"
#include "gdos_collection.h"
#include "safe_write.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <charconv>

namespace tessor::cli {

// A job's status is the command's exit status.
static_assert(int{jobDone} == int{exitDone} && int{jobRefused} == int{exitRefused} &&
              int{jobUsage} == int{exitUsage} && int{jobIoError} == int{exitIoError});

namespace {

void Say(const Environment &env, const std::string &text)
{
    cli::Say(env.err, text);
}

// The notes of a job, each naming its input when one call does several.
void SayNotes(const Environment &env, const interchange::notes &notes, bool nameTheFont, const std::string &font)
{
    for (const std::string &note : notes)
        Say(env, "note: " + (nameTheFont ? font + ": " : std::string()) + note);
}

// An input that must exist and an output that must not be it, checked as
// every command checks its files.
int CheckInOut(const std::string &in, const std::string &out, const Environment &env)
{
    CommandFiles files;
    files.inputs = {in};
    if (!out.empty())
        files.outputs = {out};
    return CheckFiles(files, env);
}

int WriteOutput(const std::string &path, std::span<const std::uint8_t> bytes, gem::safe_write_batch *batch,
                const Environment &env)
{
    try {
        if (!batch)
            WriteByteFile(path, bytes);
        else if (const int err = batch->add(path, bytes))
            throw IoErrorFromErrno(err);
    } catch (const CommandError &error) {
        Say(env, path + ": " + FailureText(error));
        return exitIoError;
    }
    return exitDone;
}

// When an sfnt made of the font at `path` was made: SOURCE_DATE_EPOCH when
// it is set, so that builds are reproducible, else the font file's time.
// Nothing, after a message, for a SOURCE_DATE_EPOCH that is no time.
std::optional<std::int64_t> FontTime(const std::string &path, const Environment &env)
{
    if (const char *epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        const std::string_view text(epoch);
        std::int64_t seconds = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || seconds < 0) {
            Say(env, "SOURCE_DATE_EPOCH \"" + std::string(text) + "\" is no number of seconds since 1970");
            return std::nullopt;
        }
        return seconds;
    }
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(gem::path_from_utf8(path), ec);
    if (ec)
        return 0;
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::file_clock::to_sys(written).time_since_epoch())
        .count();
}

std::string InFolder(const std::string &folder, const std::string &name)
{
    const bool slash = folder.back() == '/' || folder.back() == '\\';
    return folder + (slash ? "" : "/") + name;
}

// The folder a family goes into, made when it does not exist, and what it
// holds: its GEM fonts, and whether a file of a name is there.
JobResult ReadFamilyFolder(const std::string &folder, FolderContents &there)
{
    JobResult result;
    result.message = MakeFolderProblem(folder);
    if (result.message.empty()) {
        if (const int err = interchange::read_folder(folder, LoadFailureReason, there.fonts))
            result.message = folder + ": " + gem::error_text(err);
    }
    if (!result.message.empty()) {
        result.status = exitIoError;
        return result;
    }
    there.holds = [folder](const std::string &file) {
        std::error_code ec;
        return std::filesystem::exists(gem::path_from_utf8(InFolder(folder, file)), ec);
    };
    return result;
}

// A family written whole or not at all: every file to its temporary file
// first, then all renamed. A line "wrote OUT" on `report` for each.
int WriteFamily(const std::vector<std::string> &paths, const std::vector<JobFile> &files, std::FILE *report,
                const Environment &env)
{
    gem::safe_write_batch batch;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (const int err = batch.add(paths[i], files[i].bytes)) {
            Say(env, paths[i] + ": " + FailureText(IoErrorFromErrno(err)) + "; nothing written");
            return exitIoError;
        }
    const std::vector<int> results = batch.commit(true);
    int status = exitDone;
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (results[i]) {
            Say(env, paths[i] + ": " + FailureText(IoErrorFromErrno(results[i])));
            status = exitIoError;
        } else {
            std::fprintf(report, "wrote %s\n", paths[i].c_str());
        }
    }
    return status;
}

}  // namespace

int Told(const JobResult &result, const Environment &env, const char *usage)
{
    for (const std::string &line : result.warnings)
        std::fputs(line.c_str(), env.err);
    std::fflush(env.err);
    if (result.ok())
        return exitDone;
    if (result.usage)
        return UsageError(env, result.message, usage);
    Say(env, result.message);
    return result.status;
}

// A file too large to be a font is refused, one that cannot be read is an
// I/O failure, worded as every command words it.
std::optional<std::vector<std::uint8_t>> ReadInput(const std::string &path, const Environment &env, int &status)
{
    errno = 0;
    const gem::file_handle file(gem::open_file(path, "rb"));
    if (!file) {
        const int err = errno ? errno : EIO;
        Say(env, path + ": " + gem::error_text(err));
        status = exitIoError;
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    const int err = gem::read_bounded(file.get(), maxImportBytes, bytes);
    if (err == EFBIG) {
        Say(env, path + ": larger than " + std::to_string(maxImportBytes) + " bytes");
        status = exitRefused;
        return std::nullopt;
    }
    if (err) {
        Say(env, path + ": " + gem::error_text(err));
        status = exitIoError;
        return std::nullopt;
    }
    return bytes;
}

int WriteOutput(const std::string &path, std::span<const std::uint8_t> bytes, const Environment &env)
{
    return WriteOutput(path, bytes, nullptr, env);
}

int ChooseCharset(const std::string &name, const char *usage, const Environment &env,
                  const interchange::charset *&set)
{
    return Told(tessor::ChooseCharset(name, set), env, usage);
}

int Export(const ExportRequest &request, const Environment &env)
{
    if (const int status = Told(CheckExport(request), env, exportUsage))
        return status;
    if (const int status = CheckInOut(request.font, request.out, env))
        return status;
    ExportJob job = request;
    // A SOURCE_DATE_EPOCH that is no time is refused as a wrong call.
    const std::optional<std::int64_t> time = FontTime(request.font, env);
    if (!time)
        return exitUsage;
    job.time = *time;
    int status = exitDone;
    const auto font = ReadFontFile(request.font, env, status);
    if (!font)
        return status;
    job.bytes = *font;
    std::vector<std::uint8_t> templ;
    if (IsXkrFont(job.bytes)) {
        if (const int found = FoundTemplate(env, templ))
            return found;
        job.xkrTemplate = templ;
    }
    const JobResult result = ExportFont(job);
    if (const int failed = Told(result, env, exportUsage))
        return failed;
    SayNotes(env, result.notes, request.notesNameTheFont, request.font);
    return WriteOutput(request.out, result.files.front().bytes, request.batch, env);
}

int Import(const ImportRequest &request, const Environment &env)
{
    if (const int status = Told(CheckImport(request), env, importUsage))
        return status;
    ImportJob job = request;
    // A folder as OUT takes a family of a font drawn at several sizes.
    job.toFolder = IsFolderName(request.out);
    if (const int status = job.toFolder ? CheckInOut(request.in, "", env) : CheckInOut(request.in, request.out, env))
        return status;
    int status = exitDone;
    const auto input = ReadInput(request.in, env, status);
    if (!input)
        return status;
    job.bytes = *input;
    const JobResult result =
        ImportFont(job, [&](FolderContents &there) { return ReadFamilyFolder(request.out, there); });
    if (const int failed = Told(result, env, importUsage))
        return failed;
    std::vector<std::string> paths;
    for (const JobFile &file : result.files)
        paths.push_back(job.toFolder ? InFolder(request.out, file.name) : file.name);
    CommandFiles files;
    files.inputs = {request.in};
    files.outputs = paths;
    if (const int checked = CheckFiles(files, env))
        return checked;
    SayNotes(env, result.notes, request.notesNameTheFont, request.in);
    // With --assign, standard output holds the ASSIGN.SYS alone.
    status = job.toFolder ? WriteFamily(paths, result.files, request.assign ? env.err : env.out, env)
                          : WriteOutput(paths.front(), result.files.front().bytes, request.batch, env);
    if (status != exitDone)
        return status;
    if (request.assign)
        std::fwrite(result.assign.data(), 1, result.assign.size(), env.out);
    std::fflush(env.out);
    return exitDone;
}

}  // namespace tessor::cli
