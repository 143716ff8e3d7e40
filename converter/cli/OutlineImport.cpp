// tessor-cli import of fonts that a rasteriser draws (TrueType, OpenType,
// WOFF, WOFF2, PCF, OpenType bitmap): one GDOS or XKR font at one size, or a
// GDOS family, one file per point size, into a folder.
#include "Batch.h"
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
#include "xkr_format.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>

namespace tessor::cli {

namespace {

// The GEM limit of the point field, which serves for pixel heights too.
constexpr long long maxSize = 767;

struct XkrCell {
    std::int32_t width = 0, height = 0;
    std::int32_t top = 0;  // the baseline row, as the template's block of the cell has it
};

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
    if (request.cell)
        return ChooseCell(request, env, sizes);
    if (request.height && request.points)
        return UsageError(env, "--height and --points exclude each other", importUsage);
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
        if (points < 1 || points > maxSize)
            return UsageError(env, std::to_string(*px) + " pixels at " + std::to_string(dpi.second) +
                                       " dpi down are " + std::to_string(points) +
                                       " points; a GDOS font's point size is 1 to 767",
                              importUsage);
        sizes.points.push_back(static_cast<std::int32_t>(points));
        return exitDone;
    }
    if (!request.points)
        return exitDone;
    std::set<long long> seen;
    const std::string &list = *request.points;
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        const auto p = WholeNumber(list.substr(at, comma - at), 1);
        if (!p || *p > maxSize)
            return UsageError(env, "--points takes point sizes from 1 to 767, separated by commas (8,10,12)",
                              importUsage);
        if (!seen.insert(*p).second) {
            std::string problem = "--points names ";
            problem += std::to_string(*p);
            return UsageError(env, problem + " twice", importUsage);
        }
        // The em in pixels is bounded as --height is, which bounds the
        // rasteriser's bitmaps too.
        const long long em = (*p * std::max(dpi.first, dpi.second) + 36) / 72;
        if (em > maxSize)
            return UsageError(env, std::to_string(*p) + " points at " + std::to_string(dpi.first) + "x" +
                                       std::to_string(dpi.second) + " dpi are " + std::to_string(em) +
                                       " pixels; a GDOS font is drawn at most 767 pixels high",
                              importUsage);
        interchange::raster_size size;
        size.points = static_cast<int>(*p);
        size.dpi_x = dpi.first;
        size.dpi_y = dpi.second;
        sizes.each.push_back(size);
        sizes.points.push_back(static_cast<std::int32_t>(*p));
        at = comma + 1;
    }
    return exitDone;
}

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

// The ASSIGN.SYS lines that make GDOS load `files`, to paste into the file.
std::string AssignSnippet(const std::vector<std::string> &files)
{
    std::string text = "PATH=C:\\GEMSYS\\\n01p SCREEN.SYS\n";
    for (const std::string &file : files)
        text += file + "\n";
    return text;
}

std::string InFolder(const std::string &folder, const std::string &name)
{
    const bool slash = folder.back() == '/' || folder.back() == '\\';
    return folder + (slash ? "" : "/") + name;
}

}  // namespace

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
    if (request.to == "xkr" && id) {
        notes.push_back("XKR fonts have no font id; --id is not used");
        id.reset();
    }
    if (sizes.each.size() > 1 && !toFolder)
        return UsageError(env, "several sizes are written into a folder: name one last (DIR/)", importUsage);
    if (toFolder && request.to != "gdos")
        return UsageError(env, "a folder of sizes holds GDOS fonts; --to xkr writes one file", importUsage);
    if (toFolder) {
        std::error_code ec;
        if (!std::filesystem::is_directory(gem::path_from_utf8(request.out), ec)) {
            Say(env.err, request.out + ": " + gem::error_text(ENOENT));
            return exitIoError;
        }
    }

    options.face_index = request.index;
    if (request.first || request.last)
        notes.push_back("--first and --last are not used: a drawn font takes the codes 0 to 255 of its charset");
    std::vector<std::vector<std::uint8_t>> outputs;
    std::vector<std::string> names;
    try {
        const auto face = interchange::open_outline_face(bytes, request.in, request.in, options);
        if (face->info().scalable && sizes.each.empty() && !sizes.cell)
            return UsageError(env, request.in + " is an outline font: give --height PX or --points P", importUsage);
        if (!face->info().scalable && sizes.cell)
            return UsageError(env, "--cell is for outline fonts; " + request.in + " is a bitmap font of its own sizes",
                              importUsage);
        if (sizes.each.empty())
            sizes.points.push_back(0);
        const std::string name = interchange::face_name(face->info());
        const std::u16string title = FromUtf8(request.title ? *request.title : name).substr(0, titleLimit);
        const auto nameBytes = NameBytesOfTitle(title);
        if (!id && request.to != "xkr") {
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
                                                         sizes.cell->top, request.in);
            } else {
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
            if (i == 0 && !drawn.missing.empty())
                notes.push_back("the font has no glyph for " +
                                interchange::count_of(drawn.missing.size(), "code", "codes") + " of " +
                                std::string(charset->name) + ", left empty: " + interchange::code_ranges(drawn.missing));
            if (id)
                model.properties.push_back({"ATARI_GEM_FONT_ID", std::to_string(*id), false});
            interchange::notes sizeNotes;
            if (request.to == "xkr") {
                outputs.push_back(interchange::write_xkr(model, request.in, sizeNotes));
            } else {
                const interchange::gem_options gemOptions{OrderOf(request, model),
                                                          std::string(nameBytes.begin(), nameBytes.end())};
                outputs.push_back(interchange::to_gem(model, gemOptions, request.in, sizeNotes));
            }
            const std::int32_t points = (model.point_size + 5) / 10;
            names.push_back(toFolder ? InFolder(request.out, interchange::gdos_file_name(name, points)) : request.out);
            for (const std::string &note : sizeNotes)
                notes.push_back(toFolder ? names.back() + ": " + note : note);
        }
    } catch (const interchange::font_error &error) {
        Say(env.err, error.what());
        return exitRefused;
    }
    CommandFiles files;
    files.inputs = {request.in};
    files.outputs = names;
    if (const int status = CheckFiles(files, env))
        return status;
    for (const std::string &note : notes)
        Say(env.err, "note: " + note);
    // When a file of the family cannot be written, the new files written
    // before it go again (a file that was replaced cannot come back).
    std::vector<bool> isNew;
    for (const std::string &name : names) {
        std::error_code ec;
        isNew.push_back(!std::filesystem::exists(gem::path_from_utf8(name), ec));
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (const int status = WriteOutput(names[i], outputs[i], env)) {
            for (std::size_t j = 0; j < i; ++j) {
                std::error_code ec;
                if (isNew[j])
                    std::filesystem::remove(gem::path_from_utf8(names[j]), ec);
            }
            return status;
        }
    }
    if (toFolder)
        for (const std::string &name : names)
            std::fprintf(env.out, "wrote %s\n", name.c_str());
    if (request.assign) {
        std::vector<std::string> fileNames;
        for (const std::string &name : names)
            fileNames.push_back(name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1));
        std::fputs(AssignSnippet(fileNames).c_str(), env.out);
    }
    std::fflush(env.out);
    return exitDone;
}

}  // namespace tessor::cli
