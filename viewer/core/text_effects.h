// GEM's text effects as transforms of one character's picture. Each rule is
// written once here, with the header field it reads: thicken (bold), skew
// with left_offset and right_offset (italic), outline, shadow, ul_size
// (underline) and lighten (light). The layout applies them in that order,
// lighten last and at the pixel's place on its line, so that its pattern
// runs on unbroken from one character to the next.
#pragma once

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

// Largest picture of one character, in pixels; a character whose effects
// would make it larger is drawn as a box instead.
inline constexpr std::int64_t MAX_PICTURE_PIXELS = std::int64_t{1} << 24;

// One character as it is drawn: its ink and where it stands.
struct glyph_picture {
    std::int64_t left = 0;     // its first column, from the pen position
    std::int64_t top = 0;      // its first row, from the top row of the cell
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t advance = 0;  // how far it moves the pen
    std::vector<std::uint8_t> ink;  // width x height, row by row, 1 for ink

    // Pixel (x, y) of the picture, counted from its own top-left corner;
    // false outside it.
    bool at(std::int64_t x, std::int64_t y) const;
    // An empty picture of the given place and size; false, leaving it as it
    // was, when it would pass MAX_PICTURE_PIXELS.
    bool resize(std::int64_t new_left, std::int64_t new_top, std::int64_t new_width, std::int64_t new_height);
};

// Each transform returns false, leaving the picture as it was, when the
// result would pass MAX_PICTURE_PIXELS.

// Bold: every ink pixel is smeared `thicken` pixels to the right; the
// picture and the advance grow by `thicken`.
bool thicken(glyph_picture &g, std::int32_t thicken);

// Italic: rows move left as they go down. Row k of the cell (0 the top)
// stands right_offset - n pixels right of its place, n being the number of
// set bits among the first k + 1 bits of the `skew` mask, taken from bit 15
// down and round again. So with GEM's 0x5555 an 8 x 16 font's top row stands
// right_offset (7) right and its bottom row left_offset (1) left, as the
// offsets of the Atari's own fonts say. What passes the character's columns
// widened by `left_offset` to the left and `right_offset` to the right is
// cut, as GEM cuts it; the advance stays.
bool skew(glyph_picture &g, std::uint16_t skew, std::int32_t left_offset, std::int32_t right_offset);

// Outline: the pixels next to ink (in eight directions) that are not ink;
// the ink itself goes. The picture grows by one pixel on every side, and
// the character moves one pixel right, so that its outline starts where it
// did; the advance grows by 2.
bool outline(glyph_picture &g);

// Shadow: the ink, and the ink again one pixel right and one down; the
// advance grows by 1.
bool shadow(glyph_picture &g);

// Underline: `ul_size` rows of ink under the baseline (rows top + 1 to
// top + ul_size of the cell, cut at its last row), along the whole advance.
bool underline(glyph_picture &g, std::int32_t top, std::int32_t ul_size, std::int32_t cellheight);

// Light: whether the `lighten` mask keeps the ink of pixel (x, y) of a line
// (x from the line's start, y from its top row): row y takes the mask
// turned right by y bits, and column x its bit 15 - x mod 16.
bool lightened_keeps(std::uint16_t lighten, std::int64_t x, std::int64_t y);

struct FontInfo;
// All the effects of `effects` but light, in the order above, with the
// font's header fields. False when the picture would grow too large.
bool apply_effects(glyph_picture &g, const FontInfo &info, effect_set effects);

}  // namespace gem
