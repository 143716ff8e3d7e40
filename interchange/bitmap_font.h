// The small in-memory bitmap-font model that every interchange format reads
// into and writes from: font-wide metrics, named properties and glyphs with
// their code, advance and bitmap. No format knows another; converting A to B
// is reading A into this model and writing B from it.
#pragma once

#include "gem_format.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace interchange {

// A glyph's bitmap is `height` rows of `width` pixels, top row first, each
// row (width + 7) / 8 bytes with the leftmost pixel in the most significant
// bit. Its bottom-left pixel stands at (x_off, y_off) from the origin on the
// baseline: y_off 0 puts the bottom row just above the baseline.
struct glyph {
    std::int32_t code = 0;
    std::optional<char32_t> unicode;  // the character this glyph draws, when known
    std::int32_t advance = 0;  // pixels to the next glyph's origin
    std::int32_t x_off = 0;
    std::int32_t y_off = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> bits;

    std::size_t row_bytes() const { return (std::size_t{width} + 7) / 8; }
    bool pixel(std::uint32_t x, std::uint32_t y) const;
    void set_pixel(std::uint32_t x, std::uint32_t y);
    // Sizes `bits` for width x height, all clear.
    void clear(std::uint32_t w, std::uint32_t h);
};

// What a glyph of w x h pixels takes in memory: its object and its bitmap,
// as readers and converters take it from an operation's memory budget.
inline std::uint64_t glyph_memory(std::uint32_t w, std::uint32_t h)
{
    return sizeof(glyph) + (std::uint64_t{w} + 7) / 8 * h;
}

// A property the model has no field of its own for, e.g. ATARI_GEM_FLAGS.
struct property {
    std::string name;
    std::string value;
    bool is_string = false;  // written quoted, else as a number
};

// A section of a GEM font file behind the first, when the file chains
// several: the codes it holds and the header values it stores, named as the
// first section's are in bitmap_font::properties (ATARI_GEM_POINT, ...).
struct chained_section {
    std::size_t number = 2;  // its place in the chain: 2 for the one the first links
    std::int32_t first = 0, last = 0;  // its codes, which its FIRST_ADE and LAST_ADE store
    std::vector<property> header;      // its other stored values
};

struct bitmap_font {
    std::string family;
    std::int32_t ascent = 0;   // cell rows above the baseline
    std::int32_t descent = 0;  // cell rows below it
    std::int32_t point_size = 0;  // tenths of a point
    std::optional<std::int32_t> cap_height;
    std::optional<std::int32_t> x_height;
    bool monospaced = false;
    std::vector<glyph> glyphs;
    std::vector<property> properties;
    // A GEM font's horizontal offset table, when it has one: the entry of
    // each code it covers, absent characters' too. The glyphs already stand
    // where the entries put them; a GEM font written again keeps the entries.
    std::optional<std::map<std::int32_t, gem::hor_offset>> hor_offsets;
    // The sections of a GEM font file behind the first; their glyphs are
    // among `glyphs`.
    std::vector<chained_section> sections;

    std::int32_t cell_height() const { return ascent + descent; }
    const property *find(const std::string &name) const;
};

// Input that a reader or converter refuses; the message is complete
// ("IN:LINE: what is wrong" or "IN: what is wrong").
struct font_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a conversion could not carry over, each with a count, for the user.
using notes = std::vector<std::string>;

// What the glyphs of a font take in memory (glyph_memory of each).
std::uint64_t glyphs_memory(const bitmap_font &font);

// The font without its glyphs: every other member, which a new member of
// bitmap_font must be added to.
bitmap_font without_glyphs(const bitmap_font &font);

// The one advance that all glyphs of a non-zero advance share; none when
// they differ or there is no such glyph. Empty glyphs do not make a font
// proportional: they are blank cells in a monospaced one.
std::optional<std::int32_t> common_advance(const bitmap_font &font);

// Codes for a note: "65, 70, 102" and, past `most`, "and 12 more".
std::string codes_text(const std::vector<std::int32_t> &codes, std::size_t most = 8);
// Whether every glyph's box lies within the font's cell rows.
bool cell_holds_glyphs(const bitmap_font &font);
// Grows the font's cell to hold every glyph's box (accents above a BDF
// font's FONT_ASCENT, say), with a note when it grows.
void fit_cell_to_glyphs(bitmap_font &font, notes &out_notes);

// "1 character" / "3 characters".
std::string count_of(std::size_t n, const char *one, const char *many);

// The byte that two hexadecimal digits spell (either case), or nothing when
// `digits` is not exactly two of them. BDF bitmaps and hex properties use it.
std::optional<std::uint8_t> hex_byte(std::string_view digits);

// Whether a glyph stands for no character: no advance and no ink, as a GEM
// font's codes of width 0 that nothing was drawn in. Every writer leaves
// such a glyph out of what it claims (cmap, BDF glyphs, a PSF Unicode table)
// and out of deciding whether the font is monospaced.
bool is_absent(const glyph &g);

// The ink pixels of a glyph that fell outside a cell, by the side they
// stick out of (a pixel beyond a corner counts once, above or below).
struct clipped_ink {
    std::size_t above = 0, below = 0, left = 0, right = 0;
    std::size_t total() const { return above + below + left + right; }
    operator std::size_t() const { return total(); }
};

// Collects what each glyph lost to its cell and tells it in one note that
// names the characters: "5 pixels outside the character cells clipped:
// code 106 (U+006A): 1 on the left; code 201: 4 above".
class clip_tally {
public:
    void add(const glyph &g, const clipped_ink &lost);
    void note(notes &out_notes) const;

private:
    struct loss {
        std::int32_t code;
        std::optional<char32_t> unicode;
        clipped_ink lost;
    };
    std::vector<loss> lost_;
};

// Draws `g` into a cell of cell_w x cell_h pixels whose top `ascent` rows lie
// above the baseline, calling set(x, row) for every ink pixel that falls in
// the cell (row 0 at the top), moved `x_shift` pixels to the right. Returns
// the ink pixels outside.
template <class Set>
clipped_ink draw_in_cell(const glyph &g, std::int32_t ascent, std::uint32_t cell_w, std::uint32_t cell_h, Set set,
                         std::int32_t x_shift = 0)
{
    clipped_ink clipped;
    // Bitmap row `by` stands y_off + height - 1 - by rows above the baseline
    // row; the cell's baseline row (the last row of the ascent) is ascent - 1.
    const std::int64_t first_row = std::int64_t{ascent} - 1 - (std::int64_t{g.y_off} + g.height - 1);
    for (std::uint32_t by = 0; by < g.height; ++by) {
        const std::int64_t row = first_row + by;
        for (std::uint32_t bx = 0; bx < g.width; ++bx) {
            if (!g.pixel(bx, by))
                continue;
            const std::int64_t x = std::int64_t{g.x_off} + x_shift + bx;
            if (row < 0)
                ++clipped.above;
            else if (row >= cell_h)
                ++clipped.below;
            else if (x < 0)
                ++clipped.left;
            else if (x >= cell_w)
                ++clipped.right;
            else
                set(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(row));
        }
    }
    return clipped;
}

}  // namespace interchange
