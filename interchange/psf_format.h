// PC Screen Font, versions 1 and 2: the Linux console's fonts, to and from
// the bitmap-font model. Glyph i is character code i; the Unicode table
// says which characters each glyph draws.
#pragma once

#include "bitmap_font.h"
#include "gem_limits.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace interchange {

// Whether the bytes start like a PSF 1 or PSF 2 file.
bool is_psf(std::span<const std::uint8_t> bytes);

// Reads a PSF file. The format has no baseline: the bottom eighth of the
// cell (at least one row from 8 rows on) is taken as below it. A glyph that
// the Unicode table gives several characters comes as one glyph per
// character, all on its code. The glyphs and the table are taken from
// `budget` (one of the image limit when none is given) before they are made.
// Throws font_error on a truncated or malformed file, or one that would take
// more.
bitmap_font read_psf(std::span<const std::uint8_t> bytes, const std::string &in,
                     gem::memory_budget *budget = nullptr);

// A PSF file of a monospaced font: 256 glyphs, or 512 when the font has
// codes above 255 and none above 511; codes the font lacks are blank and
// codes beyond the glyph count are left out with a note. A font whose
// glyphs know their characters is written as PSF 2 with a Unicode table
// (the glyphs of one code share its entry); else an 8-pixel-wide font of at
// most 255 rows as PSF 1, any other as PSF 2. Empty glyphs of no width are
// placeholders, not characters. Throws font_error for a proportional font,
// and for one whose file would take more than the image limit or what is
// left of `budget`.
std::vector<std::uint8_t> write_psf(const bitmap_font &font, const std::string &in, notes &out_notes,
                                    gem::memory_budget *budget = nullptr);

}  // namespace interchange
