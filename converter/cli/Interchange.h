// tessor-cli export and import: GEM and XKR fonts to BDF, PSF and Windows
// (.FNT, .FON) files, and such fonts to GDOS and XKR fonts.
#pragma once

#include "Cli.h"

#include <optional>
#include <string>

namespace tessor::cli {

inline constexpr const char *exportUsage =
    "tessor-cli export FONT OUT.bdf|OUT.psf|OUT.fnt|OUT.fon [--format bdf|psf|fnt|fon]";
inline constexpr const char *importUsage =
    "tessor-cli import IN OUT.fnt [--to gdos|xkr] [--intel] [--title TEXT] [--index N]";

struct ExportRequest {
    std::string font;    // a GEM font of either order, plain or compressed, or an XKR font
    std::string out;
    std::string format;  // "bdf", "psf", "fnt", "fon", or empty: from OUT's extension
};

struct ImportRequest {
    std::string in;  // a BDF, PSF 1 or 2, .FNT or .FON file, told by its content
    std::string out;
    std::string to = "gdos";  // "gdos" or "xkr"
    bool intel = false;       // a GDOS font in Intel order
    std::optional<std::string> title;  // UTF-8; replaces the font's name
    std::size_t index = 0;             // which font of a file of several, from 0
};

int Export(const ExportRequest &request, const Environment &env);
int Import(const ImportRequest &request, const Environment &env);

}  // namespace tessor::cli
