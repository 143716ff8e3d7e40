// tessor-cli export and import: GEM and XKR fonts to BDF, PSF, Windows
// .FNT and .FON, OpenType bitmap, TrueType and WOFF2 files, and BDF, PSF and
// Windows fonts to GDOS and XKR fonts, through the interchange model.
#include "ByteFiles.h"
#include "Batch.h"
#include "Checks.h"
#include "Command.h"
#include "Reasons.h"
#include "Interchange.h"
#include "Title.h"

#include "charset.h"
#include "font_files.h"
#include "gem_convert.h"
#include "otb_format.h"
#include "psf_format.h"
#include "bdf_format.h"
#include "file_system.h"
#include "safe_write.h"
#include "truetype_format.h"
#include "woff2_format.h"
#include "fon_format.h"
#include "winfnt_format.h"
#include "xkr_format.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <charconv>
#include <tuple>

namespace tessor::cli {

namespace {

// Inputs larger than this cannot be a font within the image limit: a BDF
// file spends at most a few text bytes on each bitmap byte.
constexpr std::uint64_t maxInputBytes = 4 * gem::MAX_IMAGE_BYTES;

void Say(const Environment &env, const std::string &text)
{
    cli::Say(env.err, text);
}

void SayNotes(const Environment &env, const interchange::notes &notes)
{
    for (const std::string &note : notes)
        Say(env, "note: " + note);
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

// A code for --first or --last: a decimal or 0x-hexadecimal number from 0
// to 65279.
std::optional<std::int32_t> CodeOption(const std::string &text)
{
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, hex ? 16 : 10);
    if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size() || v < 0 || v > 65279)
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

}  // namespace

// The whole input, or a message, nothing and the status in `status`: a
// file too large to be a font is refused, one that cannot be read is an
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
    const int err = gem::read_bounded(file.get(), maxInputBytes, bytes);
    if (err == EFBIG) {
        Say(env, path + ": larger than " + std::to_string(maxInputBytes) + " bytes");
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

// The byte order a GDOS font is written in: the one asked for, else the one
// ATARI_GEM_FLAGS records, else Intel's, the order of most GEM fonts, the
// Atari's own system fonts among them.
gem::byte_order OrderOf(const ImportRequest &request, const interchange::bitmap_font &model)
{
    if (request.intel)
        return gem::byte_order::intel;
    if (request.motorola)
        return gem::byte_order::motorola;
    if (const interchange::property *flags = model.find("ATARI_GEM_FLAGS")) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(flags->value.data(), flags->value.data() + flags->value.size(), value);
        if (ec == std::errc{} && end == flags->value.data() + flags->value.size())
            return value & gem::FLAG_MOTOROLA ? gem::byte_order::motorola : gem::byte_order::intel;
    }
    return gem::byte_order::intel;
}

int ChooseId(const ImportRequest &request, const Environment &env, std::optional<std::int32_t> &id)
{
    if (!request.id)
        return exitDone;
    const auto value = WholeNumber(*request.id, 0);
    if (!value || *value > 32767)
        return UsageError(env, "--id takes a font id from 0 to 32767", importUsage);
    id = static_cast<std::int32_t>(*value);
    return exitDone;
}

namespace {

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

}  // namespace

std::string FontNameOfFile(const std::string &path)
{
    // The file's own name as the system parts a path: on Windows a drive
    // ("C:x.fnt") ends the folder as well as either slash.
    std::string name = gem::utf8_from_path(gem::path_from_utf8(path).filename());
    for (int i = 0; i < 2; ++i) {
        const std::size_t dot = name.rfind('.');
        if (dot == std::string::npos || dot == 0)
            break;
        std::string ext = name.substr(dot);
        const bool gz = ext == ".gz" || ext == ".GZ";
        name.resize(dot);
        if (!gz)
            break;
    }
    return name;
}

std::vector<interchange::gem_section> FurtherSections(const std::vector<std::uint8_t> &gemFile,
                                                      const gem::loaded_font &font, const std::string &path,
                                                      interchange::notes &notes, gem::memory_budget *budget)
{
    if (gemFile.empty())
        return {};
    return interchange::further_sections(gemFile, font, path, notes, budget);
}

int ChooseCharset(const std::string &name, const char *usage, const Environment &env,
                  const interchange::charset *&set)
{
    if (!interchange::is_charset_name(name)) {
        std::string names;
        for (std::string_view n : interchange::charset_names())
            names += (names.empty() ? "" : ", ") + std::string(n);
        return UsageError(env, "--charset takes one of " + names, usage);
    }
    set = interchange::find_charset(name);
    return exitDone;
}

int Export(const ExportRequest &request, const Environment &env)
{
    using interchange::file_format;
    const std::optional<file_format> format = request.format.empty() ? interchange::format_of_name(request.out)
                                                                     : interchange::format_named(request.format);
    if (!format)
        return UsageError(env,
                          request.format.empty()
                              ? "cannot tell the format of " + request.out +
                                    ": name it .bdf, .psf, .fnt, .fon, .otb, .ttf or .woff2, or give --format"
                              : "--format takes bdf, psf, fnt, fon, otb, ttf or woff2",
                          exportUsage);
    const interchange::charset *charset = nullptr;
    if (const int status = ChooseCharset(request.charset, exportUsage, env, charset))
        return status;
    if (const int status = CheckInOut(request.font, request.out, env))
        return status;

    // A SOURCE_DATE_EPOCH that is no time is refused as a wrong call.
    const std::optional<std::int64_t> time = FontTime(request.font, env);
    if (!time)
        return exitUsage;
    const interchange::sfnt_options sfnt{*time};
    // One memory budget for the whole export: the font, its sections, the
    // model and the output made of it.
    gem::memory_budget budget;
    gem::loaded_font font;
    std::vector<std::uint8_t> gemFile;
    if (const int status = LoadFont(request.font, env, font, &gemFile, &budget))
        return status;
    interchange::notes notes;
    std::vector<std::uint8_t> bytes;
    try {
        interchange::bitmap_font model = interchange::from_gem(font, request.font, notes, &budget);
        // A family name of its own keeps a font made from another (a GEM
        // font drawn from DejaVu Sans) apart from it where both are installed.
        if (request.name)
            model.family = *request.name;
        const auto sections = FurtherSections(gemFile, font, request.font, notes, &budget);
        gemFile = {};
        interchange::add_sections(model, sections, request.font, notes, &budget);
        if (charset)
            interchange::apply_charset(model, *charset);
        switch (*format) {
        case file_format::bdf: {
            const std::string text = interchange::write_bdf(model, request.font, &budget);
            bytes.assign(text.begin(), text.end());
            break;
        }
        case file_format::psf: bytes = interchange::write_psf(model, request.font, notes, &budget); break;
        case file_format::otb: bytes = interchange::write_otb(model, request.font, notes, sfnt); break;
        case file_format::ttf: bytes = interchange::write_ttf(model, request.font, notes, sfnt); break;
        case file_format::woff2:
            bytes = interchange::woff2_of(interchange::write_ttf(model, request.font, notes, sfnt), request.font);
            break;
        case file_format::fnt:
        case file_format::fon: {
            // A Windows font has no cap or x-height; of the header values
            // only those a GEM font would not rebuild fit the copyright
            // string. The character-set byte names the charset where GDI
            // has one, else OEM: the font's own codes.
            model.cap_height.reset();
            model.x_height.reset();
            interchange::drop_derived_gem_properties(model);
            const interchange::fnt_options options{charset ? charset->gdi : interchange::OEM_CHARSET};
            const auto fnt = interchange::write_fnt(model, options, request.font, notes);
            bytes = *format == file_format::fon ? interchange::write_fon(std::span(&fnt, 1), request.font) : fnt;
            break;
        }
        }
    } catch (const interchange::font_error &error) {
        Say(env, error.what());
        return exitRefused;
    }
    if (request.notesNameTheFont)
        for (std::string &note : notes)
            note = request.font + ": " + note;
    SayNotes(env, notes);
    return WriteOutput(request.out, bytes, request.batch, env);
}

int Import(const ImportRequest &request, const Environment &env)
{
    if (request.to != "gdos" && request.to != "xkr")
        return UsageError(env, "--to takes gdos or xkr", importUsage);
    if (request.intel && request.motorola)
        return UsageError(env, "--byte-order takes one byte order: intel or motorola", importUsage);
    const interchange::charset *charset = nullptr;
    if (const int status = ChooseCharset(request.charset, importUsage, env, charset))
        return status;
    std::int32_t first = 0, last = 65279;
    for (const auto &[option, text, code] : {std::tuple{"--first", &request.first, &first},
                                             std::tuple{"--last", &request.last, &last}}) {
        if (!*text)
            continue;
        const auto value = CodeOption(**text);
        if (!value)
            return UsageError(env, std::string(option) + " takes a code from 0 to 65279", importUsage);
        *code = *value;
    }
    if (first > last)
        return UsageError(env, "--first is above --last", importUsage);
    std::optional<std::string> title;
    if (request.title) {
        const std::u16string text = FromUtf8(*request.title);
        if (text.size() > titleLimit)
            return UsageError(env, "--title holds at most 32 letters", importUsage);
        const auto name = NameBytesOfTitle(text);
        title = std::string(name.begin(), name.end());
    }
    std::optional<std::int32_t> id;
    if (const int status = ChooseId(request, env, id))
        return status;
    // A folder as OUT takes a family of a rasterised font, checked there.
    const bool toFolder = IsFolderName(request.out);
    if (const int status = toFolder ? CheckInOut(request.in, "", env) : CheckInOut(request.in, request.out, env))
        return status;

    int status = exitDone;
    const auto input = ReadInput(request.in, env, status);
    if (!input)
        return status;
    try {
        // Fonts that FreeType draws, a PCF gzipped among them, go to the rasteriser.
        if (interchange::is_rasterised_font(*input))
            return ImportRasterised(request, *input, env);
        // What a gzip stream holds shows in its first bytes (an sfnt's table
        // directory of at most 65535 entries); only such a font is ungzipped
        // here, any other by the reader, within the budget.
        if (interchange::is_gzip(*input) &&
            interchange::is_rasterised_font(interchange::gunzip_start(*input, 12 + 16 * 65535, request.in)))
            return ImportRasterised(request, interchange::gunzip(*input, maxInputBytes, request.in), env);
    } catch (const interchange::font_error &error) {
        Say(env, error.what());
        return exitRefused;
    }
    if (toFolder)
        return UsageError(env, request.out + " is a folder: only a font that is drawn at several sizes goes into one",
                          importUsage);
    interchange::notes notes;
    std::vector<std::uint8_t> bytes;
    // One memory budget for what the import makes of the input (which has a
    // limit of its own): its ungzipped content, the model and the font.
    gem::memory_budget budget;
    try {
        interchange::bitmap_font model = interchange::read_font(*input, request.in, request.index, notes, &budget);
        // Only a font that was read is a bitmap font: a file cut short or of
        // no known format has been named as such by its reader.
        for (const auto &[option, value] :
             {std::pair{"--height", &request.height}, std::pair{"--points", &request.points},
              std::pair{"--dpi", &request.dpi}, std::pair{"--hinting", &request.hinting},
              std::pair{"--threshold", &request.threshold}, std::pair{"--cell", &request.cell}})
            if (*value)
                return UsageError(env, std::string(option) + " is for TrueType, OpenType, WOFF and PCF fonts; " +
                                           request.in + " is a bitmap font of its own sizes",
                                  importUsage);
        if (request.assign)
            return UsageError(env, "--assign is for TrueType, OpenType, WOFF and PCF fonts", importUsage);
        if (id) {
            std::erase_if(model.properties, [](const interchange::property &p) { return p.name == "ATARI_GEM_FONT_ID"; });
            model.properties.push_back({"ATARI_GEM_FONT_ID", std::to_string(*id), false});
        }
        // A font without a name (every PSF font) is named after its file.
        if (model.family.empty())
            model.family = FontNameOfFile(request.in);
        // The glyphs go on the codes of their characters; a font that names
        // none keeps its codes.
        if (!charset)
            notes.push_back("--charset none: the glyphs keep their codes");
        else if (!interchange::has_characters(model))
            notes.push_back("the font does not say which characters its glyphs are; they keep their codes");
        if (charset && interchange::has_characters(model))
            interchange::place_by_charset(model, *charset, notes);
        else
            interchange::drop_further_characters(model);
        if (request.first || request.last) {
            const std::size_t before = model.glyphs.size();
            std::erase_if(model.glyphs, [&](const interchange::glyph &g) { return g.code < first || g.code > last; });
            if (model.glyphs.size() < before)
                notes.push_back(interchange::count_of(before - model.glyphs.size(), "character", "characters") +
                                " outside codes " + std::to_string(first) + " to " + std::to_string(last) +
                                " left out");
        }
        if (request.to == "xkr") {
            if (title)
                notes.push_back("XKR fonts have no title; --title is not used");
            if (request.intel || request.motorola)
                notes.push_back("XKR fonts have no byte order; --byte-order is not used");
            if (id)
                notes.push_back("XKR fonts have no font id; --id is not used");
            bytes = interchange::write_xkr(model, request.in, notes);
        } else {
            const interchange::gem_options options{OrderOf(request, model), title, &budget};
            bytes = interchange::to_gem(model, options, request.in, notes);
        }
    } catch (const interchange::font_error &error) {
        Say(env, error.what());
        return exitRefused;
    }
    if (request.notesNameTheFont)
        for (std::string &note : notes)
            note = request.in + ": " + note;
    SayNotes(env, notes);
    return WriteOutput(request.out, bytes, request.batch, env);
}

}  // namespace tessor::cli
