// A font of chained sections is one font: the grid, its tooltips and text
// draw each code from the section that holds it.
#include "font_builder.h"
#include "font_sections.h"
#include "grid_pane.h"
#include "grid_render.h"
#include "load_helper.h"
#include "text_layout.h"

#include <gtest/gtest.h>

using namespace gem;
using gem::hf;

namespace {

// Codes 'A'..'B' in the first section and 'B'..'D' in the second (which
// has 'B' too, and a cell a row taller): each glyph a bar in its own column.
std::vector<std::uint8_t> two_sections()
{
    font_builder first = font_builder::monospaced('A', 'B', 4, 4);
    first.h[hf::top] = 2;
    first.h[hf::bottom] = 1;
    first.set_pixel('A', 0, 0);
    first.set_pixel('B', 1, 0);
    font_builder second = font_builder::monospaced('B', 'D', 4, 5);
    second.h[hf::top] = 3;
    second.h[hf::bottom] = 1;
    second.set_pixel('B', 3, 0);
    second.set_pixel('C', 2, 1);
    second.set_pixel('D', 3, 1);
    return chained(first, second);
}

loaded_font whole_font(const std::vector<std::uint8_t> &bytes)
{
    load_result r = load_bytes(bytes);
    EXPECT_EQ(r.rc, 0);
    const section_chain chain = add_further_sections(bytes, r.font);
    EXPECT_TRUE(chain.notes.empty());
    EXPECT_EQ(chain.error, 0);
    return std::move(r.font);
}

TEST(FontSections, EachCodeFromTheSectionThatHoldsIt)
{
    const loaded_font font = whole_font(two_sections());
    ASSERT_EQ(font.further.size(), 1u);
    const struct {
        std::int32_t code;
        const loaded_font *section;
        std::size_t k;
        const char *tooltip;
    } cases[] = {
        {'A', &font, 0, "65  0x41  'A'  width 4"},
        {'B', &font, 1, "66  0x42  'B'  width 4"},  // the first section that has it
        {'C', &font.further[0].font, 1, "67  0x43  'C'  width 4"},
        {'D', &font.further[0].font, 2, "68  0x44  'D'  width 4"},
        {'E', nullptr, 0, "69  0x45  'E'  not in the font"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const section_char held = section_of(font, c.code);
        EXPECT_EQ(held.font, c.section);
        if (held.font) {
            EXPECT_EQ(held.k, c.k);
        }
        EXPECT_EQ(font_has_code(font, c.code), c.section != nullptr);
        EXPECT_EQ(cell_text(font, c.code), c.tooltip);
    }

    // The grid: 'C' shows its glyph, no red cross; 'E' is crossed out.
    const grid_view view{1, false};
    const grid_size cell = cell_size(font.info, view);
    const auto cell_pixels = [&](int code) {
        const std::int64_t lw = line_width(view);
        const grid_rect rect{lw + (code % 16) * (cell.width + lw), lw + (code / 16) * (cell.height + lw),
                             static_cast<std::int32_t>(cell.width), static_cast<std::int32_t>(cell.height)};
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(rect.width) * rect.height * 3);
        render_grid(font, view, rect, rgb.data(), static_cast<std::size_t>(rect.width) * 3);
        std::string s;
        for (std::size_t i = 0; i < rgb.size(); i += 3)
            s += rgb[i + 1] == 0 ? (rgb[i] == 0 ? '#' : 'r') : '.';
        return s;
    };
    EXPECT_EQ(cell_pixels('C'), "...." "..#." "...." "....");
    EXPECT_NE(cell_pixels('E').find('r'), std::string::npos);

    // Text: 'C' and 'D' from the second section, on the first's baseline
    // (the second's top is a row lower, so its glyphs stand a row higher).
    const std::int32_t text[] = {'A', 'C', 'D'};
    const text_layout layout = lay_out_text(font, text, 0);
    EXPECT_EQ(layout.boxes, 0u);
    EXPECT_EQ(layout.question_marks, 0u);
    ASSERT_EQ(layout.glyphs.size(), 3u);
    EXPECT_EQ(layout.glyphs[1].x, 4);
    EXPECT_EQ(layout.glyphs[1].y - layout.glyphs[0].y, -1);
    EXPECT_TRUE(layout.pictures[layout.glyphs[1].picture].at(2, 1));
}

TEST(FontSections, AFontWithoutAChainIsItself)
{
    font_builder b = font_builder::monospaced('A', 'A', 4, 4);
    const std::vector<std::uint8_t> bytes = b.bytes();
    const loaded_font font = whole_font(bytes);
    EXPECT_TRUE(font.further.empty());
    EXPECT_FALSE(in_any_range(font, 'B'));
}

}  // namespace
