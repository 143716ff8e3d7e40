/*
 * Builds the whole template in memory, one block for each entry of xkrKinds: a GEM header, written
 * in Motorola byte order, then the table of the columns at which the characters start. Each block
 * is filled through a span over its own part of one zeroed buffer, so bytes that are not set stay
 * zero. The cell sizes come from xkrKinds and the remaining metrics from a table here.
 */
#include "TemplateMaker.h"

#include "Layouts.h"
#include "gem_format.h"

#include <string_view>

namespace tessor {

namespace {

// The header values we choose for each cell size; the rest follows from it.
struct BlockValues {
    int point;
    std::string_view name;
    int top, ascent, half, descent, bottom;
};

// Paired with xkrKinds by index, so both must keep the same order and length.
constexpr BlockValues blockValues[] = {
    {8, "Tessor 6x6", 4, 4, 3, 1, 1},
    {9, "Tessor 8x8", 6, 6, 4, 1, 1},
    {10, "Tessor 8x16", 13, 11, 8, 2, 2},
};

}  // namespace

std::vector<std::uint8_t> MakeTemplate()
{
    using gem::hf;
    constexpr auto order = gem::byte_order::motorola;
    std::vector<std::uint8_t> file(templateSize);
    for (std::size_t k = 0; k < xkrKinds.size(); ++k) {
        const XkrKind &kind = xkrKinds[k];
        const BlockValues &v = blockValues[k];
        const std::span<std::uint8_t> block(file.data() + kind.templateBlock, templateBlockSize);

        gem::header h;
        h[hf::font_id] = 1;  // the system font's face
        h[hf::point] = v.point;
        for (std::size_t i = 0; i < v.name.size(); ++i)
            h.name[i] = static_cast<std::uint8_t>(v.name[i]);
        h[hf::first_ade] = 0;
        h[hf::last_ade] = 255;
        h[hf::top] = v.top;
        h[hf::ascent] = v.ascent;
        h[hf::half] = v.half;
        h[hf::descent] = v.descent;
        h[hf::bottom] = v.bottom;
        h[hf::max_char_width] = kind.cellWidth;
        h[hf::max_cell_width] = kind.cellWidth;
        h[hf::left_offset] = 0;
        h[hf::right_offset] = 0;
        h[hf::thicken] = 1;
        h[hf::ul_size] = 1;
        h[hf::lighten] = 0x5555;
        h[hf::skew] = 0x5555;
        h[hf::flags] = gem::FLAG_MOTOROLA | gem::FLAG_MONOSPACED;
        h[hf::hor_table] = 0;
        h[hf::off_table] = gem::FONT256_OFFSET_TABLE;
        h[hf::dat_table] = gem::FONT256_FORM;
        // Bytes in one row of the bitmap: 256 characters of w bits are 256 * w / 8 = 32 * w, which
        // is 192 for the 6-pixel cells.
        h[hf::form_width] = 32 * kind.cellWidth;
        h[hf::form_height] = kind.cellHeight;
        h[hf::next_font] = 0;
        gem::write_header(h, order, block);

        // Character i starts at column i * w; the final entry ends the last one.
        for (std::uint32_t i = 0; i <= 256; ++i)
            gem::put_uint(block, gem::FONT256_OFFSET_TABLE + 2 * i, 2, i * kind.cellWidth, order);
    }
    return file;
}

}  // namespace tessor
