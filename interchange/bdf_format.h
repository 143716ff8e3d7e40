// Glyph Bitmap Distribution Format 2.1, the standard interchange format of
// bitmap fonts (X11, FreeType), to and from the bitmap-font model.
#pragma once

#include "bitmap_font.h"
#include "gem_limits.h"

#include <cstdint>
#include <span>
#include <string>

namespace interchange {

// Reads a BDF file. The model's cell is FONT_ASCENT and FONT_DESCENT (or
// FONTBOUNDINGBOX without them); glyphs may reach beyond it. Throws
// font_error ("IN:LINE: what is wrong") on malformed input: missing
// STARTFONT, ENDFONT, BBX or BITMAP, a bitmap row of the wrong length, a
// count that lies, sizes beyond the image limit.
// The glyphs (glyph_memory) are taken from `budget`, or one of the image
// limit, before each is made.
bitmap_font read_bdf(std::span<const std::uint8_t> bytes, const std::string &in, notes &out_notes,
                     gem::memory_budget *budget = nullptr);
bitmap_font read_bdf(std::span<const std::uint8_t> bytes, const std::string &in);

// The font as BDF text. FONT_ASCENT and FONT_DESCENT are the model's cell.
// Throws font_error, naming `in`, when the text would exceed the memory
// limit, or what is left of `budget` when one is given (a small GEM file can
// declare a large form of zeros).
// Absent glyphs (see is_absent) are no BDF glyphs: their encodings travel
// in the property ATARI_GEM_EMPTY ("0-31 127"), from which the reader makes
// them again, so that a GEM font's empty codes come back.
std::string write_bdf(const bitmap_font &font, const std::string &in = "the font",
                      gem::memory_budget *budget = nullptr);

}  // namespace interchange
