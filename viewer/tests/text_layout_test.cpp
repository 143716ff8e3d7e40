// Text set in a GEM font: places from the horizontal offset table, lines,
// boxes for what is missing, each effect's rule on a hand-drawn character,
// painting at a zoom, and the text view's keys.
#include "grid_pane.h"
#include "load_helper.h"
#include "text_layout.h"
#include "text_pane.h"
#include "test_fonts.h"

#include <gtest/gtest.h>

using namespace gem;
using gem::hf;

namespace {

// One character 'A', 3 x 5, baseline on row 3, with every effect field set:
//   .#.
//   #.#
//   ###
//   #.#   <- baseline (top 3)
//   ...   <- bottom 1
font_builder a_builder()
{
    font_builder b = font_builder::monospaced('A', 'A', 3, 5);
    b.set_name("Effects");
    b.h[hf::top] = 3;
    b.h[hf::ascent] = 3;
    b.h[hf::bottom] = 1;
    b.h[hf::thicken] = 1;
    b.h[hf::ul_size] = 1;
    b.h[hf::lighten] = 0x5555;
    b.h[hf::skew] = 0x5555;
    b.h[hf::left_offset] = 1;
    b.h[hf::right_offset] = 1;
    const char *rows[] = {".#.", "#.#", "###", "#.#", "..."};
    for (std::uint32_t y = 0; y < 5; ++y)
        for (std::uint32_t x = 0; x < 3; ++x)
            if (rows[y][x] == '#')
                b.set_pixel('A', x, y);
    return b;
}

loaded_font load(font_builder b)
{
    const load_result r = load_bytes(b.bytes());
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(r.warnings.empty());
    return r.font;
}

// The layout painted at `zoom` as rows of '#' and '.'.
std::string picture(const text_layout &layout, std::int32_t zoom = 1)
{
    const grid_size size = text_size(layout, zoom);
    const auto w = static_cast<std::int32_t>(size.width), h = static_cast<std::int32_t>(size.height);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3, 0x55);
    render_text(layout, zoom, {0, 0, w, h}, rgb.data(), static_cast<std::size_t>(w) * 3);
    std::string s;
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x)
            s += rgb[(static_cast<std::size_t>(y) * w + x) * 3] == 0 ? '#' : '.';
        s += '\n';
    }
    return s;
}

std::string rows(std::initializer_list<const char *> lines)
{
    std::string s;
    for (const char *l : lines)
        s += std::string(l) + "\n";
    return s;
}

// Where each row's ink starts, from the line's first pen position: -1000
// for a row without ink.
std::vector<std::int64_t> row_starts(const text_layout &layout)
{
    std::vector<std::int64_t> starts;
    for (const placed_glyph &p : layout.glyphs) {
        const glyph_picture &g = layout.pictures[p.picture];
        for (std::int64_t y = 0; y < g.height; ++y) {
            std::int64_t at = -1000;
            for (std::int64_t x = g.width - 1; x >= 0; --x)
                if (g.at(x, y))
                    at = p.x + x - p.line_x;
            starts.push_back(at);
        }
    }
    return starts;
}

TEST(TextLayout, EachEffectFollowsItsRule)
{
    // The 'A' of a monospaced font: left_offset 1, skew 0x5555, thicken 1.
    const loaded_font mono = load(a_builder());
    font_builder b = a_builder();
    b.h[hf::flags] &= static_cast<std::uint16_t>(~FLAG_MONOSPACED);
    const loaded_font proportional = load(b);
    const std::int32_t a[] = {'A'};
    const struct {
        const char *what;
        const loaded_font &font;
        effect_set effects;
        std::string expected;
        std::int64_t advance;
    } cases[] = {
        {"plain", mono, 0, rows({".#.", "#.#", "###", "#.#", "..."}), 3},
        {"bold, monospaced: the last thicken (1) columns dropped, then smeared; the advance stays", mono, EFFECT_BOLD,
         rows({".##", "##.", "###", "##.", "..."}), 3},
        {"bold, proportional: smeared into a box thicken wider; the advance grows", proportional, EFFECT_BOLD,
         rows({".##.", "####", "####", "####", "...."}), 4},
        {"light: rows counted from the box's bottom, the mask turned left a bit a row", mono, EFFECT_LIGHT,
         rows({".#.", "#.#", ".#.", "#.#", "..."}), 3},
        {"italic: from pen - left_offset, the rows above each set bit a pixel right, nothing cut", mono,
         EFFECT_ITALIC, rows({"...#.", "..#.#", ".###.", ".#.#.", "....."}), 3},
        {"underline: row top + ul_size, from the first box to the last pen position", mono, EFFECT_UNDERLINE,
         rows({".#..", "#.#.", "###.", "#.#.", "####"}), 3},
        {"outline: the halo, in a box left_offset + right_offset + 2 wider, a pixel left and up", mono,
         EFFECT_OUTLINE,
         rows({".###...", "##.##..", "#.#.#..", "#...#..", "#.#.#..", "#####..", "......."}), 5},
        {"shadow: the VDI draws none", mono, EFFECT_SHADOW, rows({".#.", "#.#", "###", "#.#", "..."}), 3},
        {"bold and underline: the line runs under the advance", proportional, EFFECT_BOLD | EFFECT_UNDERLINE,
         rows({".##..", "####.", "####.", "####.", "#####"}), 4},
        {"italic and underline: the line starts at the first box and is not skewed", mono,
         EFFECT_ITALIC | EFFECT_UNDERLINE, rows({"...#.", "..#.#", ".###.", ".#.#.", "####."}), 3},
        {"bold then italic", mono, EFFECT_BOLD | EFFECT_ITALIC, rows({"...##", "..##.", ".###.", ".##..", "....."}),
         3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const text_layout layout = lay_out_text(c.font, a, c.effects);
        EXPECT_EQ(picture(layout), c.expected);
        ASSERT_EQ(layout.pictures.size(), 1u);
        EXPECT_EQ(layout.pictures[0].advance, c.advance);
        EXPECT_EQ(layout.boxes, 0u);
    }
}

TEST(TextLayout, ItalicMovesRowsAndTheirBoxes)
{
    // A bar down column 0 of a character `w` wide and 6 rows high: where
    // each row (top first) starts, from the pen.
    const struct {
        const char *what;
        std::uint16_t w, skew, left_offset, right_offset;
        std::vector<std::int64_t> starts;
    } cases[] = {
        {"0x5555 (the 8 x 16 system fonts): odd rows from the bottom move", 1, 0x5555, 1, 7, {2, 1, 1, 0, 0, -1}},
        {"0xCCCC: the bottom row already moves", 1, 0xCCCC, 1, 7, {3, 2, 1, 1, 1, 0}},
        {"0xAAAA, offsets 0 and 3 (as iso2a-6.fnt)", 6, 0xAAAA, 0, 3, {3, 3, 2, 2, 1, 1}},
        {"0x2222, offsets 0: the mask moves rows the offsets do not tell", 1, 0x2222, 0, 0, {1, 1, 1, 1, 0, 0}},
        {"a box wider than 16: from row 1 on, a row moves when its bit is clear", 17, 0xCCCC, 1, 7,
         {1, 1, 0, -1, -1, -1}},
        {"wider than 16, 0x5555, offsets 5 and 17 (as AI360GVP.VGA)", 17, 0x5555, 5, 17, {-2, -3, -3, -4, -4, -5}},
        {"no mask bits", 1, 0, 0, 2, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        font_builder b = font_builder::monospaced('I', 'I', c.w, 6);
        b.h[hf::top] = 4;
        b.h[hf::bottom] = 1;
        b.h[hf::skew] = c.skew;
        b.h[hf::left_offset] = c.left_offset;
        b.h[hf::right_offset] = c.right_offset;
        for (std::uint32_t y = 0; y < 6; ++y)
            b.set_pixel('I', 0, y);
        const loaded_font font = load(b);
        const std::int32_t i[] = {'I'};
        EXPECT_EQ(row_starts(lay_out_text(font, i, EFFECT_ITALIC)), c.starts);
    }
}

TEST(TextLayout, LightIsTiedToScreenColumns)
{
    // Solid 3 x 2 characters: the mask follows the line's columns, not each
    // character's, and rows count from the bottom.
    font_builder b = font_builder::monospaced('A', 'A', 3, 2);
    b.h[hf::top] = 1;
    b.h[hf::bottom] = 0;
    b.h[hf::lighten] = 0x5555;
    for (std::uint32_t y = 0; y < 2; ++y)
        for (std::uint32_t x = 0; x < 3; ++x)
            b.set_pixel('A', x, y);
    const loaded_font font = load(b);
    const std::int32_t aa[] = {'A', 'A'};
    EXPECT_EQ(picture(lay_out_text(font, aa, EFFECT_LIGHT)), rows({"#.#.#.", ".#.#.#"}));
}

TEST(TextLayout, UnderlineRowAndPattern)
{
    // The first row: top + ul_size, one lower when bottom > ul_size.
    const struct {
        const char *what;
        std::int32_t top, bottom, ul_size;
        bool outline;
        std::int64_t row;
    } cases[] = {
        {"8 x 16 system font", 13, 2, 1, false, 15},
        {"8 x 8 (as d_kyr_09.fnt): on the cell's last row", 6, 1, 1, false, 7},
        {"outline raises it with the box", 13, 2, 1, true, 14},
        {"as AI360GVP.VGA", 42, 11, 3, false, 46},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FontInfo info;
        info.top = c.top;
        info.bottom = c.bottom;
        info.ul_size = c.ul_size;
        EXPECT_EQ(underline_row(info, c.outline), c.row);
    }
    // With light the underline takes the lighten word, turned right a bit a
    // row down; its 0 bits clear the text under it.
    font_builder b = font_builder::monospaced('A', 'A', 3, 5);
    b.h[hf::top] = 1;
    b.h[hf::bottom] = 2;
    b.h[hf::ul_size] = 2;  // rows 3 and 4
    b.h[hf::lighten] = 0x3333;
    for (std::uint32_t y = 0; y < 5; ++y)
        for (std::uint32_t x = 0; x < 3; ++x)
            b.set_pixel('A', x, y);
    const loaded_font font = load(b);
    const std::int32_t aa[] = {'A', 'A'};
    EXPECT_EQ(picture(lay_out_text(font, aa, EFFECT_LIGHT | EFFECT_UNDERLINE)),
              rows({"..##...", "#..##..", "##..##.", "..##..#", "#..##.."}));
}

TEST(TextLayout, OutlinedBoxesWipeTheOnesBefore)
{
    // In replace mode the next outlined box starts w + 2 further on and
    // writes its paper over the last left_offset + right_offset columns of
    // the one before: outlined italic text loses what of each character
    // but the last reaches into the next box.
    const loaded_font font = load(a_builder());
    const std::int32_t a[] = {'A'}, aa[] = {'A', 'A'};
    const effect_set effects = EFFECT_OUTLINE | EFFECT_ITALIC;
    EXPECT_EQ(picture(lay_out_text(font, a, effects)),
              rows({"...###.", "..##.##", ".##.#.#", ".#...##", ".#.#.#.", ".#####.", "......."}));
    EXPECT_EQ(picture(lay_out_text(font, aa, effects)),
              rows({"...##...###.", "..##...##.##", ".##.#.##.#.#", ".#....#...##", ".#.#..#.#.#.", ".####.#####.",
                    "............"}));
}

TEST(TextLayout, WorkedNumbersOfThe8x16SystemFonts)
{
    // "MMMM" from pen 0 in an 8 x 16 monospaced font with thicken 1 whose
    // 'M' covers columns 0 to 6 of rows 2 to 13 (top 13, bottom 2).
    const struct {
        const char *what;
        std::uint16_t left_offset, right_offset, skew;
        std::int64_t italic_first, italic_last;
        std::int64_t cells_first, cells_last;
    } cases[] = {
        {"iso2a-16.fnt and d_kyr_10.fnt: 1, 7, 0x5555", 1, 7, 0x5555, 0, 36, -1, 38},
        {"ISO-8859-2.fnt: 1, 7, 0xCCCC", 1, 7, 0xCCCC, 1, 37, -1, 38},
        {"system10.fnt: 0, 0, 0x2222", 0, 0, 0x2222, 1, 33, 0, 35},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        font_builder b = font_builder::monospaced('M', 'M', 8, 16);
        b.h[hf::top] = 13;
        b.h[hf::ascent] = 11;
        b.h[hf::bottom] = 2;
        b.h[hf::thicken] = 1;
        b.h[hf::ul_size] = 1;
        b.h[hf::lighten] = 0x5555;
        b.h[hf::skew] = c.skew;
        b.h[hf::left_offset] = c.left_offset;
        b.h[hf::right_offset] = c.right_offset;
        for (std::uint32_t y = 2; y <= 13; ++y) {
            b.set_pixel('M', 0, y);
            b.set_pixel('M', 6, y);
        }
        for (const auto &[x, y] : {std::pair{1u, 3u}, {2u, 4u}, {3u, 5u}, {4u, 4u}, {5u, 3u}})
            b.set_pixel('M', x, y);
        const loaded_font font = load(b);
        const std::int32_t mmmm[] = {'M', 'M', 'M', 'M'};
        // The first and last ink column, from the pen.
        const auto ink_span = [&](effect_set effects) {
            const text_layout layout = lay_out_text(font, mmmm, effects);
            std::int64_t first = INT64_MAX, last = INT64_MIN;
            for (const placed_glyph &p : layout.glyphs) {
                const glyph_picture &g = layout.pictures[p.picture];
                for (std::int64_t y = 0; y < g.height; ++y)
                    for (std::int64_t x = 0; x < g.width; ++x)
                        if (g.at(x, y)) {
                            first = std::min(first, p.x + x - p.line_x);
                            last = std::max(last, p.x + x - p.line_x);
                        }
            }
            return std::pair{first, last};
        };
        EXPECT_EQ(ink_span(0), std::pair(std::int64_t{0}, std::int64_t{30}));
        EXPECT_EQ(ink_span(EFFECT_BOLD), std::pair(std::int64_t{0}, std::int64_t{31}));
        EXPECT_EQ(ink_span(EFFECT_ITALIC), std::pair(c.italic_first, c.italic_last));
        // The italic string's boxes, and its underline: from the first box
        // to GEM's pen after the text (31 for italic with left_offset 1).
        const text_layout italic = lay_out_text(font, mmmm, EFFECT_ITALIC | EFFECT_UNDERLINE);
        EXPECT_EQ(-italic.glyphs[0].line_x, c.cells_first);
        EXPECT_EQ(italic.width - italic.glyphs[0].line_x - 1, c.cells_last);
        ASSERT_EQ(italic.underlines.size(), 1u);
        EXPECT_EQ(italic.underlines[0].x - italic.underlines[0].line_x, -std::int64_t{c.left_offset});
        EXPECT_EQ(italic.underlines[0].width, 33);
        EXPECT_EQ(italic.underlines[0].y, 15);
        // Bold keeps the monospaced advance: the pen after is 32.
        const text_layout bold = lay_out_text(font, mmmm, EFFECT_BOLD | EFFECT_UNDERLINE);
        EXPECT_EQ(bold.underlines[0].x - bold.underlines[0].line_x, 0);
        EXPECT_EQ(bold.underlines[0].width, 33);
    }
}

TEST(TextLayout, PlacesFromTheHorizontalOffsetTable)
{
    // Each entry is two signed bytes in file order: the pixels the glyph
    // moves left, then the pixels the next one moves left.
    const struct {
        const char *what;
        byte_order order;
        std::vector<gem::hor_offset> hor;  // the bytes in file order, in either byte order
        std::vector<char_place> places;
    } cases[] = {
        {"Motorola", byte_order::motorola, {{0, 0}, {1, -1}, {-2, 2}}, {{0, 3}, {-1, 3 - 1 + 1}, {2, 3 + 2 - 2}}},
        {"Intel", byte_order::intel, {{0, 0}, {1, -1}, {-2, 2}}, {{0, 3}, {-1, 3 - 1 + 1}, {2, 3 + 2 - 2}}},
        {"no table", byte_order::motorola, {}, {{0, 3}, {0, 3}, {0, 3}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        font_builder b = font_builder::monospaced('A', 'C', 3, 4, c.order);
        b.hor = c.hor;
        if (!c.hor.empty())
            b.h[hf::flags] |= FLAG_HOR_TABLE;
        for (std::uint16_t code = 'A'; code <= 'C'; ++code)
            b.set_pixel(code, 0, 0);
        const loaded_font font = load(b);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(place_of(font, k).shift, c.places[k].shift) << k;
            EXPECT_EQ(place_of(font, k).advance, c.places[k].advance) << k;
        }
        // "ABC": each glyph at the pen plus its shift, the pen moved by the advances.
        const std::int32_t abc[] = {'A', 'B', 'C'};
        const text_layout layout = lay_out_text(font, abc, 0);
        std::int64_t pen = 0, left = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            left = std::min<std::int64_t>(left, pen + c.places[k].shift);
            pen += c.places[k].advance;
        }
        pen = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(layout.glyphs[k].x, pen + c.places[k].shift - left) << k;
            pen += c.places[k].advance;
        }
    }
}

TEST(TextLayout, CharactersAnOffsetTableOverlapsKeepTheirInk)
{
    // 'A' moves the next character a pixel left, onto its last column: the
    // 'B' box is written without paper, so the 'A's ink there stays.
    font_builder b = font_builder::monospaced('A', 'B', 3, 1);
    b.hor = {{0, 1}, {0, 0}};
    b.h[hf::flags] |= FLAG_HOR_TABLE;
    b.set_pixel('A', 2, 0);
    b.set_pixel('B', 1, 0);
    const loaded_font font = load(b);
    const std::int32_t ab[] = {'A', 'B'};
    EXPECT_EQ(picture(lay_out_text(font, ab, 0)), rows({"..##."}));
}

TEST(TextLayout, LinesAndBoxes)
{
    font_builder b = a_builder();
    b.h[hf::bottom] = 2;  // lines 3 + 2 + 1 = 6 rows apart, one more than the cell
    const loaded_font font = load(b);
    const std::int32_t text[] = {'A', LINE_BREAK, 'A', 'B', NO_CODE};
    const text_layout layout = lay_out_text(font, text, 0);
    EXPECT_EQ(layout.line_pitch, 6);
    // 'B' (not in the font) and NO_CODE are boxes: a max_char_width (here
    // at least 4) advance, from the ascent line to the baseline.
    EXPECT_EQ(layout.boxes, 2u);
    EXPECT_EQ(picture(layout), rows({".#.........", "#.#........", "###........", "#.#........", "...........",
                                     "...........", ".#.###.###.", "#.##.#.#.#.", "####.#.#.#.", "#.####.###.",
                                     "..........."}));
    // The second line starts at column 0, a line pitch down.
    EXPECT_EQ(layout.glyphs[1].x, 0);
    EXPECT_EQ(layout.glyphs[1].y, 6);
    EXPECT_EQ(layout.glyphs[2].x, 3);
    EXPECT_EQ(layout.glyphs[3].x, 3 + 4);
    EXPECT_EQ(layout.width, 3 + 4 + 4);
    EXPECT_EQ(layout.height, 6 + 5);
}

TEST(TextLayout, CodesOutsideTheFontAreItsQuestionMark)
{
    // Codes '?' to 'A': 'Z' and a character without a code are drawn as the
    // font's '?'; in a font without '?' as a box.
    font_builder b = font_builder::monospaced('?', 'A', 3, 4);
    b.set_pixel('?', 1, 0);
    b.set_pixel('A', 0, 0);
    const loaded_font font = load(b);
    const std::int32_t text[] = {'A', 'Z', NO_CODE};
    const text_layout layout = lay_out_text(font, text, 0);
    EXPECT_EQ(layout.question_marks, 2u);
    EXPECT_EQ(layout.boxes, 0u);
    EXPECT_EQ(picture(layout), rows({"#...#..#.", ".........", ".........", "........."}));

    const loaded_font no_question = load(a_builder());
    const text_layout boxed = lay_out_text(no_question, text, 0);
    EXPECT_EQ(boxed.question_marks, 0u);
    EXPECT_EQ(boxed.boxes, 2u);
}

TEST(TextLayout, PaintedAtAZoomAndInPieces)
{
    const loaded_font font = load(a_builder());
    const std::int32_t text[] = {'A', 'A'};
    const text_layout layout = lay_out_text(font, text, EFFECT_ITALIC | EFFECT_LIGHT);
    // Each font pixel a 3 x 3 square.
    std::string scaled;
    std::string line;
    for (const char ch : picture(layout)) {
        if (ch == '\n') {
            for (int i = 0; i < 3; ++i)
                scaled += line + "\n";
            line.clear();
        } else {
            line += std::string(3, ch);
        }
    }
    EXPECT_EQ(picture(layout, 3), scaled);
    // A rectangle that starts inside a square paints the same pixels.
    const grid_size size = text_size(layout, 3);
    const grid_rect part{4, 2, static_cast<std::int32_t>(size.width - 5), static_cast<std::int32_t>(size.height - 3)};
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(part.width) * part.height * 3);
    render_text(layout, 3, part, rgb.data(), static_cast<std::size_t>(part.width) * 3);
    for (std::int32_t y = 0; y < part.height; ++y)
        for (std::int32_t x = 0; x < part.width; ++x)
            ASSERT_EQ(rgb[(static_cast<std::size_t>(y) * part.width + x) * 3] == 0,
                      scaled[static_cast<std::size_t>((y + 2) * (size.width + 1) + x + 4)] == '#')
                << x << "," << y;
}

TEST(TextLayout, EffectNames)
{
    std::string bad;
    EXPECT_EQ(parse_effects("bold, Italic,underline", bad), EFFECT_BOLD | EFFECT_ITALIC | EFFECT_UNDERLINE);
    EXPECT_EQ(parse_effects("", bad), 0u);
    EXPECT_EQ(parse_effects("bold,wavy", bad), std::nullopt);
    EXPECT_EQ(bad, "wavy");
    EXPECT_EQ(effects_text(EFFECT_SHADOW | EFFECT_LIGHT), "light,shadow");
    EXPECT_EQ(effects_text(0), "plain");
}

TEST(TextView, KeyMap)
{
    const struct {
        key_press key;
        text_action action;
        char32_t typed;
        effect_set effect;
    } cases[] = {
        {{grid_key::escape}, text_action::leave, 0, 0},
        {{grid_key::other, 27, false, true}, text_action::leave, 0, 0},
        {{grid_key::other, 8}, text_action::erase, 0, 0},
        {{grid_key::other, U'\r'}, text_action::new_line, 0, 0},
        {{grid_key::other, U'q'}, text_action::type, U'q', 0},
        {{grid_key::other, U'G', true}, text_action::type, U'G', 0},
        {{grid_key::other, U'ß'}, text_action::type, U'ß', 0},
        {{grid_key::other, U'q', false, true}, text_action::none, 0, 0},
        {{grid_key::other, 0x7F}, text_action::none, 0, 0},
        {{grid_key::other, U'\t'}, text_action::none, 0, 0},
        {{grid_key::f1}, text_action::switch_effect, 0, EFFECT_BOLD},
        {{grid_key::f2}, text_action::switch_effect, 0, EFFECT_LIGHT},
        {{grid_key::f3}, text_action::switch_effect, 0, EFFECT_ITALIC},
        {{grid_key::f4}, text_action::switch_effect, 0, EFFECT_UNDERLINE},
        {{grid_key::f5}, text_action::switch_effect, 0, EFFECT_OUTLINE},
        {{grid_key::f6}, text_action::switch_effect, 0, EFFECT_SHADOW},
        {{grid_key::up}, text_action::none, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key.key) * 1000 + static_cast<int>(c.key.typed));
        const text_key k = text_action_for(c.key);
        EXPECT_EQ(k.action, c.action);
        EXPECT_EQ(k.typed, c.typed);
        EXPECT_EQ(k.effect, c.effect);
    }
}

TEST(TextView, SwitchedWithTTypedInAndLeftWithEsc)
{
    const loaded_font font = pattern_font(0, 255, 8, 16);
    grid_pane pane(font, 2, {15, 12});
    pane.resize(pane.fit({2000, 2000}).inner);
    const grid_size grid = pane.layout();
    EXPECT_EQ(pane.press({grid_key::other, U't'}), grid_pane::outcome::new_view);
    ASSERT_TRUE(pane.text_shown());
    // The sample starts as the German pangram, which the Atari set has in full.
    EXPECT_EQ(pane.text()->sample(), U"Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich.");
    EXPECT_EQ(pane.code_at(5, 5), -1);
    // Letters that are grid keys type; Backspace deletes; F1 makes it bold.
    EXPECT_EQ(pane.press({grid_key::other, U'q'}), grid_pane::outcome::new_view);
    EXPECT_EQ(pane.press({grid_key::other, U'g'}), grid_pane::outcome::new_view);
    EXPECT_EQ(pane.press({grid_key::other, 8}), grid_pane::outcome::new_view);
    EXPECT_EQ(pane.text()->sample().back(), U'q');
    const grid_size plain = pane.layout();
    EXPECT_EQ(plain.width, pane.text()->layout().width * 2);
    EXPECT_EQ(pane.press({grid_key::f1}), grid_pane::outcome::new_view);
    EXPECT_EQ(pane.text()->effects(), EFFECT_BOLD);
    EXPECT_EQ(pane.layout().width, plain.width);  // thicken 0 in this font: no growth
    // Up still zooms, at the same zoom for text and grid.
    EXPECT_EQ(pane.press({grid_key::up}), grid_pane::outcome::new_view);
    EXPECT_EQ(pane.view().zoom, 3);
    EXPECT_EQ(pane.press({grid_key::escape}), grid_pane::outcome::new_view);
    EXPECT_FALSE(pane.text_shown());
    EXPECT_EQ(pane.view().zoom, 3);
    EXPECT_EQ(pane.layout().width, layout_size(font.info, {3, false}).width);
    EXPECT_NE(pane.layout().width, grid.width);
    // Back in the text view the sample and the effects are as they were.
    pane.press({grid_key::other, U'T', true});
    EXPECT_EQ(pane.text()->sample().back(), U'q');
    EXPECT_EQ(pane.text()->effects(), EFFECT_BOLD);
}

TEST(TextView, ShadowIsSwitchedButNotDrawnAndTheTitleSaysSo)
{
    const loaded_font font = load(a_builder());
    grid_pane pane(font, 2, {15, 12});
    EXPECT_EQ(pane.title(), "Effects");
    pane.press({grid_key::other, U't'});
    const std::vector<std::uint8_t> plain = [&] {
        const grid_size size = pane.layout();
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(size.width * size.height * 3));
        pane.render({0, 0, static_cast<std::int32_t>(size.width), static_cast<std::int32_t>(size.height)}, rgb.data(),
                    static_cast<std::size_t>(size.width) * 3);
        return rgb;
    }();
    EXPECT_EQ(pane.press({grid_key::f6}), grid_pane::outcome::new_view);
    EXPECT_EQ(pane.text()->effects(), EFFECT_SHADOW);
    EXPECT_EQ(pane.title(), "Effects - shadow is not drawn: GEM's VDI draws no shadow");
    const grid_size size = pane.layout();
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(size.width * size.height * 3));
    pane.render({0, 0, static_cast<std::int32_t>(size.width), static_cast<std::int32_t>(size.height)}, rgb.data(),
                static_cast<std::size_t>(size.width) * 3);
    EXPECT_EQ(rgb, plain);
    // Back in the grid the title is the font's name again.
    pane.press({grid_key::escape});
    EXPECT_EQ(pane.title(), "Effects");
}

}  // namespace
