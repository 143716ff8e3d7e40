// Export of GEM and XKR fonts to BDF, PSF, Windows .FNT and .FON, OpenType
// bitmap, TrueType and WOFF2 files, and import of BDF, PSF and Windows fonts
// to GDOS and XKR fonts, through the interchange model, bytes in and bytes
// out. Fonts that FreeType draws are imported in DrawnImport.cpp.
#include "FontJobs.h"
#include "FontJobsKit.h"

#include "Layouts.h"
#include "Title.h"

#include "bdf_format.h"
#include "file_system.h"
#include "fon_format.h"
#include "font_files.h"
#include "gem_convert.h"
#include "gem_loader.h"
#include "otb_format.h"
#include "psf_format.h"
#include "truetype_format.h"
#include "winfnt_format.h"
#include "woff2_format.h"
#include "xkr_format.h"

#include <cerrno>
#include <charconv>
#include <limits>
#include <tuple>

// Generated at build time from the converter's data file.
std::span<const std::uint8_t> BuiltInTemplateBytes();

namespace tessor {

namespace jobs {

JobResult Failure(int status, std::string message, bool usage)
{
    JobResult result;
    result.status = status;
    result.message = std::move(message);
    result.usage = usage;
    return result;
}

JobResult ChooseId(const ImportJob &job, std::optional<std::int32_t> &id)
{
    if (!job.id)
        return {};
    const auto value = WholeNumber(*job.id, 0);
    if (!value || *value > 32767)
        return Usage("--id takes a font id from 0 to 32767");
    id = static_cast<std::int32_t>(*value);
    return {};
}

// Intel's order is the order of most GEM fonts, the Atari's own system
// fonts among them.
gem::byte_order OrderOf(const ImportJob &job, const interchange::bitmap_font &model)
{
    if (job.intel)
        return gem::byte_order::intel;
    if (job.motorola)
        return gem::byte_order::motorola;
    if (const interchange::property *flags = model.find("ATARI_GEM_FLAGS")) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(flags->value.data(), flags->value.data() + flags->value.size(), value);
        if (ec == std::errc{} && end == flags->value.data() + flags->value.size())
            return value & gem::FLAG_MOTOROLA ? gem::byte_order::motorola : gem::byte_order::intel;
    }
    return gem::byte_order::intel;
}

}  // namespace jobs

using namespace jobs;

namespace {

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

// The range of codes --first and --last take (0 to 65279 without them), or
// a usage failure.
JobResult ChooseRange(const ImportJob &job, std::int32_t &first, std::int32_t &last)
{
    first = 0;
    last = 65279;
    for (const auto &[option, text, code] :
         {std::tuple{"--first", &job.first, &first}, std::tuple{"--last", &job.last, &last}}) {
        if (!*text)
            continue;
        const auto value = CodeOption(**text);
        if (!value)
            return Usage(std::string(option) + " takes a code from 0 to 65279");
        *code = *value;
    }
    if (first > last)
        return Usage("--first is above --last");
    return {};
}

}  // namespace

std::span<const std::uint8_t> BuiltInTemplate()
{
    return BuiltInTemplateBytes();
}

std::optional<long long> WholeNumber(const std::string &text, long long least)
{
    long long value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < least)
        return std::nullopt;
    return value;
}

int LoadGemOrXkr(std::span<const std::uint8_t> bytes, const std::string &name,
                 std::span<const std::uint8_t> xkrTemplate, const gem::warning_sink &warnings,
                 gem::loaded_font &font, gem::memory_budget *budget)
{
    if (IsXkrFont(bytes)) {
        Sources sources{};
        sources[static_cast<std::size_t>(Src::Template)] = xkrTemplate.empty() ? BuiltInTemplate() : xkrTemplate;
        sources[static_cast<std::size_t>(Src::Input)] = bytes;
        const XkrKind &kind = *XkrKindOfSize(static_cast<std::int32_t>(bytes.size()));
        return gem::load_font(Assemble(ViewFontPlan(kind), sources), name, warnings, font, budget);
    }
    if (budget && !budget->take(bytes.size()))
        return ENOMEM;
    return gem::load_font(bytes, name, warnings, font, budget);
}

bool IsXkrFont(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    const auto size = static_cast<std::int32_t>(bytes.size());
    return XkrKindOfSize(size) && HasCrLfTrailer(bytes, size);
}

std::string LoadFailureText(int err, std::optional<std::uint64_t> size)
{
    if (err == EFBIG || err == ENOMEM)
        return "too large for a font the viewer can show";
    if (err != EINVAL)
        return gem::error_text(err);
    if (size == 0)
        return "empty file";
    if (size && *size < gem::HEADER_SIZE)
        return "not a GEM font: " + std::to_string(*size) + " bytes, shorter than a header (88)";
    return "not a GEM font: its header fails the format's checks";
}

JobResult ChooseCharset(const std::string &name, const interchange::charset *&set)
{
    if (!interchange::is_charset_name(name)) {
        std::string names;
        for (std::string_view n : interchange::charset_names())
            names += (names.empty() ? "" : ", ") + std::string(n);
        return Usage("--charset takes one of " + names);
    }
    set = interchange::find_charset(name);
    return {};
}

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

std::vector<interchange::gem_section> FurtherSections(std::span<const std::uint8_t> gemFile,
                                                      const gem::loaded_font &font, const std::string &path,
                                                      interchange::notes &notes, gem::memory_budget *budget)
{
    if (gemFile.empty())
        return {};
    return interchange::further_sections(gemFile, font, path, notes, budget);
}

JobResult CheckFamilyName(const std::optional<std::string> &family)
{
    if (family && (family->empty() || !Utf16OfUtf8(*family)))
        return Usage("--name takes a family name in UTF-8");
    return {};
}

JobResult CheckExport(const ExportJob &job, bool intoFolder)
{
    if (JobResult checked = CheckFamilyName(job.family); !checked.ok())
        return checked;
    const bool named = !job.format.empty() || intoFolder;
    if (!(named ? interchange::format_named(job.format) : interchange::format_of_name(job.out)))
        return Usage(!job.format.empty() ? "--format takes bdf, psf, fnt, fon, otb, ttf or woff2"
                     : intoFolder        ? "exporting into a folder needs --format"
                                         : "cannot tell the format of " + job.out +
                                        ": name it .bdf, .psf, .fnt, .fon, .otb, .ttf or .woff2, or give --format");
    const interchange::charset *charset = nullptr;
    return ChooseCharset(job.charset, charset);
}

JobResult ExportFont(const ExportJob &job)
{
    using interchange::file_format;
    if (JobResult checked = CheckExport(job); !checked.ok())
        return checked;
    const file_format format =
        *(job.format.empty() ? interchange::format_of_name(job.out) : interchange::format_named(job.format));
    const interchange::charset *charset = nullptr;
    ChooseCharset(job.charset, charset);

    JobResult result;
    if (job.bytes.size() > gem::MAX_IMAGE_BYTES) {
        result.status = jobRefused;
        result.message = job.font + ": " + LoadFailureText(EFBIG, job.bytes.size());
        return result;
    }
    const interchange::sfnt_options sfnt{job.time};
    // One memory budget for the whole export: the font, its sections, the
    // model and the output made of it.
    gem::memory_budget budget;
    gem::loaded_font font;
    const gem::warning_sink warnings{job.program,
                                     [&result](const std::string &line) { result.warnings.push_back(line); }};
    if (const int rc = LoadGemOrXkr(job.bytes, job.font, job.xkrTemplate, warnings, font, &budget)) {
        result.status = rc == EINVAL || rc == EFBIG || rc == ENOMEM ? jobRefused : jobIoError;
        result.message = job.font + ": " + LoadFailureText(rc, job.bytes.size());
        return result;
    }
    interchange::notes &notes = result.notes;
    std::vector<std::uint8_t> bytes;
    try {
        interchange::bitmap_font model = interchange::from_gem(font, job.font, notes, &budget);
        // A family name of its own keeps a font made from another (a GEM
        // font drawn from DejaVu Sans) apart from it where both are installed.
        if (job.family)
            model.family = *job.family;
        // An XKR font has no further sections.
        const auto sections =
            FurtherSections(IsXkrFont(job.bytes) ? std::span<const std::uint8_t>() : job.bytes, font, job.font,
                            notes, &budget);
        interchange::add_sections(model, sections, job.font, notes, &budget);
        if (charset)
            interchange::apply_charset(model, *charset);
        switch (format) {
        case file_format::bdf: {
            const std::string text = interchange::write_bdf(model, job.font, &budget);
            bytes.assign(text.begin(), text.end());
            break;
        }
        case file_format::psf: bytes = interchange::write_psf(model, job.font, notes, &budget); break;
        case file_format::otb: bytes = interchange::write_otb(model, job.font, notes, sfnt); break;
        case file_format::ttf: bytes = interchange::write_ttf(model, job.font, notes, sfnt); break;
        case file_format::woff2:
            bytes = interchange::woff2_of(interchange::write_ttf(model, job.font, notes, sfnt), job.font);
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
            const auto fnt = interchange::write_fnt(model, options, job.font, notes);
            bytes = format == file_format::fon ? interchange::write_fon(std::span(&fnt, 1), job.font) : fnt;
            break;
        }
        }
    } catch (const interchange::font_error &error) {
        result.status = jobRefused;
        result.message = error.what();
        return result;
    }
    result.files.push_back({job.out, std::move(bytes)});
    return result;
}

JobResult ChooseByteOrder(const std::string &text, ImportJob &job)
{
    if (text != "intel" && text != "motorola")
        return Usage("--byte-order takes intel or motorola");
    (text == "intel" ? job.intel : job.motorola) = true;
    return {};
}

JobResult ChooseIndex(const std::string &text, ImportJob &job)
{
    const auto index = WholeNumber(text, 1);
    if (!index)
        return Usage("--index takes a whole number of 1 or more");
    job.index = static_cast<std::size_t>(*index - 1);
    return {};
}

JobResult CheckImport(const ImportJob &job)
{
    if (job.to != "gdos" && job.to != "xkr")
        return Usage("--to takes gdos or xkr");
    if (job.intel && job.motorola)
        return Usage("--byte-order takes one byte order: intel or motorola");
    const interchange::charset *charset = nullptr;
    if (JobResult checked = ChooseCharset(job.charset, charset); !checked.ok())
        return checked;
    std::int32_t first = 0, last = 0;
    if (JobResult checked = ChooseRange(job, first, last); !checked.ok())
        return checked;
    if (job.title && FromUtf8(*job.title).size() > titleLimit)
        return Usage("--title holds at most 32 letters");
    std::optional<std::int32_t> id;
    return ChooseId(job, id);
}

JobResult ImportFont(const ImportJob &job, const FolderReader &folder)
{
    if (JobResult checked = CheckImport(job); !checked.ok())
        return checked;
    const interchange::charset *charset = nullptr;
    ChooseCharset(job.charset, charset);
    std::int32_t first = 0, last = 0;
    ChooseRange(job, first, last);
    std::optional<std::string> title;
    if (job.title) {
        const auto name = NameBytesOfTitle(FromUtf8(*job.title));
        title = std::string(name.begin(), name.end());
    }
    std::optional<std::int32_t> id;
    ChooseId(job, id);

    if (job.bytes.size() > maxImportBytes)
        return Refused(job.in + ": larger than " + std::to_string(maxImportBytes) + " bytes");
    try {
        // Fonts that FreeType draws, a PCF gzipped among them, go to the rasteriser.
        if (interchange::is_rasterised_font(job.bytes))
            return ImportDrawn(job, job.bytes, folder);
        // What a gzip stream holds shows in its first bytes (an sfnt's table
        // directory of at most 65535 entries); only such a font is ungzipped
        // here, any other by the reader, within the budget.
        if (interchange::is_gzip(job.bytes) &&
            interchange::is_rasterised_font(interchange::gunzip_start(job.bytes, 12 + 16 * 65535, job.in)))
            return ImportDrawn(job, interchange::gunzip(job.bytes, maxImportBytes, job.in), folder);
    } catch (const interchange::font_error &error) {
        return Refused(error.what());
    }
    if (job.toFolder)
        return Usage(job.out + " is a folder: only a font that is drawn at several sizes goes into one");
    JobResult result;
    interchange::notes &notes = result.notes;
    std::vector<std::uint8_t> bytes;
    // One memory budget for what the import makes of the input (which has a
    // limit of its own): its ungzipped content, the model and the font.
    gem::memory_budget budget;
    try {
        interchange::bitmap_font model = interchange::read_font(job.bytes, job.in, job.index, notes, &budget);
        // Only a font that was read is a bitmap font: a file cut short or of
        // no known format has been named as such by its reader.
        for (const auto &[option, value] :
             {std::pair{"--height", &job.height}, std::pair{"--points", &job.points}, std::pair{"--dpi", &job.dpi},
              std::pair{"--hinting", &job.hinting}, std::pair{"--threshold", &job.threshold},
              std::pair{"--cell", &job.cell}})
            if (*value)
                return Usage(std::string(option) + " is for TrueType, OpenType, WOFF and PCF fonts; " + job.in +
                             " is a bitmap font of its own sizes");
        if (job.assign)
            return Usage("--assign is for TrueType, OpenType, WOFF and PCF fonts");
        if (id) {
            std::erase_if(model.properties, [](const interchange::property &p) { return p.name == "ATARI_GEM_FONT_ID"; });
            model.properties.push_back({"ATARI_GEM_FONT_ID", std::to_string(*id), false});
        }
        // A font without a name (every PSF font) is named after its file.
        if (model.family.empty())
            model.family = FontNameOfFile(job.in);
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
        if (job.first || job.last) {
            const std::size_t before = model.glyphs.size();
            std::erase_if(model.glyphs, [&](const interchange::glyph &g) { return g.code < first || g.code > last; });
            if (model.glyphs.size() < before)
                notes.push_back(interchange::count_of(before - model.glyphs.size(), "character", "characters") +
                                " outside codes " + std::to_string(first) + " to " + std::to_string(last) +
                                " left out");
        }
        if (job.to == "xkr") {
            if (title)
                notes.push_back("XKR fonts have no title; --title is not used");
            if (job.intel || job.motorola)
                notes.push_back("XKR fonts have no byte order; --byte-order is not used");
            if (id)
                notes.push_back("XKR fonts have no font id; --id is not used");
            bytes = interchange::write_xkr(model, job.in, notes);
        } else {
            const interchange::gem_options options{OrderOf(job, model), title, &budget};
            bytes = interchange::to_gem(model, options, job.in, notes);
        }
    } catch (const interchange::font_error &error) {
        return Refused(error.what());
    }
    result.files.push_back({job.out, std::move(bytes)});
    if (job.to == "gdos")
        result.assign = AssignSnippet(result.files);
    return result;
}

}  // namespace tessor
