// GEM's text effects as the VDI draws them, each rule written once here with
// the header fields it reads. A character is a box that the VDI writes row
// by row from the bottom up: in each row skew (italic: skew, left_offset),
// then thicken (bold), then light (lighten, at the pixel's place on the
// screen), then the write, which in replace mode writes the box's paper too.
// Outline draws the character into a larger box first and writes the halo
// around its ink. The underline (ul_size rows) is drawn after the
// characters of a line. The VDI masks the effects word to five bits: shadow
// is never drawn.
#pragma once

#include "gem_loader.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gem {

// The effects, as bits of the VDI's effects word.
enum text_effect : std::uint32_t {
    EFFECT_BOLD = 0x01,
    EFFECT_LIGHT = 0x02,
    EFFECT_ITALIC = 0x04,
    EFFECT_UNDERLINE = 0x08,
    EFFECT_OUTLINE = 0x10,
    EFFECT_SHADOW = 0x20,
};
using effect_set = std::uint32_t;

struct effect_name {
    text_effect effect;
    const char *name;
};
inline constexpr std::array<effect_name, 6> EFFECT_NAMES{{
    {EFFECT_BOLD, "bold"},
    {EFFECT_LIGHT, "light"},
    {EFFECT_ITALIC, "italic"},
    {EFFECT_UNDERLINE, "underline"},
    {EFFECT_OUTLINE, "outline"},
    {EFFECT_SHADOW, "shadow"},
}};

// "bold,italic" (any case, blanks around names allowed; empty for none) as
// a set; nothing, with the offending name in `bad`, for a name not above.
std::optional<effect_set> parse_effects(std::string_view list, std::string &bad);
// The names of a set, joined by commas ("bold,italic"), or "plain".
std::string effects_text(effect_set effects);

// The effects the VDI draws; shadow is not among them.
inline constexpr effect_set DRAWN_EFFECTS = 0x1F;
// What the programs say when shadow is asked for.
inline constexpr const char *SHADOW_NOT_DRAWN = "shadow is not drawn: GEM's VDI draws no shadow";

// Largest picture of one character, in pixels; a character whose effects
// would make it larger is drawn as a box instead.
inline constexpr std::int64_t MAX_PICTURE_PIXELS = std::int64_t{1} << 24;

// What a pixel of a character's box is: outside the box (left as it is),
// the box's paper (written white in replace mode) or ink.
enum pixel_kind : std::uint8_t { OUTSIDE = 0, PAPER = 1, INK = 2 };

// One character as it is drawn: its box and where it stands.
struct glyph_picture {
    std::int64_t left = 0;     // its first column, from the pen position
    std::int64_t top = 0;      // its first row, from the top row of the cell
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t advance = 0;  // how far it moves the pen
    // The row, from the top row of the cell, of the box's bottom row, from
    // which light counts its rows.
    std::int64_t light_row = 0;
    std::vector<std::uint8_t> ink;  // width x height pixel_kinds, row by row

    // Whether pixel (x, y) of the picture, counted from its own top-left
    // corner, is ink; false outside it.
    bool at(std::int64_t x, std::int64_t y) const;
    // An empty picture (all OUTSIDE) of the given place and size; false,
    // leaving it as it was, when it would pass MAX_PICTURE_PIXELS.
    bool resize(std::int64_t new_left, std::int64_t new_top, std::int64_t new_width, std::int64_t new_height);
};

// Italic: how many pixels row k of a box `box_width` wide (k = 0 its bottom
// row) stands right of the bottom row's start. The 16-bit skew mask is
// turned left by one before each row; in a box of up to 16 pixels the rows
// from k = 0 on move, each when the bit turned out is 1 (bit 15 - k mod 16),
// in a wider box the rows from k = 1 on, each when it is 0 (bit
// 15 - (k - 1) mod 16). A moved row takes every row above it along.
std::int64_t skew_steps(std::uint16_t skew, std::int64_t box_width, std::int64_t k);

// Light: whether the `lighten` mask keeps screen column x of box row k
// (k = 0 the bottom row): bit 15 - x mod 16 of the mask turned left k times.
bool light_keeps(std::uint16_t lighten, std::int64_t x, std::int64_t k);

// The underline's pattern: whether row `row` of the line (0 its first)
// is ink at screen column x: always without light, with light bit
// 15 - x mod 16 of `lighten` turned right `row` times.
bool underline_keeps(bool light, std::uint16_t lighten, std::int64_t x, std::int64_t row);

// The underline's first row, from the top row of the cell:
// top + ul_size, one lower when bottom is larger than ul_size; outline
// raises it by one.
std::int64_t underline_row(const FontInfo &info, bool outline);

// Character first_ade + k of `section` with `effects` (shadow is ignored)
// as the VDI draws it, with the section's header fields and its place from
// place_of. Without outline the box is the character's columns (widened by
// thicken for bold in a proportional font; in a monospaced font bold keeps
// the width and loses the glyph's last thicken columns before the smear),
// each row skewed for italic from pen - left_offset. With outline the box is
// w + thicken + left_offset + right_offset + 2 wide (wider when the skew
// moves further) and two rows higher, one pixel left and up, holding the
// halo around the ink. The advance grows by thicken for bold in a
// proportional font, by 2 for outline. False when the picture would pass
// MAX_PICTURE_PIXELS.
bool draw_glyph(const loaded_font &section, std::size_t k, effect_set effects, glyph_picture &out);

}  // namespace gem
