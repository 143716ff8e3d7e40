// A bitmap font of a rasterised font at one size: each code of a charset gets
// the glyph of its character as the rasteriser draws it, on the baseline,
// with the rasteriser's bearings and advance. The same code and the same
// rasteriser build the GEM font on every platform.
#pragma once

#include "bitmap_font.h"
#include "charset.h"
#include "outline_raster.h"

#include <cstdint>
#include <string>

namespace interchange {

// The GEM header's vertical values of a font's glyphs, in rows, counted as
// a GEM font counts them (its baseline row is `top`, the lowest row that the
// capitals cover):
//   top      from the highest ink of any glyph down to the baseline row;
//   ascent   from the top of "H" to the baseline row (top without an "H");
//   half     from the top of "x" to the baseline row ((top + 1) / 2 without);
//   descent  from the baseline row to the lowest ink of "p" (bottom without);
//   bottom   from the baseline row to the lowest ink of any glyph.
// Glyphs are found by their characters, else by their codes read as ASCII.
struct vertical_metrics {
    std::int32_t top = 0, ascent = 0, half = 0, descent = 0, bottom = 0;
};
vertical_metrics gem_vertical_metrics(const bitmap_font &font);

struct rasterised_font {
    bitmap_font font;  // codes 0 to 255, each with a glyph (an empty one where the font has none)
    std::vector<std::int32_t> missing;  // codes whose character the font has no glyph for
    std::vector<std::int32_t> smaller;  // codes drawn smaller than the others to fit a cell
};

// The font of `face` at the size set, on the codes of `set`. Every code is
// present; one whose character the font lacks is empty, as wide as the
// others in a monospaced font, else of no width. The model's cell holds all
// ink; its header values follow gem_vertical_metrics (GEM's descent travels
// as ATARI_GEM_DESCENT). `points` is the GEM point size. Throws font_error
// when the font has no glyph for any code.
rasterised_font rasterise_font(outline_face &face, const charset &set, std::int32_t points, const std::string &in);

// The font of `face` fitted into cells of `width` x `height` pixels whose
// baseline is row `top` (as a GEM font counts it), as an XKR font needs: the
// largest em at which the ink of the characters of codes 32 to 126 lies
// within the rows, drawn as narrow as the widest of them needs to fit the
// columns (never wider than square pixels make it); a character that does
// not fit at that size (an accented capital, a long symbol) is drawn at the
// largest smaller one it fits. Each glyph is centred in its cell. Throws
// font_error when not even an em of one pixel fits.
rasterised_font rasterise_into_cell(outline_face &face, const charset &set, std::int32_t width,
                                    std::int32_t height, std::int32_t top, const std::string &in);

// "DejaVu Sans Bold": the family, and the style unless it is the plain one.
std::string face_name(const face_info &info);

// A GEM font id for a name that was given none: 1000 to 9999, from a hash
// of the name, so that one face gets one id on every run.
std::int32_t font_id_of_name(const std::string &name);

// The 8.3 file name of a face's font at a point size, as GDOS installations
// name them: six letters and digits of the name, the point size in two
// digits (five and three from 100 points up), ".FNT". The letters are the
// first word's first ones, then the first letter of each later word:
// "DejaVu Sans Bold" at 10 points is DEJASB10.FNT. Letters beyond ASCII are
// left out; a name of none gives FONT.
std::string gdos_file_name(const std::string &name, std::int32_t points);

// "1-31, 127, 158" for sorted codes.
std::string code_ranges(const std::vector<std::int32_t> &codes);

}  // namespace interchange
