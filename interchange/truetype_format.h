// TrueType fonts whose outlines trace the pixels: at the font's own size,
// and at every whole multiple of it, a renderer without smoothing draws the
// original pixels. The font's own size also gets an embedded bitmap strike.
#pragma once

#include "bitmap_font.h"
#include "sfnt.h"

#include <cstdint>
#include <string>
#include <vector>

namespace interchange {

// The TrueType file of the font; its cmap holds the glyphs' Unicode
// characters. `in` names the source in messages. Throws font_error when the
// font cannot be a TrueType font (too large, too many glyphs or points).
std::vector<std::uint8_t> write_ttf(const bitmap_font &font, const std::string &in, notes &out_notes,
                                    const sfnt_options &options = {});

}  // namespace interchange
