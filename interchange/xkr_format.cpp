/*
 * Turns a bitmap font into one wide 1-bit picture of 256 cells plus two closing bytes. Glyphs are
 * first filtered by code, then the cell shape is checked against a short list, and only then is
 * the bitmap allocated and drawn. A refused font therefore throws before a note is added.
 */
#include "xkr_format.h"

#include <algorithm>
#include <array>

namespace interchange {

namespace {

struct cell {
    std::int32_t w, h;
};
constexpr std::array<cell, 3> xkr_cells{{{6, 6}, {8, 8}, {8, 16}}};

}  // namespace

std::vector<std::uint8_t> write_xkr(const bitmap_font &font, const std::string &in, notes &out_notes)
{
    // The glyphs that an XKR font can hold decide its width.
    bitmap_font held;
    held.ascent = font.ascent;
    held.descent = font.descent;
    std::size_t left_out = 0;
    for (const glyph &g : font.glyphs) {
        if (g.code >= 0 && g.code <= 255)
            held.glyphs.push_back(g);
        else
            ++left_out;
    }
    const std::optional<std::int32_t> width = common_advance(held);
    const std::int32_t height = font.cell_height();
    const bool fits = width && std::any_of(xkr_cells.begin(), xkr_cells.end(), [&](const cell &c) {
                          return c.w == *width && c.h == height;
                      });
    // Past this check the width is 6 or 8 and the height 6, 8 or 16, which the dereference and the
    // sizes below rely on.
    if (!fits) {
        std::int32_t widest = 0;
        for (const glyph &g : held.glyphs)
            widest = std::max(widest, g.advance);
        const std::string shape = std::to_string(widest) + "x" + std::to_string(height);
        throw font_error("XKR fonts are 6x6, 8x8 or 8x16 and monospaced; " + in + " is " +
                         (width || widest == 0 ? shape : "proportional, " + shape + " at its widest"));
    }
    if (left_out)
        out_notes.push_back(count_of(left_out, "character", "characters") + " with codes outside 0 to 255 left out");

    // 256 cells side by side in every row, as in the form of a GEM font.
    const std::uint32_t w = static_cast<std::uint32_t>(*width), h = static_cast<std::uint32_t>(height);
    // 256 cells of w bits take 32 * w bytes: 192 for a width of 6, so 6x6 cells need 1152 bytes.
    const std::size_t row_bytes = 32 * std::size_t{w};
    std::vector<std::uint8_t> out(row_bytes * h, 0);
    std::array<bool, 256> done{};
    std::size_t doubled = 0;
    clip_tally clipped;
    for (const glyph &g : held.glyphs) {
        // The first glyph of a code wins; drawing a second would merge both shapes.
        if (done[static_cast<std::size_t>(g.code)]) {
            ++doubled;
            continue;
        }
        done[static_cast<std::size_t>(g.code)] = true;
        const std::uint32_t start = static_cast<std::uint32_t>(g.code) * w;
        clipped.add(g, draw_in_cell(g, font.ascent, w, h, [&](std::uint32_t x, std::uint32_t row) {
            const std::uint32_t col = start + x;
            // Cells 6 wide share bytes, hence the OR: code 65 starts at column 390, which is byte
            // 48, mask 0x02, right after the last column of code 64.
            out[row * row_bytes + col / 8] |= static_cast<std::uint8_t>(0x80u >> (col % 8));
        }));
    }
    if (doubled)
        out_notes.push_back(count_of(doubled, "character", "characters") + " with a code used before left out");
    clipped.note(out_notes);
    out.push_back(13);
    out.push_back(10);
    return out;
}

}  // namespace interchange
