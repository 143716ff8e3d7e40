// tessor-cli import of fonts that a rasteriser draws (TrueType, OpenType,
// WOFF, WOFF2, PCF, OpenType bitmap): one GDOS or XKR font at one size, or a
// GDOS family, one file per point size, into a folder.
#include "Batch.h"
#include "ByteFiles.h"
#include "Checks.h"
#include "Command.h"
#include "Interchange.h"
#include "Layouts.h"
#include "Reasons.h"
#include "Title.h"

#include "file_system.h"
#include "gdos_collection.h"
#include "gem_convert.h"
#include "outline_import.h"
#include "outline_raster.h"
#include "safe_write.h"
#include "utf8.h"
#include "xkr_format.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>

namespace tessor::cli {

namespace {

// The GEM limit of the point field, which serves for pixel heights too.
constexpr long long maxSize = 767;

// The cell in pixels. All three values go to rasterise_into_cell, which draws the whole font to
// fit.
struct XkrCell {
    std::int32_t width = 0, height = 0;
    std::int32_t top = 0;  // the baseline row, as the template's block of the cell has it
};

// What ChooseSizes hands to ImportRasterised. When `each` is filled, `points` runs parallel to it,
// entry for entry. With a cell, or with no size asked for, both are empty here, and
// ImportRasterised adds a single 0 to `points` so that its loop runs once.
struct Sizes {
    std::vector<interchange::raster_size> each;  // empty: a bitmap font's only strike
    std::vector<std::int32_t> points;            // the GEM point size of each
    std::optional<XkrCell> cell;                 // the font drawn to fit an XKR cell instead
};

// The XKR cell --cell names, with its baseline from the template built into
// the program, or the status of the usage error told.
int ChooseCell(const ImportRequest &request, const Environment &env, Sizes &sizes)
{
    if (request.height || request.points)
        return UsageError(env, "--cell chooses the size itself; it excludes --height and --points", importUsage);
    if (request.to != "xkr")
        return UsageError(env, "--cell is for XKR fonts: give --to xkr", importUsage);
    // The option is compared as text with each kind's width and height, so only the exact spelling
    // matches: "8x16" does, "08x16" does not.
    const auto kind = std::find_if(xkrKinds.begin(), xkrKinds.end(), [&](const XkrKind &k) {
        return *request.cell == std::to_string(k.cellWidth) + "x" + std::to_string(k.cellHeight);
    });
    if (kind == xkrKinds.end())
        return UsageError(env, "--cell takes an XKR cell: 6x6, 8x8 or 8x16", importUsage);
    sizes.cell = XkrCell{kind->cellWidth, kind->cellHeight, TemplateBlockTop(BuiltInTemplate(), *kind)};
    return exitDone;
}

// The sizes the options ask for, or the status of the usage error told.
int ChooseSizes(const ImportRequest &request, const Environment &env, Sizes &sizes)
{
    // A cell fixes the size by itself, so the rest of this function is skipped and `each` and
    // `points` stay empty.
    if (request.cell)
        return ChooseCell(request, env, sizes);
    if (request.height && request.points)
        return UsageError(env, "--height and --points exclude each other", importUsage);
    // At the default of 72 dpi one point is one pixel, so --height and --points then mean the same
    // number.
    std::pair<int, int> dpi{72, 72};
    if (request.dpi) {
        const auto value = interchange::parse_dpi(*request.dpi);
        if (!value)
            return UsageError(env, dpiUsage, importUsage);
        dpi = {value->horizontal, value->vertical};
    }
    if (request.height) {
        const auto px = WholeNumber(*request.height, 1);
        if (!px || *px > maxSize)
            return UsageError(env, "--height takes pixels from 1 to 767", importUsage);
        interchange::raster_size size;
        size.pixels = static_cast<int>(*px);
        size.dpi_x = dpi.first;
        size.dpi_y = dpi.second;
        sizes.each.push_back(size);
        // The nearest whole point at the resolution (72 dpi: a point a pixel),
        // which the header's point field must hold.
        const long long points = (*px * 72 + dpi.second / 2) / dpi.second;
        // The division above rounds: 20 pixels at 96 dpi give (1440 + 48) / 96 = 15 points. Either
        // end of the range can be missed although the height was valid: 1 pixel at 300 dpi gives 0
        // points, and 767 pixels at 36 dpi give 1534.
        if (points < 1 || points > maxSize)
            return UsageError(env, std::to_string(*px) + " pixels at " + std::to_string(dpi.second) +
                                       " dpi down are " + std::to_string(points) +
                                       " points; a GDOS font's point size is 1 to 767",
                              importUsage);
        sizes.points.push_back(static_cast<std::int32_t>(points));
        return exitDone;
    }
    // Success with no size at all suits a bitmap font, which brings its own. ImportRasterised
    // refuses it for an outline font, once the opened face shows which kind it is.
    if (!request.points)
        return exitDone;
    std::set<long long> seen;
    const std::string &list = *request.points;
    // The test is <= so that an empty item after a last comma is checked too. For "8,10" the items
    // start at 0 and 2, and `at` then becomes 5, past the size of 4. For "8,10," it becomes 5,
    // equal to the size, and the empty rest gets its turn.
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        const auto p = WholeNumber(list.substr(at, comma - at), 1);
        if (!p || *p > maxSize)
            return UsageError(env, "--points takes point sizes from 1 to 767, separated by commas (8,10,12)",
                              importUsage);
        // Two equal sizes would get the same file name in the family.
        if (!seen.insert(*p).second) {
            std::string problem = "--points names ";
            problem += std::to_string(*p);
            return UsageError(env, problem + " twice", importUsage);
        }
        // The em in pixels is bounded as --height is, which bounds the
        // rasteriser's bitmaps too.
        const long long em = (*p * std::max(dpi.first, dpi.second) + 36) / 72;
        // The larger of the two resolutions counts, rounded to the nearest pixel: 12 points at 100
        // dpi are (1200 + 36) / 72 = 17 pixels, while 600 points at 96 dpi are 800 and refused.
        if (em > maxSize)
            return UsageError(env, std::to_string(*p) + " points at " + std::to_string(dpi.first) + "x" +
                                       std::to_string(dpi.second) + " dpi are " + std::to_string(em) +
                                       " pixels; a GDOS font is drawn at most 767 pixels high",
                              importUsage);
        interchange::raster_size size;
        size.points = static_cast<int>(*p);
        size.dpi_x = dpi.first;
        size.dpi_y = dpi.second;
        // Both lists grow together; the drawing loop uses one index for the two.
        sizes.each.push_back(size);
        sizes.points.push_back(static_cast<std::int32_t>(*p));
        at = comma + 1;
    }
    return exitDone;
}

// Sets only what the request names; without --hinting or --threshold the values already in
// `options` stand. Returns 0 or the status of the usage error told.
int ChooseRaster(const ImportRequest &request, const Environment &env, interchange::raster_options &options)
{
    if (request.hinting) {
        static const std::pair<const char *, interchange::hinting> names[] = {
            {"none", interchange::hinting::none}, {"light", interchange::hinting::light},
            {"full", interchange::hinting::full}};
        const auto it = std::find_if(std::begin(names), std::end(names),
                                     [&](const auto &n) { return *request.hinting == n.first; });
        if (it == std::end(names))
            return UsageError(env, "--hinting takes none, light or full", importUsage);
        options.hint = it->second;
    }
    if (request.threshold) {
        const auto n = WholeNumber(*request.threshold, 1);
        if (!n || *n > 255)
            return UsageError(env, "--threshold takes a coverage from 1 to 255", importUsage);
        options.threshold = static_cast<int>(*n);
    }
    return exitDone;
}

// The ASSIGN.SYS that makes GDOS load `files`, written as `assign` writes one.
std::string AssignSnippet(const std::vector<std::string> &files)
{
    // The path is fixed, wherever the fonts were written, so `files` must hold bare names without
    // a folder. All of them go to the one screen device.
    interchange::assign_sys assign;
    assign.path = "C:\\GEMSYS\\";
    assign.devices.push_back(interchange::screen_device());
    for (const std::string &file : files)
        assign.devices.back().fonts.push_back({file, 0});
    return interchange::assign_text(assign);
}

// `folder` must not be empty, since its last character is read. A separator is added only where
// none is there: "FONTS" and "FONTS/" both give "FONTS/A.FNT".
std::string InFolder(const std::string &folder, const std::string &name)
{
    const bool slash = folder.back() == '/' || folder.back() == '\\';
    return folder + (slash ? "" : "/") + name;
}

// The header's name as the collection reads it, each byte a Latin-1 character.
std::string NameOfBytes(const std::array<std::uint8_t, titleLimit> &bytes)
{
    std::string name;
    // The name ends at the first zero byte, or after titleLimit bytes when there is none.
    for (const std::uint8_t b : bytes) {
        if (b == 0)
            break;
        gem::append_utf8(name, b);
    }
    return name;
}

// The 8.3 names of the family's sizes in `folder`, each with the stem of
// gdos_file_name or, when a file of that name holds another face or id, a
// stem made free by a digit in place of its last letter: a family never
// replaces another's files, only an earlier import of itself. 0, or the
// status of the message told.
int FamilyNames(const std::string &folder, const std::string &face, std::int32_t id,
                const std::vector<std::int32_t> &points, const std::string &fontName, std::vector<std::string> &names,
                interchange::notes &notes, const Environment &env)
{
    // The folder is read once, before any name is tried. Every try below is compared with this
    // list, so the folder must already exist.
    interchange::collection there;
    if (const int err = interchange::read_folder(folder, LoadFailureReason, there)) {
        Say(env.err, folder + ": " + gem::error_text(err));
        return exitIoError;
    }
    // The file of that name in any case, unless it holds this very face.
    const auto taken = [&](const std::string &file) -> const interchange::collection_file * {
        for (const interchange::collection_file &f : there.files)
            if (interchange::same_file_name(f.name, file)) {
                // The file counts as the family's own only if it was read without failure and its
                // first face has both the same id and the same face name. Null then means that the
                // name may be used and the file replaced.
                const bool same = f.failure.empty() && !f.faces.empty() && f.faces.front().id == id &&
                                  interchange::face_of(f.faces.front().name) == interchange::face_of(face);
                return same ? nullptr : &f;
            }
        std::error_code ec;
        // A file on disk that the list lacks is added to it, so that there is an entry to point
        // at. Adding may move the vector's elements and end earlier pointers; that is why the loop
        // below asks no more once it has a clash, and keeps `first` as a copy.
        if (std::filesystem::exists(gem::path_from_utf8(InFolder(folder, file)), ec))
            return &there.files.emplace_back(interchange::collection_file{file, {}, false, "not a GEM font", {}, {}, {}});
        return nullptr;
    };
    // Round 0 tries the plain names; rounds 1 to 34 put one of these marks into them, digits first
    // and then letters.
    const std::string marks = "23456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::optional<interchange::collection_file> first;
    for (std::size_t k = 0; k <= marks.size(); ++k) {
        std::vector<std::string> files;
        const interchange::collection_file *clash = nullptr;
        // One clash rejects the round for the whole family, so all its sizes carry the same mark.
        for (const std::int32_t p : points) {
            // The place of the mark is counted from the end: 4 characters of ".FNT", the digits of
            // the size, at least two, and 1 more. In "ABCDEF08.FNT" that is 12 - 5 - 2 = 5, the F;
            // in "ABCDE100.FNT" it is 12 - 5 - 3 = 4, the E.
            std::string file = interchange::gdos_file_name(fontName, p);
            // The stem's last letter, before the point size and ".FNT".
            if (k > 0)
                file[file.size() - 5 - std::max<std::size_t>(std::to_string(p).size(), 2)] = marks[k - 1];
            if (!clash)
                clash = taken(file);
            files.push_back(file);
        }
        // Keeps the clash of the plain names, which the note names later, and not those of the
        // marked ones.
        if (!first && clash)
            first = *clash;
        if (clash)
            continue;
        // `first` is set whenever k is above 0, because a round without a clash returns.
        if (k > 0) {
            const std::string holds = first->failure.empty() && !first->faces.empty()
                                          ? "\"" + first->faces.front().name + "\", id " +
                                                std::to_string(first->faces.front().id)
                                          : "no GEM font";
            notes.push_back(first->name + " holds " + holds + " and is kept; this family is written as " +
                            files.front() + (files.size() > 1 ? " and the like" : ""));
        }
        // `names` is filled only once a whole round is free, in the order of `points`, which the
        // caller relies on to pair names with outputs.
        for (const std::string &file : files)
            names.push_back(InFolder(folder, file));
        return exitDone;
    }
    Say(env.err, folder + ": every name of " + interchange::gdos_file_name(fontName, points.front()) +
                     "'s pattern holds another font; nothing written");
    return exitRefused;
}

}  // namespace

// Works in stages: the options are checked, every size is drawn and converted in memory, then the
// names are settled, and only then are files written. A bad option or a font that fails at its
// last size therefore leaves no folder and no file behind. Returns 0 or the status of the message
// told.
int ImportRasterised(const ImportRequest &request, std::span<const std::uint8_t> bytes, const Environment &env)
{
    const bool toFolder = IsFolderName(request.out);
    Sizes sizes;
    if (const int status = ChooseSizes(request, env, sizes))
        return status;
    interchange::raster_options options;
    if (const int status = ChooseRaster(request, env, options))
        return status;
    const interchange::charset *charset = nullptr;
    if (const int status = ChooseCharset(request.charset, importUsage, env, charset))
        return status;
    if (!charset)
        return UsageError(env, "--charset none: a drawn font has characters, not codes; name a charset", importUsage);
    std::optional<std::int32_t> id;
    if (const int status = ChooseId(request, env, id))
        return status;
    interchange::notes notes;
    // The id must be cleared as well as noted, or the loop below would still add it to the model
    // as a property.
    if (request.to == "xkr" && id) {
        notes.push_back("XKR fonts have no font id; --id is not used");
        id.reset();
    }
    // From here on, an import to a single file has exactly one size, which lets the code below use
    // names.front() and outputs.front().
    if (sizes.each.size() > 1 && !toFolder)
        return UsageError(env, "several sizes are written into a folder: name one last (DIR/)", importUsage);
    if (toFolder && request.to != "gdos")
        return UsageError(env, "a folder of sizes holds GDOS fonts; --to xkr writes one file", importUsage);

    options.face_index = request.index;
    if (request.first || request.last)
        notes.push_back("--first and --last are not used: a drawn font takes the codes 0 to 255 of its charset");
    std::vector<std::vector<std::uint8_t>> outputs;
    std::vector<std::string> names;
    std::vector<std::int32_t> familyPoints;
    std::string familyName, faceName;
    // A font_error from opening, drawing or converting ends the import here, before the folder is
    // made.
    try {
        const auto face = interchange::open_outline_face(bytes, request.in, request.in, options);
        // Only the opened face tells whether it is an outline or a bitmap font, so these two
        // checks cannot stand with the other options.
        if (face->info().scalable && sizes.each.empty() && !sizes.cell)
            return UsageError(env, request.in + " is an outline font: give --height PX or --points P", importUsage);
        if (!face->info().scalable && sizes.cell)
            return UsageError(env, "--cell is for outline fonts; " + request.in + " is a bitmap font of its own sizes",
                              importUsage);
        // The 0 makes the loop run once for a cell or for a bitmap font's own strike. `each` stays
        // empty, so no size is looked up in it.
        if (sizes.each.empty())
            sizes.points.push_back(0);
        // The font's own name gives the id and the file names; --title changes only the name in
        // the header. Importing one font under two titles thus keeps the id, unless --id sets
        // another.
        const std::string name = interchange::face_name(face->info());
        const std::u16string title = FromUtf8(request.title ? *request.title : name).substr(0, titleLimit);
        const auto nameBytes = NameBytesOfTitle(title);
        // A GDOS font has an id from here on, given or derived, which the folder branch below
        // depends on.
        if (!id && request.to != "xkr") {
            id = interchange::font_id_of_name(name);
            std::string note = "font id ";
            note += std::to_string(*id);
            notes.push_back(note + ", from the name \"" + name + "\"; --id sets another");
        }
        // Each round adds one entry to `outputs` and one to `familyPoints`, so both stay in the
        // order of the sizes.
        for (std::size_t i = 0; i < sizes.points.size(); ++i) {
            std::optional<interchange::raster_size> size;
            if (!sizes.each.empty())
                size = sizes.each[i];
            interchange::rasterised_font drawn;
            if (sizes.cell) {
                drawn = interchange::rasterise_into_cell(*face, *charset, sizes.cell->width, sizes.cell->height,
                                                         sizes.cell->top, request.in);
            } else {
                // The size must be set on the face before each drawing, as all sizes share the one
                // face. For a bitmap font `size` is empty.
                face->set_size(size);
                drawn = interchange::rasterise_font(*face, *charset, sizes.points[i], request.in);
            }
            interchange::bitmap_font &model = drawn.font;
            // A bitmap font's only strike: its pixel height at 72 dpi, a point a pixel.
            if (sizes.points[i] == 0 && !sizes.cell)
                model.point_size = 10 * std::max(face->info().strikes.front(), 1);
            if (!drawn.smaller.empty())
                notes.push_back(interchange::count_of(drawn.smaller.size(), "character", "characters") +
                                " drawn smaller to fit the cell: " + interchange::code_ranges(drawn.smaller));
            // Told for the first size only, or a family would repeat the same list for each of its
            // files.
            if (i == 0 && !drawn.missing.empty())
                notes.push_back("the font has no glyph for " +
                                interchange::count_of(drawn.missing.size(), "code", "codes") + " of " +
                                std::string(charset->name) + ", left empty: " + interchange::code_ranges(drawn.missing));
            // to_gem gets the id only through this property; the options passed to it hold just
            // the byte order and the name.
            if (id)
                model.properties.push_back({"ATARI_GEM_FONT_ID", std::to_string(*id), false});
            interchange::notes sizeNotes;
            if (request.to == "xkr") {
                outputs.push_back(interchange::write_xkr(model, request.in, sizeNotes));
            } else {
                // All titleLimit bytes are passed on, including any zeros after the name.
                const interchange::gem_options gemOptions{OrderOf(request, model),
                                                          std::string(nameBytes.begin(), nameBytes.end())};
                outputs.push_back(interchange::to_gem(model, gemOptions, request.in, sizeNotes));
            }
            // point_size counts tenths of a point and is rounded here: 160 gives 16, and 105 gives
            // (105 + 5) / 10 = 11. The result goes into the file name.
            const std::int32_t points = (model.point_size + 5) / 10;
            familyPoints.push_back(points);
            // For a folder, `names` stays empty until FamilyNames fills it.
            if (!toFolder)
                names.push_back(request.out);
            for (const std::string &note : sizeNotes)
                notes.push_back(toFolder ? interchange::gdos_file_name(name, points) + ": " + note : note);
        }
        // Both names are needed after the try block, where its locals are gone.
        familyName = name;
        faceName = NameOfBytes(nameBytes);
    } catch (const interchange::font_error &error) {
        Say(env.err, error.what());
        return exitRefused;
    }
    if (toFolder) {
        // The folder must exist before FamilyNames reads it.
        if (const int status = MakeFolder(request.out, env))
            return status;
        // `id` holds a value here: a folder is accepted only with --to gdos, and that path has set
        // one.
        if (const int status = FamilyNames(request.out, faceName, *id, familyPoints, familyName, names, notes, env))
            return status;
    }
    // The files are checked this late because a family's names are known only now.
    CommandFiles files;
    files.inputs = {request.in};
    files.outputs = names;
    if (const int status = CheckFiles(files, env))
        return status;
    // The notes wait until the checks have passed, so an import refused earlier shows just its
    // error.
    for (const std::string &note : notes)
        Say(env.err, "note: " + note);
    // The file only joins the caller's batch here; it is written when the caller commits.
    if (!toFolder && request.batch) {
        // One of several imports, written together when they all are made.
        if (const int err = request.batch->add(names.front(), outputs.front())) {
            Say(env.err, names.front() + ": " + FailureText(IoErrorFromErrno(err)));
            return exitIoError;
        }
    } else if (!toFolder) {
        if (const int status = WriteOutput(names.front(), outputs.front(), env))
            return status;
    }
    // The family is written whole or not at all: every file to its
    // temporary file first, then all renamed.
    gem::safe_write_batch batch;
    // For a single file nothing is added, so the batch stays empty and the report loop below has
    // no results to go through.
    for (std::size_t i = 0; toFolder && i < outputs.size(); ++i)
        if (const int err = batch.add(names[i], outputs[i])) {
            Say(env.err, names[i] + ": " + FailureText(IoErrorFromErrno(err)) + "; nothing written");
            return exitIoError;
        }
    const std::vector<int> results = batch.commit(true);
    int status = exitDone;
    // With --assign, standard output holds the ASSIGN.SYS alone.
    std::FILE *report = request.assign ? env.err : env.out;
    // The results come in the order the files were added, so index i names the same file in
    // `names`. A value other than 0 is an errno; the loop goes on after one, so that each file's
    // outcome is told.
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (results[i]) {
            Say(env.err, names[i] + ": " + FailureText(IoErrorFromErrno(results[i])));
            status = exitIoError;
        } else {
            std::fprintf(report, "wrote %s\n", names[i].c_str());
        }
    }
    // No ASSIGN.SYS is printed if a file failed, since it would name a font that was not written.
    if (status != exitDone)
        return status;
    if (request.assign) {
        std::vector<std::string> fileNames;
        // Cuts each path after its last slash or backslash: "FONTS/ABCDEF10.FNT" becomes
        // "ABCDEF10.FNT". A path without either is taken whole.
        for (const std::string &name : names)
            fileNames.push_back(name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1));
        const std::string text = AssignSnippet(fileNames);
        std::fwrite(text.data(), 1, text.size(), env.out);
    }
    std::fflush(env.out);
    return exitDone;
}

}  // namespace tessor::cli
