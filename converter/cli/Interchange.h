// tessor-cli export and import: GEM and XKR fonts to BDF, PSF and Windows
// (.FNT, .FON) files, and such fonts to GDOS and XKR fonts.
#pragma once

#include "Cli.h"

#include "charset.h"
#include "gem_sections.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace gem {
class safe_write_batch;
}

namespace tessor::cli {

inline constexpr const char *exportUsage =
    "tessor-cli export FONT OUT.bdf|OUT.psf|OUT.fnt|OUT.fon|OUT.otb|OUT.ttf|OUT.woff2 "
    "[--format bdf|psf|fnt|fon|otb|ttf|woff2] [--charset NAME] [--name FAMILY]\n"
    "       tessor-cli export FONT... DIR/ --format bdf|psf|fnt|fon|otb|ttf|woff2 [--charset NAME]";
inline constexpr const char *importUsage =
    "tessor-cli import IN OUT.fnt [--to gdos|xkr] [--byte-order intel|motorola] [--title TEXT] [--charset NAME] "
    "[--id N] [--first N] [--last M] [--index N]\n"
    "       tessor-cli import IN... DIR/ [options as above]\n"
    "       tessor-cli import FONT.ttf|.ttc|.otf|.otc|.woff|.woff2|.pcf[.gz]|.otb OUT.fnt|DIR/ [--height PX | --points "
    "P[,P...]] [--dpi H[xV]] [--assign] [--hinting none|light|full] [--threshold N] [options above]\n"
    "       tessor-cli import FONT.ttf OUT.fnt --to xkr --cell 6x6|8x8|8x16 [options above]";

struct ExportRequest {
    std::string font;    // a GEM font of either order, plain or compressed, or an XKR font
    std::string out;
    std::string format;  // "bdf", "psf", "fnt", "fon", "otb", "ttf", "woff2", or empty: from OUT's extension
    std::string charset = "atarist";  // which character each code is
    bool notesNameTheFont = false;    // "note: FONT: ...", when one call exports several fonts
    gem::safe_write_batch *batch = nullptr;  // when set, OUT joins it and is written when it commits
    std::optional<std::string> name;  // the family name of the font written, in UTF-8, else the GEM font's
};

struct ImportRequest {
    std::string in;  // a BDF, PSF 1 or 2, .FNT or .FON file, told by its content
    std::string out;
    std::string to = "gdos";  // "gdos" or "xkr"
    bool intel = false;       // a GDOS font in Intel order
    bool motorola = false;    // a GDOS font in Motorola order; without either, as ATARI_GEM_FLAGS says, else Intel
    std::optional<std::string> title;  // UTF-8; replaces the font's name
    std::string charset = "atarist";   // the codes the characters are placed on
    std::optional<std::string> first, last;  // the range of codes taken
    std::size_t index = 0;             // which font of a file of several, from 0
    bool notesNameTheFont = false;     // "note: IN: ...", when one call imports several fonts
    gem::safe_write_batch *batch = nullptr;  // when set, OUT joins it and is written when it commits
    // For a font that a rasteriser draws (TrueType, OpenType, WOFF, PCF):
    // the options' texts as given, checked by the import.
    std::optional<std::string> height, points, dpi, hinting, threshold;
    std::optional<std::string> cell;  // an XKR cell, "8x16": the font drawn to fit it
    std::optional<std::string> id;    // the font id of every GDOS font written, as given
    bool assign = false;  // print ASSIGN.SYS lines for the files written
};

// The charset that --charset NAME names (nullptr for "none"), for every
// command and format that takes the option. Returns 0, or the status of the
// usage error it reported for an unknown name.
int ChooseCharset(const std::string &name, const char *usage, const Environment &env,
                  const interchange::charset *&set);

// A font's name from its file's name: the last part of the path without
// its extension (and without .gz before that), in UTF-8.
std::string FontNameOfFile(const std::string &path);

// The further sections chained behind the first in a GEM font file, whose
// bytes LoadFont gave and `font` is the first section of (none when LoadFont
// gave none: an XKR font). They are taken from `budget`, the one the font
// was loaded from. Throws interchange::font_error when they would take too
// much memory.
std::vector<interchange::gem_section> FurtherSections(const std::vector<std::uint8_t> &gemFile,
                                                      const gem::loaded_font &font, const std::string &path,
                                                      interchange::notes &notes, gem::memory_budget *budget = nullptr);

// The font id --id gives (none without the option), or the status of the
// usage error told for a value that is no font id.
int ChooseId(const ImportRequest &request, const Environment &env, std::optional<std::int32_t> &id);

// Shared by the import paths: the whole input (nothing, after a message,
// with the status in `status`); the GDOS byte order asked for, else the one
// the model records, else Intel's; an output written, or its failure told.
std::optional<std::vector<std::uint8_t>> ReadInput(const std::string &path, const Environment &env, int &status);
gem::byte_order OrderOf(const ImportRequest &request, const interchange::bitmap_font &model);
int WriteOutput(const std::string &path, std::span<const std::uint8_t> bytes, const Environment &env);
// A font that a rasteriser draws, of `bytes` (ungzipped), to a GDOS or XKR
// font at one size, or to a GDOS font per size in a folder.
int ImportRasterised(const ImportRequest &request, std::span<const std::uint8_t> bytes, const Environment &env);

int Export(const ExportRequest &request, const Environment &env);
int Import(const ImportRequest &request, const Environment &env);

}  // namespace tessor::cli
