// OpenType bitmap fonts (.otb): an sfnt with one embedded bitmap strike at
// the font's own size and no outlines, the bitmap font format of Pango and
// of desktops that no longer read BDF or PCF.
#pragma once

#include "bitmap_font.h"
#include "sfnt.h"

#include <cstdint>
#include <string>
#include <vector>

namespace interchange {

// The OTB file of the font; its cmap holds the glyphs' Unicode characters.
// `in` names the source in messages. Throws font_error when a glyph or the
// cell does not fit a strike's byte-sized metrics.
std::vector<std::uint8_t> write_otb(const bitmap_font &font, const std::string &in, notes &out_notes,
                                    const sfnt_options &options = {});

}  // namespace interchange
