// tessor-cli export and import: GEM and XKR fonts to BDF and PSF files, and
// BDF and PSF fonts to GDOS and XKR fonts, through the interchange model.
#include "ByteFiles.h"
#include "Checks.h"
#include "CliUi.h"
#include "Reasons.h"
#include "Interchange.h"
#include "Platform.h"
#include "Title.h"

#include "font_files.h"
#include "gem_convert.h"
#include "psf_format.h"
#include "bdf_format.h"
#include "file_system.h"
#include "xkr_format.h"

#include <cerrno>
#include <filesystem>

namespace tessor::cli {

namespace {

// Inputs larger than this cannot be a font within the image limit: a BDF
// file spends at most a few text bytes on each bitmap byte.
constexpr std::uint64_t maxInputBytes = 4 * MAX_IMAGE_BYTES;

void Say(const Environment &env, const std::string &text)
{
    CliUi(env.err).say(text);
}

void SayNotes(const Environment &env, const interchange::notes &notes)
{
    for (const std::string &note : notes)
        Say(env, "note: " + note);
}

// The whole input, or a message, nothing and the status in `status`: a
// file too large to be a font is refused, one that cannot be read is an
// I/O failure, worded as every command words it.
std::optional<std::vector<std::uint8_t>> ReadInput(const std::string &path, const Environment &env, int &status)
{
    std::FILE *file = open_file(path, "rb");
    if (!file) {
        const int err = errno ? errno : EIO;
        Say(env, path + ": " + error_text(err));
        status = exitIoError;
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    const int err = read_bounded(file, maxInputBytes, bytes);
    std::fclose(file);
    if (err == EFBIG) {
        Say(env, path + ": larger than " + std::to_string(maxInputBytes) + " bytes");
        status = exitRefused;
        return std::nullopt;
    }
    if (err) {
        Say(env, path + ": " + error_text(err));
        status = exitIoError;
        return std::nullopt;
    }
    return bytes;
}

// An input that must exist and an output that must not be it, checked as
// every command checks its files.
int CheckInOut(const std::string &in, const std::string &out, const Environment &env)
{
    CommandFiles files;
    files.inputs = {in};
    files.outputs = {out};
    return CheckFiles(files, env);
}

int WriteOutput(const std::string &path, std::span<const std::uint8_t> bytes, const Environment &env)
{
    try {
        WriteByteFile(path, bytes);
    } catch (const CommandError &error) {
        Say(env, path + ": " + FailureText(error));
        return exitIoError;
    }
    return exitDone;
}

}  // namespace

int Export(const ExportRequest &request, const Environment &env)
{
    std::optional<interchange::file_format> format;
    if (request.format == "bdf")
        format = interchange::file_format::bdf;
    else if (request.format == "psf")
        format = interchange::file_format::psf;
    else if (request.format.empty())
        format = interchange::format_of_name(request.out);
    if (!format)
        return UsageError(env,
                          request.format.empty() ? "cannot tell the format of " + request.out +
                                                       ": name it .bdf or .psf, or give --format bdf|psf"
                                                 : "--format takes bdf or psf",
                          exportUsage);
    if (const int status = CheckInOut(request.font, request.out, env))
        return status;

    loaded_font font;
    if (const int status = LoadFont(request.font, env, font))
        return status;
    interchange::notes notes;
    std::vector<std::uint8_t> bytes;
    try {
        const interchange::bitmap_font model = interchange::from_gem(font, notes);
        if (*format == interchange::file_format::bdf) {
            const std::string text = interchange::write_bdf(model);
            bytes.assign(text.begin(), text.end());
        } else {
            bytes = interchange::write_psf(model, request.font, notes);
        }
    } catch (const interchange::font_error &error) {
        Say(env, error.what());
        return exitRefused;
    }
    SayNotes(env, notes);
    return WriteOutput(request.out, bytes, env);
}

int Import(const ImportRequest &request, const Environment &env)
{
    if (request.to != "gdos" && request.to != "xkr")
        return UsageError(env, "--to takes gdos or xkr", importUsage);
    std::optional<std::string> title;
    if (request.title) {
        const std::u16string text = FromUtf8(*request.title);
        if (text.size() > titleLimit)
            return UsageError(env, "--title holds at most 32 letters", importUsage);
        const auto name = NameBytesOfTitle(text);
        title = std::string(name.begin(), name.end());
    }
    if (const int status = CheckInOut(request.in, request.out, env))
        return status;

    int status = exitDone;
    const auto input = ReadInput(request.in, env, status);
    if (!input)
        return status;
    interchange::notes notes;
    std::vector<std::uint8_t> bytes;
    try {
        interchange::bitmap_font model = interchange::read_font(*input, request.in);
        // A font without a name (every PSF font) is named after its file.
        if (model.family.empty())
            model.family = std::filesystem::path(request.in).stem().string();
        if (request.to == "xkr") {
            if (title)
                notes.push_back("XKR fonts have no title; --title is not used");
            if (request.intel)
                notes.push_back("XKR fonts have no byte order; --intel is not used");
            bytes = interchange::write_xkr(model, request.in, notes);
        } else {
            const interchange::gem_options options{request.intel ? gem::byte_order::intel : gem::byte_order::motorola,
                                                   title};
            bytes = interchange::to_gem(model, options, request.in, notes);
        }
    } catch (const interchange::font_error &error) {
        Say(env, error.what());
        return exitRefused;
    }
    SayNotes(env, notes);
    return WriteOutput(request.out, bytes, env);
}

}  // namespace tessor::cli
