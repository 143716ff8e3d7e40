// Text set in a GEM font as GEM draws it: first a layout (each character's
// picture, with its effects, at its pen position on its line), then pixels
// painted from that layout into a caller's buffer. The CLI's PNG and both
// viewers' text views paint with it, so every picture of a text is the same
// pixels.
#pragma once

#include "charset_table.h"
#include "font_sections.h"
#include "gem_loader.h"
#include "grid_render.h"
#include "text_effects.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace gem {

// Text as codes of the font: a line break, and a character that the
// charset has no code for. Both are kept apart from every code a font has.
inline constexpr std::int32_t LINE_BREAK = -1;
inline constexpr std::int32_t NO_CODE = -2;

// Text to codes through a charset: '\n' breaks the line, a character
// without a code becomes NO_CODE.
std::vector<std::int32_t> codes_of_text(std::u32string_view text, const charset &set);

// Whether the font draws `code`: a section of it holds the character.
bool font_has_code(const loaded_font &font, std::int32_t code);

// One character of the layout: picture `picture` with its top-left corner
// at (x, y) of the layout, in font pixels.
struct placed_glyph {
    std::size_t picture = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t line_x = 0;     // the layout column of its line's first pen position
    std::int64_t line_y = 0;     // the layout row of its line's top
    std::int64_t light_row = 0;  // the layout row of its box's bottom row
    std::uint16_t lighten = 0;   // its section's light mask
    bool lightened = false;      // light applies (not to a box)
};

// An underline, drawn after the characters before it.
struct underline_bar {
    std::size_t after = 0;  // how many glyphs are drawn before it
    std::int64_t x = 0;     // its first column and row in the layout
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t line_x = 0;  // the layout column of its line's first pen position
    bool light = false;       // patterned with `lighten`
};

struct text_layout {
    std::vector<glyph_picture> pictures;  // one per code used, and the box
    std::vector<placed_glyph> glyphs;     // in the order they are drawn
    std::vector<underline_bar> underlines;
    std::int64_t width = 1;   // in font pixels, at least 1 each way
    std::int64_t height = 1;
    std::int64_t line_pitch = 1;
    std::uint16_t lighten = 0;  // the font's, for the underline
    // How many characters no section of the font holds and are drawn as
    // the font's '?' (GEM's own choice for a code outside the font).
    std::size_t question_marks = 0;
    // How many characters are drawn as a box: such a character in a font
    // without '?', or one too large with its effects.
    std::size_t boxes = 0;
};

// Lays out `codes` in `font` (every section of it) with `effects`, as the
// VDI writes them in replace mode: each character's box at the pen position
// plus its shift, in order, its paper over what is there, the pen moved by
// its advance; then, with underline, the line's underline. Shadow is not
// drawn. Lines start at column 0 and lie top + bottom + 1 rows apart: from
// the font's top line to its bottom line, the baseline row counted once,
// which is the line distance GEM keeps between lines of text; a form
// taller than that overlaps the next line as it does on the screen. A
// further section's characters stand on the first section's baseline. A
// code no section holds is drawn as the font's '?', or without one as a box
// a max_char_width wide, from the ascent line to the baseline. The layout's
// top-left corner is the top-left of all boxes and all line cells.
text_layout lay_out_text(const loaded_font &font, std::span<const std::int32_t> codes, effect_set effects);

// The layout's size at `zoom` in device pixels.
grid_size text_size(const text_layout &layout, std::int32_t zoom);

// Paints `rect` of the layout drawn at `zoom` into `rgb` as render_grid
// does: black ink in squares of zoom x zoom on white.
void render_text(const text_layout &layout, std::int32_t zoom, const grid_rect &rect, std::uint8_t *rgb,
                 std::size_t stride, pixel_order order = pixel_order::rgb);

}  // namespace gem
