// XKR fonts from the bitmap-font model: the bare form of a 256-character
// font of 6x6, 8x8 or 8x16 cells, then CR LF.
#pragma once

#include "bitmap_font.h"

#include <cstdint>
#include <string>
#include <vector>

namespace interchange {

// The XKR file of a monospaced 6x6, 8x8 or 8x16 font. Characters above 255
// (and below 0) are left out with a note; codes the font lacks are blank.
// Throws font_error for any other font.
std::vector<std::uint8_t> write_xkr(const bitmap_font &font, const std::string &in, notes &out_notes);

}  // namespace interchange
