// Import of fonts that FreeType draws (TrueType, OpenType, WOFF, WOFF2, PCF,
// OpenType bitmap): one GDOS or XKR font at one size, or a GDOS family, one
// file per point size, named 8.3 beside what a folder holds already.
#include "FontJobs.h"
#include "FontJobsKit.h"

#include "Layouts.h"
#include "Title.h"

#include "gdos_assign.h"
#include "gdos_collection.h"
#include "gem_convert.h"
#include "outline_import.h"
#include "outline_raster.h"
#include "utf8.h"
#include "xkr_format.h"

#include <algorithm>
#include <array>
#include <set>

namespace tessor::jobs {

namespace {

// The GEM limit of the point field, which serves for pixel heights too.
constexpr long long maxSize = 767;

struct XkrCell {
    std::int32_t width = 0, height = 0;
    std::int32_t top = 0;  // the baseline row, as the template's block of the cell has it
};

// The entries of points pair with those of each by index when sizes were asked for. With a bitmap
// font's only strike or an XKR cell, each stays empty and ImportDrawn puts a single 0 into points,
// so that its loop still runs once.
struct Sizes {
    std::vector<interchange::raster_size> each;  // empty: a bitmap font's only strike
    std::vector<std::int32_t> points;            // the GEM point size of each
    std::optional<XkrCell> cell;                 // the font drawn to fit an XKR cell instead
};

// The XKR cell --cell names, with its baseline from the built-in template.
JobResult ChooseCell(const ImportJob &job, Sizes &sizes)
{
    if (job.height || job.points)
        return Usage("--cell chooses the size itself; it excludes --height and --points");
    if (job.to != "xkr")
        return Usage("--cell is for XKR fonts: give --to xkr");
    // The option is compared as text with the cell written out, so 8x16 matches the kind 8 wide
    // and 16 high, while 8X16 or 08x16 is refused.
    const auto kind = std::find_if(xkrKinds.begin(), xkrKinds.end(), [&](const XkrKind &k) {
        return *job.cell == std::to_string(k.cellWidth) + "x" + std::to_string(k.cellHeight);
    });
    if (kind == xkrKinds.end())
        return Usage("--cell takes an XKR cell: 6x6, 8x8 or 8x16");
    sizes.cell = XkrCell{kind->cellWidth, kind->cellHeight, TemplateBlockTop(BuiltInTemplate(), *kind)};
    return {};
}

// The sizes the options ask for.
JobResult ChooseSizes(const ImportJob &job, Sizes &sizes)
{
    if (job.cell)
        return ChooseCell(job, sizes);
    if (job.height && job.points)
        return Usage("--height and --points exclude each other");
    // At 72 dpi a point is a pixel, so without --dpi the sizes of --height and --points mean the
    // same.
    std::pair<int, int> dpi{72, 72};
    if (job.dpi) {
        const auto value = interchange::parse_dpi(*job.dpi);
        if (!value)
            return Usage(dpiUsage);
        dpi = {value->horizontal, value->vertical};
    }
    if (job.height) {
        const auto px = WholeNumber(*job.height, 1);
        if (!px || *px > maxSize)
            return Usage("--height takes pixels from 1 to 767");
        interchange::raster_size size;
        size.pixels = static_cast<int>(*px);
        size.dpi_x = dpi.first;
        size.dpi_y = dpi.second;
        sizes.each.push_back(size);
        // The nearest whole point at the resolution (72 dpi: a point a pixel),
        // which the header's point field must hold.
        const long long points = (*px * 72 + dpi.second / 2) / dpi.second;
        // Half the resolution was added before the division, so the result is rounded: 16 pixels
        // at 96 dpi give (1152 + 48) / 96 = 12 points. 1 pixel at 200 dpi gives 172 / 200 = 0 and
        // 600 pixels at 48 dpi give 900, and both are refused.
        if (points < 1 || points > maxSize)
            return Usage(std::to_string(*px) + " pixels at " + std::to_string(dpi.second) + " dpi down are " +
                         std::to_string(points) + " points; a GDOS font's point size is 1 to 767");
        sizes.points.push_back(static_cast<std::int32_t>(points));
        return {};
    }
    // No size is not an error yet: only the opened face tells whether it is scalable and needs
    // one, so ImportDrawn decides.
    if (!job.points)
        return {};
    std::set<long long> seen;
    const std::string &list = *job.points;
    // The last item ends at the end of the list, which moves at one past it and ends the loop.
    // Because at may equal the size, a trailing comma yields an empty item, which WholeNumber
    // refuses: "8," fails, and so does an empty list. Blanks are not skipped either, so "8, 10" is
    // refused.
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        const auto p = WholeNumber(list.substr(at, comma - at), 1);
        if (!p || *p > maxSize)
            return Usage("--points takes point sizes from 1 to 767, separated by commas (8,10,12)");
        // The same point size twice would give two files of the same 8.3 name in the folder.
        if (!seen.insert(*p).second) {
            std::string problem = "--points names ";
            problem += std::to_string(*p);
            return Usage(problem + " twice");
        }
        // The em in pixels is bounded as --height is, which bounds the
        // rasteriser's bitmaps too.
        const long long em = (*p * std::max(dpi.first, dpi.second) + 36) / 72;
        // The larger of the two resolutions counts, rounded to whole pixels: 12 points at 96x72
        // dpi are (1152 + 36) / 72 = 16 pixels, and 600 points are 800 and refused.
        if (em > maxSize)
            return Usage(std::to_string(*p) + " points at " + std::to_string(dpi.first) + "x" +
                         std::to_string(dpi.second) + " dpi are " + std::to_string(em) +
                         " pixels; a GDOS font is drawn at most 767 pixels high");
        interchange::raster_size size;
        size.points = static_cast<int>(*p);
        size.dpi_x = dpi.first;
        size.dpi_y = dpi.second;
        sizes.each.push_back(size);
        sizes.points.push_back(static_cast<std::int32_t>(*p));
        at = comma + 1;
    }
    return {};
}

// Sets only what the options name; hinting or a threshold not given keeps the default of
// raster_options.
JobResult ChooseRaster(const ImportJob &job, interchange::raster_options &options)
{
    if (job.hinting) {
        static const std::pair<const char *, interchange::hinting> names[] = {
            {"none", interchange::hinting::none}, {"light", interchange::hinting::light},
            {"full", interchange::hinting::full}};
        const auto it = std::find_if(std::begin(names), std::end(names),
                                     [&](const auto &n) { return *job.hinting == n.first; });
        if (it == std::end(names))
            return Usage("--hinting takes none, light or full");
        options.hint = it->second;
    }
    if (job.threshold) {
        const auto n = WholeNumber(*job.threshold, 1);
        if (!n || *n > 255)
            return Usage("--threshold takes a coverage from 1 to 255");
        options.threshold = static_cast<int>(*n);
    }
    return {};
}

// The header's name as the collection reads it, each byte a Latin-1 character.
std::string NameOfBytes(const std::array<std::uint8_t, titleLimit> &bytes)
{
    std::string name;
    for (const std::uint8_t b : bytes) {
        // A zero byte ends a shorter name; a name that fills the whole field has no zero and ends
        // with the array.
        if (b == 0)
            break;
        gem::append_utf8(name, b);
    }
    return name;
}

// The 8.3 names of the family's sizes, each with the stem of
// gdos_file_name or, when a file of that name in the folder holds another
// face or id, a stem made free by a digit in place of its last letter: a
// family never replaces another's files, only an earlier import of itself.
JobResult FamilyNames(const std::string &folder, FolderContents &there, const std::string &face, std::int32_t id,
                      const std::vector<std::int32_t> &points, const std::string &fontName,
                      std::vector<std::string> &names, interchange::notes &notes)
{
    // A reference, since the lambda below may add entries to this list, which can move its
    // elements: a pointer it returned is good only until it is called again.
    std::vector<interchange::collection_file> &files = there.fonts.files;
    // The file of that name in any case, unless it holds this very face.
    const auto taken = [&](const std::string &file) -> const interchange::collection_file * {
        for (const interchange::collection_file &f : files)
            if (interchange::same_file_name(f.name, file)) {
                // An earlier import of this family has the same id and, after face_of on both
                // names, the same face. An entry that failed to load or has no face never counts
                // as the same, so its file is kept.
                const bool same = f.failure.empty() && !f.faces.empty() && f.faces.front().id == id &&
                                  interchange::face_of(f.faces.front().name) == interchange::face_of(face);
                return same ? nullptr : &f;
            }
        // A file the font list lacks can still occupy the name. It is entered in the list with a
        // failure text, which makes the note below say "no GEM font" and lets later lookups find
        // it there.
        if (there.holds && there.holds(file))
            return &files.emplace_back(interchange::collection_file{file, {}, false, "not a GEM font", {}, {}, {}});
        return nullptr;
    };
    // The marks start at 2 because the first attempt, k = 0, uses the unmarked names. The 34 marks
    // follow as k = 1 to 34, hence marks[k - 1].
    const std::string marks = "23456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // A copy, not a pointer: later attempts may grow the file list, and the note needs the clash
    // that made the family change its names.
    std::optional<interchange::collection_file> first;
    // Each attempt names the whole family with one mark, so its sizes keep a common pattern. One
    // clash at one size discards the attempt for all of them.
    for (std::size_t k = 0; k <= marks.size(); ++k) {
        std::vector<std::string> family;
        const interchange::collection_file *clash = nullptr;
        for (const std::int32_t p : points) {
            // The index below steps back over ".FNT", the point size and one more place to the
            // stem's last letter; a size takes at least two places. In ABCDEF12.FNT it is 12 - 5 -
            // 2 = 5, the F, and mark 2 gives ABCDE212.FNT; in ABCDE120.FNT it is 12 - 5 - 3 = 4,
            // the E.
            std::string file = interchange::gdos_file_name(fontName, p);
            // The stem's last letter, before the point size and ".FNT".
            if (k > 0)
                file[file.size() - 5 - std::max<std::size_t>(std::to_string(p).size(), 2)] = marks[k - 1];
            // After the first clash of an attempt no further lookup is made, which also keeps the
            // pointer in clash valid until it is copied.
            if (!clash)
                clash = taken(file);
            family.push_back(file);
        }
        if (!first && clash)
            first = *clash;
        if (clash)
            continue;
        // A marked attempt is reached only after the unmarked one clashed, so first has a value
        // here.
        if (k > 0) {
            const std::string holds = first->failure.empty() && !first->faces.empty()
                                          ? "\"" + first->faces.front().name + "\", id " +
                                                std::to_string(first->faces.front().id)
                                          : "no GEM font";
            notes.push_back(first->name + " holds " + holds + " and is kept; this family is written as " +
                            family.front() + (family.size() > 1 ? " and the like" : ""));
        }
        names = std::move(family);
        return {};
    }
    return Refused(folder + ": every name of " + interchange::gdos_file_name(fontName, points.front()) +
                   "'s pattern holds another font; nothing written");
}

}  // namespace

// The ASSIGN.SYS that makes GDOS load `files`, written as `assign` writes one.
std::string AssignSnippet(const std::vector<JobFile> &files)
{
    interchange::assign_sys assign;
    assign.path = "C:\\GEMSYS\\";
    assign.devices.push_back(interchange::screen_device());
    for (const JobFile &file : files) {
        // ASSIGN.SYS gives the folder once, in its path, so each font is listed by its bare name.
        // A name without a slash is taken whole.
        const std::size_t slash = file.name.find_last_of("/\\");
        assign.devices.back().fonts.push_back({file.name.substr(slash == std::string::npos ? 0 : slash + 1), 0});
    }
    return interchange::assign_text(assign);
}

// Options are checked before the font is opened, then each size is drawn and converted under the
// name job.out. A folder is read and its files renamed only once all sizes have succeeded, and the
// ASSIGN.SYS text comes last because it lists the final names.
JobResult ImportDrawn(const ImportJob &job, std::span<const std::uint8_t> bytes, const FolderReader &folder)
{
    Sizes sizes;
    if (JobResult checked = ChooseSizes(job, sizes); !checked.ok())
        return checked;
    interchange::raster_options options;
    if (JobResult checked = ChooseRaster(job, options); !checked.ok())
        return checked;
    // The results of ChooseCharset and, below, ChooseId are dropped because ImportFont has already
    // refused bad values through CheckImport. A null charset is left to mean "none".
    const interchange::charset *charset = nullptr;
    ChooseCharset(job.charset, charset);
    if (!charset)
        return Usage("--charset none: a drawn font has characters, not codes; name a charset");
    std::optional<std::int32_t> id;
    ChooseId(job, id);
    JobResult result;
    interchange::notes &notes = result.notes;
    // Clearing the id also keeps the font id property out of the model further down.
    if (job.to == "xkr" && id) {
        notes.push_back("XKR fonts have no font id; --id is not used");
        id.reset();
    }
    // Without a folder each size would be returned under the same name, job.out.
    if (sizes.each.size() > 1 && !job.toFolder)
        return Usage("several sizes are written into a folder: name one last (DIR/)");
    if (job.toFolder && job.to != "gdos")
        return Usage("a folder of sizes holds GDOS fonts; --to xkr writes one file");
    // GDOS loads no XKR font: an ASSIGN.SYS naming one would serve nothing.
    if (job.assign && job.to != "gdos")
        return Usage("--assign lists GDOS fonts; --to xkr writes an XKR font");

    // The index counts from 0 here; ChooseIndex has already taken 1 off the number the user gave.
    options.face_index = job.index;
    if (job.first || job.last)
        notes.push_back("--first and --last are not used: a drawn font takes the codes 0 to 255 of its charset");
    // These outlive the try block because the files are named after it.
    std::vector<std::int32_t> familyPoints;
    std::string familyName, faceName;
    try {
        const auto face = interchange::open_outline_face(bytes, job.in, job.in, options);
        if (face->info().scalable && sizes.each.empty() && !sizes.cell)
            return Usage(job.in + " is an outline font: give --height PX or --points P");
        if (!face->info().scalable && sizes.cell)
            return Usage("--cell is for outline fonts; " + job.in + " is a bitmap font of its own sizes");
        // 0 marks a size that nobody asked for; it cannot be confused with a requested one, which
        // is at least 1.
        if (sizes.each.empty())
            sizes.points.push_back(0);
        const std::string name = interchange::face_name(face->info());
        // The cut matters for the font's own name, since CheckImport refuses a --title above the
        // limit.
        const std::u16string title = FromUtf8(job.title ? *job.title : name).substr(0, titleLimit);
        const auto nameBytes = NameBytesOfTitle(title);
        // The id comes from the font's name and not from --title, so a new title leaves it
        // unchanged, and all sizes of a family share it.
        if (!id && job.to != "xkr") {
            id = interchange::font_id_of_name(name);
            std::string note = "font id ";
            note += std::to_string(*id);
            notes.push_back(note + ", from the name \"" + name + "\"; --id sets another");
        }
        for (std::size_t i = 0; i < sizes.points.size(); ++i) {
            std::optional<interchange::raster_size> size;
            if (!sizes.each.empty())
                size = sizes.each[i];
            interchange::rasterised_font drawn;
            if (sizes.cell) {
                drawn = interchange::rasterise_into_cell(*face, *charset, sizes.cell->width, sizes.cell->height,
                                                         sizes.cell->top, job.in);
            } else {
                face->set_size(size);
                drawn = interchange::rasterise_font(*face, *charset, sizes.points[i], job.in);
            }
            interchange::bitmap_font &model = drawn.font;
            // A bitmap font's only strike: its pixel height at 72 dpi, a point a pixel.
            if (sizes.points[i] == 0 && !sizes.cell)
                model.point_size = 10 * std::max(face->info().strikes.front(), 1);
            if (!drawn.smaller.empty())
                notes.push_back(interchange::count_of(drawn.smaller.size(), "character", "characters") +
                                " drawn smaller to fit the cell: " + interchange::code_ranges(drawn.smaller));
            // The face and the charset are the same in each pass, so this is told once, not for
            // each size.
            if (i == 0 && !drawn.missing.empty())
                notes.push_back("the font has no glyph for " +
                                interchange::count_of(drawn.missing.size(), "code", "codes") + " of " +
                                std::string(charset->name) + ", left empty: " + interchange::code_ranges(drawn.missing));
            if (id)
                model.properties.push_back({"ATARI_GEM_FONT_ID", std::to_string(*id), false});
            // Kept apart from the common notes so that, in a folder, each can be prefixed with the
            // file name of its size.
            interchange::notes sizeNotes;
            JobFile file{job.out, {}};
            if (job.to == "xkr") {
                file.bytes = interchange::write_xkr(model, job.in, sizeNotes);
            } else {
                const interchange::gem_options gemOptions{OrderOf(job, model),
                                                          std::string(nameBytes.begin(), nameBytes.end())};
                file.bytes = interchange::to_gem(model, gemOptions, job.in, sizeNotes);
            }
            result.files.push_back(std::move(file));
            // The model holds tenths of a point, rounded here to whole points: 125 becomes 13 and
            // 124 becomes 12.
            const std::int32_t points = (model.point_size + 5) / 10;
            familyPoints.push_back(points);
            for (const std::string &note : sizeNotes)
                notes.push_back(job.toFolder ? interchange::gdos_file_name(name, points) + ": " + note : note);
        }
        // The file names are formed from the font's name, while the comparison with fonts in the
        // folder uses the name as the header bytes hold it, cut and converted.
        familyName = name;
        faceName = NameOfBytes(nameBytes);
    } catch (const interchange::font_error &error) {
        // The result built so far is dropped, so a failure at one size delivers none of the
        // others.
        return Refused(error.what());
    }
    if (job.toFolder) {
        FolderContents there;
        if (folder)
            if (JobResult read = folder(there); !read.ok())
                return read;
        std::vector<std::string> names;
        // The id has a value here: a folder is accepted for GDOS fonts only, and for these it was
        // given or derived from the name.
        if (JobResult named = FamilyNames(job.out, there, faceName, *id, familyPoints, familyName, names, notes);
            !named.ok())
            return named;
        // One name was made for each entry of familyPoints, which grew together with result.files,
        // so the indexes agree.
        for (std::size_t i = 0; i < names.size(); ++i)
            result.files[i].name = names[i];
    }
    if (job.to == "gdos")
        result.assign = AssignSnippet(result.files);
    return result;
}

}  // namespace tessor::jobs
