// tessor-cli export and import: GEM and XKR fonts to BDF, PSF and Windows
// (.FNT, .FON) files, and such fonts to GDOS and XKR fonts.
#pragma once

#include "Cli.h"
#include "FontJobs.h"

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

// An export or import of tessor-cli: the job its core does, and how the
// command writes what the job makes.
struct ExportRequest : ExportJob {
    bool notesNameTheFont = false;           // "note: FONT: ...", when one call exports several fonts
    gem::safe_write_batch *batch = nullptr;  // when set, OUT joins it and is written when it commits
};

struct ImportRequest : ImportJob {
    bool notesNameTheFont = false;           // "note: IN: ...", when one call imports several fonts
    gem::safe_write_batch *batch = nullptr;  // when set, OUT joins it and is written when it commits
};

// The charset that --charset NAME names (nullptr for "none"), for every
// command and format that takes the option. Returns 0, or the status of the
// usage error it reported for an unknown name.
int ChooseCharset(const std::string &name, const char *usage, const Environment &env,
                  const interchange::charset *&set);

using tessor::FontNameOfFile;
using tessor::FurtherSections;

// Tells what a font job reports on the error stream: the loader's warnings,
// then its failure (with `usage` after a usage error). Returns its status.
int Told(const JobResult &result, const Environment &env, const char *usage);

// The whole input (nothing, after a message, with the status in `status`);
// an output written, or its failure told.
std::optional<std::vector<std::uint8_t>> ReadInput(const std::string &path, const Environment &env, int &status);
int WriteOutput(const std::string &path, std::span<const std::uint8_t> bytes, const Environment &env);

// The files of the job checked, read and written, around ExportFont and
// ImportFont.
int Export(const ExportRequest &request, const Environment &env);
int Import(const ImportRequest &request, const Environment &env);

}  // namespace tessor::cli
