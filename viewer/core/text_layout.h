// Text set in a GEM font as GEM draws it: first a layout (each character's
// picture, with its effects, at its pen position on its line), then pixels
// painted from that layout into a caller's buffer. The CLI's PNG and both
// viewers' text views paint with it, so every picture of a text is the same
// pixels.
#pragma once

#include "charset_table.h"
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

// Whether the font draws `code` (it lies in first_ade..last_ade and the
// font has it).
bool font_has_code(const loaded_font &font, std::int32_t code);

// One character of the layout: picture `picture` with its top-left corner
// at (x, y) of the layout, in font pixels.
struct placed_glyph {
    std::size_t picture = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t line_x = 0;  // the layout column where its line starts
    std::int64_t line_y = 0;  // the layout row of its line's top
    bool lightened = false;   // light applies (not to a box)
};

struct text_layout {
    std::vector<glyph_picture> pictures;  // one per code used, and the box
    std::vector<placed_glyph> glyphs;
    std::int64_t width = 1;   // in font pixels, at least 1 each way
    std::int64_t height = 1;
    std::int64_t line_pitch = 1;
    std::uint16_t lighten = 0;
    // How many characters are drawn as a box: not in the charset, not in
    // the font, or too large with their effects.
    std::size_t boxes = 0;
};

// Lays out `codes` in `font` with `effects`. Each character stands at the
// pen position plus its shift, and moves the pen by its advance (both
// grown by the effects). Lines start at column 0 and lie top + bottom + 1
// rows apart: from the font's top line to its bottom line, the baseline
// row counted once, which is the line distance GEM keeps between lines of
// text; a form taller than that overlaps the next line as it does on the
// screen. A code the font lacks is drawn as a box a max_char_width wide,
// from the ascent line to the baseline. The layout's top-left corner is the
// top-left of all ink and all line cells.
text_layout lay_out_text(const loaded_font &font, std::span<const std::int32_t> codes, effect_set effects);

// The layout's size at `zoom` in device pixels.
grid_size text_size(const text_layout &layout, std::int32_t zoom);

// Paints `rect` of the layout drawn at `zoom` into `rgb` as render_grid
// does: black ink in squares of zoom x zoom on white.
void render_text(const text_layout &layout, std::int32_t zoom, const grid_rect &rect, std::uint8_t *rgb,
                 std::size_t stride, pixel_order order = pixel_order::rgb);

}  // namespace gem
