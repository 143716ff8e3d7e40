// The parts of an sfnt font (OpenType, TrueType) that the bitmap and the
// outline writers share: the glyph order and the pixel grid in font units,
// the tables that describe the font as a whole, the embedded bitmap strike
// (EBDT/EBLC) and the file with its table directory and checksums.
#pragma once

#include "bitmap_font.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace interchange {

// Big-endian numbers appended to a table.
struct sfnt_table {
    std::vector<std::uint8_t> bytes;

    void u8(std::uint32_t v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    void u16(std::uint32_t v);
    void u32(std::uint32_t v);
    void s16(std::int32_t v) { u16(static_cast<std::uint32_t>(v)); }
    void tag(const char (&four)[5]);
    void append(const std::vector<std::uint8_t> &more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
    void pad_to(std::size_t multiple);
    // Overwrites the 32-bit number at `at`, written before as a placeholder.
    void set_u32(std::size_t at, std::uint32_t v);
};

// An ink box in pixels: x to x + width, y to y + height, y up from the
// baseline. Empty when the glyph has no ink.
struct ink_box {
    std::int32_t x = 0, y = 0;
    std::uint32_t width = 0, height = 0;
    bool empty() const { return width == 0; }
};

// What an sfnt holds that the font does not know.
struct sfnt_options {
    // When the font was made and last changed, in seconds since 1970 (the
    // source file's time, or SOURCE_DATE_EPOCH for reproducible builds).
    std::int64_t time = 0;
};

// The font as an sfnt sees it. Glyph 0 is the empty .notdef; glyph i + 1 is
// glyphs[i]. One pixel is `units_per_pixel` font units and the em is the
// cell, so at the font's own size (ppem = cell height) every pixel edge
// falls on a pixel boundary.
struct sfnt_font {
    const bitmap_font *font = nullptr;
    std::vector<const glyph *> glyphs;
    std::vector<ink_box> ink;  // per glyph id, .notdef included
    std::int32_t units_per_pixel = 1;
    std::int32_t ppem = 0;  // the cell height
    std::map<char32_t, std::uint16_t> cmap;  // character to glyph id
    bool fixed_pitch = false;
    std::int64_t time = 0;  // seconds since 1970

    std::uint16_t glyph_count() const { return static_cast<std::uint16_t>(glyphs.size() + 1); }
    std::int32_t units_per_em() const { return ppem * units_per_pixel; }
    // Advance widths are unsigned here: a negative one (an accent that
    // overprints the next letter) becomes 0, with a note from the layout.
    std::int32_t advance(std::uint16_t id) const { return id ? std::max(glyphs[id - 1u]->advance, 0) : 0; }
};

// Lays out the model for an sfnt: glyph order, ink boxes, the cmap from each
// glyph's character (a character twice, or glyphs without one, get a note),
// and the units per pixel. Throws font_error ("IN: what") when the font
// cannot be an sfnt.
sfnt_font sfnt_layout(const bitmap_font &font, const sfnt_options &options, const std::string &in,
                      notes &out_notes);

// The tables every sfnt of ours has. `head` leaves its checksum adjustment to
// sfnt_file; `loca_long` chooses the long loca format.
sfnt_table head_table(const sfnt_font &f, bool loca_long);
sfnt_table hhea_table(const sfnt_font &f);
sfnt_table hmtx_table(const sfnt_font &f);
sfnt_table os2_table(const sfnt_font &f);
sfnt_table name_table(const sfnt_font &f);
sfnt_table post_table(const sfnt_font &f);
sfnt_table cmap_table(const sfnt_font &f);

// Why the pixels cannot be an embedded strike (whose sizes are bytes), or
// empty when they can.
std::string strike_problem(const sfnt_font &f);
// One strike at the font's own size; requires an empty strike_problem.
void bitmap_strike(const sfnt_font &f, sfnt_table &eblc, sfnt_table &ebdt);

// The font file of the tables, by tag, with the directory and checksums.
std::vector<std::uint8_t> sfnt_file(const std::map<std::string, sfnt_table> &tables);

}  // namespace interchange
