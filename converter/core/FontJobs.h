// Font export and import as jobs of bytes in and bytes out: every option
// check, conversion, note and message of the converter's export and import,
// with no file system. tessor-cli reads the files, hands over their bytes
// and writes what comes back; the browser page hands over the bytes it holds.
#pragma once

#include "bitmap_font.h"
#include "charset.h"
#include "gdos_collection.h"
#include "gem_loader.h"
#include "gem_limits.h"
#include "gem_sections.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessor {

// How a job ended, as tessor-cli's exit statuses.
enum JobStatus : int {
    jobDone = 0,
    jobRefused = 1,  // the content of the input was refused
    jobUsage = 2,    // an option or the call was wrong
    jobIoError = 3,  // a folder could not be read (only a FolderReader says so)
};

// A file a job made: the output's name as given, or for a family of sizes
// its 8.3 name alone.
struct JobFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

struct JobResult {
    int status = jobDone;
    std::string message;  // on failure: what is wrong, as tessor-cli says it after "tessor-cli: "
    bool usage = false;   // the message is about the call: the command's usage line follows it
    std::vector<std::string> warnings;  // the GEM loader's warning lines, whole, each ending in a line feed
    interchange::notes notes;           // the texts of the "note: " lines, in order; told only on success
    std::vector<JobFile> files;
    std::string assign;  // for GDOS fonts made: the ASSIGN.SYS text that loads the files
    bool ok() const { return status == jobDone; }
};

struct ExportJob {
    std::string font;                     // the font's path or name: for messages and notes
    std::span<const std::uint8_t> bytes;  // a GEM font of either order, plain or compressed, or an XKR font
    std::string out;                      // the output's name; its extension tells the format when `format` is empty
    std::string format;                   // "bdf", "psf", "fnt", "fon", "otb", "ttf", "woff2", or empty
    std::string charset = "atarist";      // which character each code is
    std::optional<std::string> family{};  // the family name of the font written, in UTF-8, else the GEM font's
    std::int64_t time = 0;                // when an OTB, TTF or WOFF2 file was made: seconds since 1970
    std::span<const std::uint8_t> xkrTemplate{};  // the template that shows an XKR font; empty: the built-in one
    std::string program = "tessor-cli";           // the name the loader's warnings start with
};

struct ImportJob {
    std::string in;                       // the input's path or name: for messages, and the name of a font without one
    std::span<const std::uint8_t> bytes;  // BDF, PSF, .FNT, .FON, or a font FreeType draws; gzipped or not
    std::string out;                      // the output's name, or the folder's for a family
    bool toFolder = false;                // a family of sizes, each named 8.3 in `out`
    std::string to = "gdos";              // "gdos" or "xkr"
    bool intel = false;     // a GDOS font in Intel order
    bool motorola = false;  // a GDOS font in Motorola order; without either, as ATARI_GEM_FLAGS says, else Intel
    std::optional<std::string> title;        // UTF-8; replaces the font's name
    std::string charset = "atarist";         // the codes the characters are placed on
    std::optional<std::string> first, last;  // the range of codes taken, as given
    std::size_t index = 0;                   // which font of a file of several, from 0
    // For a font that FreeType draws: the options' texts as given.
    std::optional<std::string> height, points, dpi, hinting, threshold;
    std::optional<std::string> cell;  // an XKR cell, "8x16": the font drawn to fit it
    std::optional<std::string> id;    // the font id of every GDOS font written, as given
    bool assign = false;              // the ASSIGN.SYS lines are asked for
};

// What a folder that takes a family holds already.
struct FolderContents {
    interchange::collection fonts;  // its GEM fonts, as interchange::read_folder reads them
    // Whether a file of that name, not among `fonts`, is there; may be empty.
    std::function<bool(const std::string &name)> holds{};
};

// Gives what the folder holds (after making it, for a command line), or a
// failure to tell: a result whose status is not jobDone.
using FolderReader = std::function<JobResult(FolderContents &)>;

// Inputs larger than this cannot be a font within the image limit: a BDF
// file spends at most a few text bytes on each bitmap byte.
inline constexpr std::uint64_t maxImportBytes = 4 * gem::MAX_IMAGE_BYTES;

// What a --dpi value must be, for every command that takes one.
inline constexpr const char *dpiUsage = "--dpi takes dots per inch from 1 to 9999, as 90 or 90x45 (across x down)";

// The checks of an export's options: the family name, the format (which a
// folder of several fonts needs named) and the charset. Done or a usage failure.
JobResult CheckExport(const ExportJob &job, bool intoFolder = false);
// The check of --name alone.
JobResult CheckFamilyName(const std::optional<std::string> &family);
// The font to one file, job.out.
JobResult ExportFont(const ExportJob &job);

// --byte-order TEXT ("intel" or "motorola") into the job's order, and
// --index N (from 1) into job.index (from 0); else a usage failure.
JobResult ChooseByteOrder(const std::string &text, ImportJob &job);
JobResult ChooseIndex(const std::string &text, ImportJob &job);

// The checks made before an import reads its input: --to, the byte order,
// the charset, --first and --last, the title, the id.
JobResult CheckImport(const ImportJob &job);
// The input to one file, job.out, or to a family of sizes for the folder
// job.out, named beside what `folder` says the folder holds (nothing when
// it is not given).
JobResult ImportFont(const ImportJob &job, const FolderReader &folder = {});

// Whether `bytes` are an XKR font: one of the three sizes, ending in CR LF.
bool IsXkrFont(std::span<const std::uint8_t> bytes);

// Loads `bytes` as a GEM font, or an XKR font as the GEM font that the
// converter's view command shows it as: the block of its size of
// `xkrTemplate` (empty: the built-in one), then its bitmap. With a budget,
// a GEM font's bytes are taken from it first. 0, or the loader's error
// (EINVAL: no font; EFBIG, ENOMEM: too large).
int LoadGemOrXkr(std::span<const std::uint8_t> bytes, const std::string &name,
                 std::span<const std::uint8_t> xkrTemplate, const gem::warning_sink &warnings,
                 gem::loaded_font &font, gem::memory_budget *budget = nullptr);

// The charset --charset NAME names (nullptr for "none"); a usage failure
// naming every charset for an unknown name.
JobResult ChooseCharset(const std::string &name, const interchange::charset *&set);

// A font's name from its file's name: the last part of the path without
// its extension (and without .gz before that), in UTF-8.
std::string FontNameOfFile(const std::string &path);

// The further sections chained behind the first in a GEM font file, whose
// bytes `font` was loaded from (none for an empty file: an XKR font).
// Throws interchange::font_error when they would take too much memory.
std::vector<interchange::gem_section> FurtherSections(std::span<const std::uint8_t> gemFile,
                                                      const gem::loaded_font &font, const std::string &path,
                                                      interchange::notes &notes, gem::memory_budget *budget = nullptr);

// Why a GEM font could not be loaded from a file of `size` bytes (when
// known), for the loader's EINVAL, EFBIG and ENOMEM; else the system's text.
std::string LoadFailureText(int err, std::optional<std::uint64_t> size);

// A whole number of at least `least` in `text`, or nothing.
std::optional<long long> WholeNumber(const std::string &text, long long least);

// The template font file built into the program, used when none is found.
std::span<const std::uint8_t> BuiltInTemplate();

}  // namespace tessor
