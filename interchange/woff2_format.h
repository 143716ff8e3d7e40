// WOFF2, the web's compressed wrapper of an sfnt font, through the woff2
// library.
#pragma once

#include "bitmap_font.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace interchange {

// The WOFF2 file of an sfnt file. `in` names the source in messages. Throws
// font_error when the library refuses the font.
std::vector<std::uint8_t> woff2_of(std::span<const std::uint8_t> sfnt, const std::string &in);

}  // namespace interchange
