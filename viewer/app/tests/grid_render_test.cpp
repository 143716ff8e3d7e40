#include "test_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace gem;

namespace {

// Top-left corner of grid cell (r, c).
std::int64_t cell_x(const FontInfo &info, const grid_view &v, int c)
{
    return line_width(v) + c * (cell_size(info, v).width + line_width(v));
}
std::int64_t cell_y(const FontInfo &info, const grid_view &v, int r)
{
    return line_width(v) + r * (cell_size(info, v).height + line_width(v));
}

// Counts the letters of a rectangle of a picture.
int count(const picture &p, char colour, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    int n = 0;
    for (std::int64_t j = y; j < y + h; ++j)
        for (std::int64_t i = x; i < x + w; ++i)
            n += p.at(i, j) == colour;
    return n;
}

TEST(GridLayout, ClientSizeFollowsCellZoomAndGrid)
{
    struct row {
        int cell_w, cell_h, zoom;
        bool hidden;
        int line, width, height;
    };
    const row cases[] = {
        {8, 16, 3, false, 2, 418, 802},
        {8, 16, 3, true, 0, 384, 768},
        {8, 16, 1, false, 1, 16 * 8 + 17, 16 * 16 + 17},
        {8, 16, 1, true, 0, 128, 256},
        {8, 16, 2, false, 2, 16 * 16 + 34, 16 * 32 + 34},
        {16, 32, 64, false, 2, 16 * 1024 + 34, 16 * 2048 + 34},
    };
    for (const row &c : cases) {
        const loaded_font f = pattern_font(0, 255, static_cast<std::uint16_t>(c.cell_w), static_cast<std::uint16_t>(c.cell_h));
        const grid_view v{c.zoom, c.hidden};
        SCOPED_TRACE(testing::Message() << c.cell_w << "x" << c.cell_h << " zoom " << c.zoom << " hidden " << c.hidden);
        EXPECT_EQ(line_width(v), c.line);
        EXPECT_EQ(layout_size(f.info, v).width, c.width);
        EXPECT_EQ(layout_size(f.info, v).height, c.height);
    }
}

TEST(GridLayout, HugeCellsAtHugeZoomDoNotOverflow)
{
    FontInfo info;
    info.cellwidth = 65535;
    info.cellheight = 65535;
    const grid_size s = layout_size(info, {1 << 30, false});
    EXPECT_EQ(s.width, 16 * (std::int64_t{65535} << 30) + 34);
}

// Every pixel of the whole grid for a font with all 256 codes: bars, glyph
// squares and white, against the geometry worked out independently. The
// 5-pixel cells make characters straddle the bytes of the form.
TEST(GridRender, WholeGridShowsEveryGlyphPixelInZoomedSquares)
{
    const loaded_font f = pattern_font(0, 255, 5, 7);
    for (const grid_view v : {grid_view{1, false}, grid_view{3, false}, grid_view{3, true}, grid_view{2, true}}) {
        SCOPED_TRACE(testing::Message() << "zoom " << v.zoom << " hidden " << v.grid_hidden);
        const picture p = render_all(f, v);
        int wrong = 0;
        for (std::int64_t y = 0; y < p.height; ++y)
            for (std::int64_t x = 0; x < p.width; ++x)
                if (p.at(x, y) != expected_pattern_pixel(f.info, v, x, y) && ++wrong < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << p.at(x, y) << ", expected "
                                  << expected_pattern_pixel(f.info, v, x, y);
        EXPECT_EQ(wrong, 0);
    }
}

// Codes 32..127: crosses in grid rows 0, 1 and 8..15, glyphs in rows 2..7.
// With square cells each cross is the cell's two exact diagonals.
TEST(GridRender, CodesOutsideTheFontShowRedCrosses)
{
    const loaded_font f = pattern_font(32, 127, 8, 8);
    for (const int zoom : {1, 3}) {
        const grid_view v{zoom, false};
        const picture p = render_all(f, v);
        const std::int64_t n = cell_size(f.info, v).width;
        for (int r = 0; r < 16; ++r) {
            const bool crossed = r < 2 || r > 7;
            for (int c = 0; c < 16; ++c) {
                const std::int64_t x = cell_x(f.info, v, c), y = cell_y(f.info, v, r);
                SCOPED_TRACE(testing::Message() << "zoom " << zoom << " cell " << r << "," << c);
                if (!crossed) {
                    EXPECT_EQ(count(p, 'R', x, y, n, n), 0);
                    EXPECT_GT(count(p, 'K', x, y, n, n), 0);
                    continue;
                }
                for (std::int64_t j = 0; j < n; ++j)
                    for (std::int64_t i = 0; i < n; ++i) {
                        const bool diagonal = i == j || (i > 0 && j == n - i);
                        ASSERT_EQ(p.at(x + i, y + j), diagonal ? 'R' : 'W') << "at " << i << "," << j;
                    }
            }
        }
    }
}

// Tall cells: each cross line is unbroken (one red pixel in every row of the
// cell) and stays within half a pixel of the exact line.
TEST(GridRender, CrossesInTallCellsAreUnbrokenAndStraight)
{
    const loaded_font f = pattern_font(200, 201, 3, 10);
    const grid_view v{3, false};
    const picture p = render_all(f, v);
    const std::int64_t cw = cell_size(f.info, v).width, ch = cell_size(f.info, v).height;
    const std::int64_t x = cell_x(f.info, v, 0), y = cell_y(f.info, v, 0);
    for (std::int64_t j = 0; j < ch; ++j) {
        EXPECT_GE(count(p, 'R', x, y + j, cw, 1), 1) << "row " << j;
        for (std::int64_t i = 0; i < cw; ++i) {
            if (p.at(x + i, y + j) != 'R')
                continue;
            // Distance in columns from either line, times 2 x ch to stay integral.
            const std::int64_t down = std::llabs(2 * i * ch - 2 * j * cw);
            const std::int64_t up = std::llabs(2 * i * ch - 2 * (ch - j) * cw);
            EXPECT_LE(std::min(down, up), ch) << "stray red at " << i << "," << j;
        }
    }
}

TEST(GridRender, RangeBeyond255)
{
    // first_ade above 255: every cell crossed.
    const loaded_font above = pattern_font(300, 301, 4, 4);
    const picture all_crossed = render_all(above, {1, true});
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            EXPECT_EQ(all_crossed.at(c * 4, r * 4), 'R') << r << "," << c;

    // last_ade above 255: codes 0..255 are all glyphs, no cross anywhere.
    const loaded_font beyond = pattern_font(0, 300, 4, 4);
    const picture glyphs = render_all(beyond, {1, true});
    EXPECT_EQ(count(glyphs, 'R', 0, 0, glyphs.width, glyphs.height), 0);
    EXPECT_GT(count(glyphs, 'K', 0, 0, glyphs.width, glyphs.height), 0);
}

// A cell shows the character's own columns only: not past its width (the
// next character's ink lies there) and not past the cell.
TEST(GridRender, CellShowsOnlyTheCharactersOwnColumns)
{
    // Characters 6 wide, ink in every column.
    auto solid = [](std::uint16_t max_cell_width) {
        font_builder b = font_builder::monospaced(0, 255, 6, 2);
        b.h[hf::max_cell_width] = max_cell_width;
        for (int code = 0; code < 256; ++code)
            for (std::uint32_t x = 0; x < 6; ++x)
                for (std::uint32_t y = 0; y < 2; ++y)
                    b.set_pixel(static_cast<std::uint16_t>(code), x, y);
        return b;
    };
    const grid_view v{2, false};

    // Cell 10 wide: columns 6..9 stay white although the form goes on.
    const loaded_font wide_cell = load_fixture(solid(10).bytes());
    const picture p = render_all(wide_cell, v);
    const std::int64_t x = cell_x(wide_cell.info, v, 5), y = cell_y(wide_cell.info, v, 3);
    EXPECT_EQ(count(p, 'K', x, y, 12, 4), 12 * 4);
    EXPECT_EQ(count(p, 'W', x + 12, y, 8, 4), 8 * 4);

    // Cell 4 wide: the glyph is cut at the cell, the bar after it stays red.
    const loaded_font narrow_cell = load_fixture(solid(4).bytes());
    const picture q = render_all(narrow_cell, v);
    const std::int64_t nx = cell_x(narrow_cell.info, v, 5), ny = cell_y(narrow_cell.info, v, 3);
    EXPECT_EQ(count(q, 'K', nx, ny, 8, 4), 8 * 4);
    EXPECT_EQ(count(q, 'R', nx + 8, ny, 2, 4), 2 * 4);
}

TEST(GridRender, AbsentAndZeroWidthCharactersLeaveAWhiteCell)
{
    font_builder b = pattern_builder(0, 255, 4, 4);
    b.set_pixel(68, 0, 0);           // 'D' inked in the column where 'C' will start
    b.offsets[65] = 0xFFFF;          // 'A' absent
    b.offsets[67] = b.offsets[68];   // 'C' zero wide; 'B' now covers its ink
    const loaded_font f = load_fixture(b.bytes());
    ASSERT_EQ(f.info.chars[67].width, 0);
    const grid_view v{3, false};
    const picture p = render_all(f, v);
    for (const int code : {65, 67}) {
        const std::int64_t x = cell_x(f.info, v, code % 16), y = cell_y(f.info, v, code / 16);
        EXPECT_EQ(count(p, 'W', x, y, 12, 12), 144) << "code " << code;
    }
    // 'B' is 8 wide now; its cell shows its first 4 columns.
    const std::int64_t bx = cell_x(f.info, v, 66 % 16), by = cell_y(f.info, v, 66 / 16);
    EXPECT_GT(count(p, 'K', bx, by, 12, 12), 0);
}

// A form the file cuts off: the rows it holds show their ink, the rows
// past its end are blank.
TEST(GridRender, RowsPastTheEndOfATruncatedFormAreBlank)
{
    font_builder b = pattern_builder(0, 255, 4, 4);
    for (std::uint16_t y = 0; y < 4; ++y)
        for (std::uint16_t x = 0; x < 4; ++x)
            b.set_pixel(65, x, y);
    std::vector<std::uint8_t> bytes = b.bytes();
    bytes.resize(bytes.size() - 2 * 128);  // the last two of the form's rows of 128 bytes
    const loaded_font f = load_fixture(bytes);
    ASSERT_EQ(f.glyph_bitmap.size(), 2u * 128);
    const grid_view v{3, false};
    const picture p = render_all(f, v);
    const std::int64_t x = cell_x(f.info, v, 65 % 16), y = cell_y(f.info, v, 65 / 16);
    EXPECT_EQ(count(p, 'K', x, y, 12, 6), 72);
    EXPECT_EQ(count(p, 'W', x, y + 6, 12, 6), 72);
}

// A character's width is its CharBox's signed 16-bit number: from 32768 on
// it reads as negative and the cell stays white, although the form has ink
// in the character's first column.
TEST(GridRender, CharacterOf32768ColumnsOrMoreLeavesAWhiteCell)
{
    struct row {
        std::uint16_t width;
        char first_pixel;
    };
    const row cases[] = {{32767, 'K'}, {32768, 'W'}, {65534, 'W'}};
    for (const row &c : cases) {
        font_builder b = font_builder::monospaced(0, 1, 4, 1);
        b.offsets = {0, c.width, static_cast<std::uint16_t>(c.width + 1)};
        b.h[hf::form_width] = static_cast<std::uint16_t>((c.width + 1 + 15) / 16 * 2);
        b.form.assign(b.h[hf::form_width], 0);
        b.set_pixel(0, 0, 0);
        b.set_pixel(0, 1, 0);
        const loaded_font f = load_fixture(b.bytes());
        ASSERT_EQ(static_cast<std::uint16_t>(f.info.chars[0].width), c.width);
        const grid_view v{2, false};
        const picture p = render_all(f, v);
        const std::int64_t x = cell_x(f.info, v, 0), y = cell_y(f.info, v, 0);
        EXPECT_EQ(count(p, c.first_pixel, x, y, 4, 2), 8) << "width " << c.width;
        EXPECT_EQ(count(p, 'W', x + 4, y, 4, 2), 8) << "width " << c.width;
    }
}

TEST(GridRender, HiddenGridHasNoBarsAndCellsTouch)
{
    const loaded_font f = pattern_font(0, 255, 4, 4);
    const picture p = render_all(f, {1, true});
    EXPECT_EQ(count(p, 'R', 0, 0, p.width, p.height), 0);
    // Code 1 has ink at its column 2 row 0; its cell starts right after code 0's.
    ASSERT_TRUE(pattern_ink(1, 2, 0));
    EXPECT_EQ(p.at(4 + 2, 0), 'K');
}

// With the grid hidden a cross's lower line starts on the first row of the
// cell below: a glyph painted there afterwards covers it, a cross keeps it.
TEST(GridRender, HiddenGridGlyphBelowACrossCoversItsStartPixel)
{
    const loaded_font f = pattern_font(32, 127, 4, 4);
    const grid_view v{2, true};
    const picture p = render_all(f, v);
    ASSERT_FALSE(pattern_ink(32, 0, 0));
    EXPECT_EQ(p.at(cell_x(f.info, v, 0), cell_y(f.info, v, 2)), 'W');  // row 1 crossed, row 2 glyphs
}

// Any rectangle is exactly that part of the whole picture, also where it
// cuts bars, glyph squares and crosses or reaches past the grid (where the
// horizontal bars run on across the client area).
TEST(GridRender, RectangleIsTheSamePartOfTheWholePicture)
{
    const loaded_font f = pattern_font(32, 127, 5, 9);
    const grid_view views[] = {{3, false}, {3, true}, {1, false}};
    const grid_rect rects[] = {
        {0, 0, 1, 1}, {1, 1, 7, 5}, {17, 30, 50, 61}, {100, 250, 33, 1}, {0, 0, 250, 300},
        {230, 400, 80, 80}, {263, 0, 20, 450},
    };
    for (const grid_view &v : views) {
        const grid_size size = layout_size(f.info, v);
        // Whole picture plus a margin right and below, as a larger window shows it.
        const picture whole = render_rect(f, v, {0, 0, static_cast<std::int32_t>(std::max<std::int64_t>(size.width + 40, 320)),
                                                 static_cast<std::int32_t>(std::max<std::int64_t>(size.height + 40, 490))});
        for (const grid_rect &r : rects) {
            SCOPED_TRACE(testing::Message() << "zoom " << v.zoom << " hidden " << v.grid_hidden << " rect " << r.x
                                            << "," << r.y << " " << r.width << "x" << r.height);
            const picture part = render_rect(f, v, r);
            int wrong = 0;
            for (std::int64_t y = 0; y < r.height; ++y)
                for (std::int64_t x = 0; x < r.width; ++x)
                    wrong += part.at(x, y) != whole.at(r.x + x, r.y + y);
            EXPECT_EQ(wrong, 0);
        }
        if (!v.grid_hidden) {
            EXPECT_EQ(whole.at(size.width + 20, 0), 'R');   // a bar runs on to the right
            EXPECT_EQ(whole.at(size.width + 20, 5), 'W');
        }
    }
}

// A rectangle deep inside a grid at a very large zoom is one glyph square.
TEST(GridRender, LargeZoomPaintsFromTheGlyphBitsDirectly)
{
    const loaded_font f = pattern_font(0, 255, 16, 32);
    ASSERT_TRUE(pattern_ink(0x41, 0, 1));
    ASSERT_FALSE(pattern_ink(0x41, 1, 1));
    for (const std::int32_t zoom : {64, 1000000}) {
        const grid_view v{zoom, false};
        const std::int64_t x = cell_x(f.info, v, 1), y = cell_y(f.info, v, 4) + std::int64_t{zoom};
        const picture ink = render_rect(f, v, {x, y, 64, 64});
        EXPECT_EQ(count(ink, 'K', 0, 0, 64, 64), 64 * 64) << "zoom " << zoom;
        const picture blank = render_rect(f, v, {x + zoom, y, 64, 64});
        EXPECT_EQ(count(blank, 'W', 0, 0, 64, 64), 64 * 64) << "zoom " << zoom;
    }
}

}  // namespace
