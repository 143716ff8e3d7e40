// tessor-cli render --text: the PNG is the text layout's pixels, missing
// characters are the font's '?' named in notes, shadow is named as not
// drawn, and several fonts make a waterfall
// with a labelled band per font.
#include "CliFixture.h"
#include "PngReader.h"
#include "test_fonts.h"
#include "text_layout.h"

#include <cstring>

namespace {

// The rows of `png` from `top` on that differ from `layout` drawn at `zoom`
// (the PNG may be wider; the rest of its rows must be white).
int WrongRows(const RgbImage &png, int top, const gem::text_layout &layout, std::int32_t zoom)
{
    const gem::grid_size size = gem::text_size(layout, zoom);
    const auto w = static_cast<std::int32_t>(png.width), h = static_cast<std::int32_t>(size.height);
    std::vector<std::uint8_t> expected(static_cast<std::size_t>(w) * h * 3);
    gem::render_text(layout, zoom, {0, 0, w, h}, expected.data(), static_cast<std::size_t>(w) * 3);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        wrong += top + y >= png.height ||
                 std::memcmp(png.row(top + y), expected.data() + static_cast<std::size_t>(y) * w * 3,
                             static_cast<std::size_t>(w) * 3) != 0;
    return wrong;
}

std::vector<std::int32_t> Codes(const std::u32string &text)
{
    return gem::codes_of_text(text, *gem::find_charset("atarist"));
}

TEST_F(CliTest, TextIsDrawnAsTheLayoutSaysWithItsEffects)
{
    // A proportional font with a horizontal offset table.
    font_builder b = pattern_builder(32, 127, 6, 9);
    b.h[gem::hf::flags] = gem::FLAG_MOTOROLA | gem::FLAG_HOR_TABLE;
    b.hor.assign(96, {});
    b.hor['A' - 32] = {1, -2};  // moved 1 left, the next 2 right
    b.h[gem::hf::thicken] = 2;
    b.h[gem::hf::ul_size] = 1;
    b.h[gem::hf::skew] = 0x5555;
    b.h[gem::hf::left_offset] = 1;
    b.h[gem::hf::right_offset] = 3;
    const std::string path = put("prop.fnt", b.bytes());
    const gem::loaded_font font = load_fixture(b.bytes());
    const struct {
        std::vector<std::string> options;
        std::u32string text;
        gem::effect_set effects;
        std::int32_t zoom;
        const char *err;
    } cases[] = {
        {{"--zoom", "1"}, U"AVA", 0, 1, ""},
        {{"--effects", "bold,italic,underline", "--zoom", "2"}, U"Ab\nc", gem::EFFECT_BOLD | gem::EFFECT_ITALIC | gem::EFFECT_UNDERLINE, 2, ""},
        {{"--effects", "outline,shadow,light"}, U"Wave", gem::EFFECT_OUTLINE | gem::EFFECT_SHADOW | gem::EFFECT_LIGHT, 3,
         "tessor-cli: note: shadow is not drawn: GEM's VDI draws no shadow\n"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args{"render", path, at("text.png"), "--text", ""};
        for (const char32_t ch : c.text)
            args[4] += ch == U'\n' ? std::string("\\n") : std::string(1, static_cast<char>(ch));
        args.insert(args.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(args[4]);
        const CliResult r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, c.err);
        const gem::text_layout layout = gem::lay_out_text(font, Codes(c.text), c.effects);
        const RgbImage png = ReadPng(at("text.png"));
        ASSERT_FALSE(png.isNull()) << png.error;
        EXPECT_EQ(png.width, layout.width * c.zoom);
        EXPECT_EQ(png.height, layout.height * c.zoom);
        EXPECT_EQ(WrongRows(png, 0, layout, c.zoom), 0);
    }
}

TEST_F(CliTest, CharactersTheCharsetOrTheFontLacksAreItsQuestionMarkNamedInNotes)
{
    const std::string path = put("ascii.fnt", pattern_builder(32, 127, 6, 9).bytes());
    const CliResult r = run({"render", path, at("t.png"), "--text", "aß€ß\ta", "--zoom", "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "tessor-cli: note: 'ß' (U+00DF, code 158) is not in " + path + "; it is drawn as '?'\n"
                     "tessor-cli: note: '€' (U+20AC) has no code in atarist; it is drawn as '?'\n"
                     "tessor-cli: note: (U+0009) has no code in atarist; it is drawn as '?'\n");
    // Through another charset the euro sign has a code (0x80 in cp1252),
    // which this font lacks.
    const CliResult other = run({"render", path, at("t.png"), "--text", "€", "--charset", "CP1252"});
    EXPECT_EQ(other.status, 0);
    EXPECT_EQ(other.err, "tessor-cli: note: '€' (U+20AC, code 128) is not in " + path + "; it is drawn as '?'\n");
    // A font without '?' draws a box.
    const std::string letters = put("letters.fnt", pattern_builder(65, 90, 6, 9).bytes());
    const CliResult boxed = run({"render", letters, at("t.png"), "--text", "A1"});
    EXPECT_EQ(boxed.status, 0);
    EXPECT_EQ(boxed.err, "tessor-cli: note: '1' (U+0031, code 49) is not in " + letters + "; it is drawn as a box\n");
}

TEST_F(CliTest, AFontOfChainedSectionsIsOneFont)
{
    // Codes 32 to 127 in the first section, 128 to 255 in the second: 'ä'
    // (0x84) comes from the second, in the text and in the grid.
    const std::vector<std::uint8_t> bytes = chained(pattern_builder(32, 127, 6, 9), pattern_builder(128, 255, 6, 9));
    const std::string path = put("chained.fnt", bytes);
    const CliResult r = run({"render", path, at("t.png"), "--text", "aä", "--zoom", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    gem::loaded_font font = load_fixture(bytes);
    gem::add_further_sections(bytes, font);
    const gem::text_layout layout = gem::lay_out_text(font, Codes(U"aä"), 0);
    EXPECT_EQ(layout.question_marks, 0u);
    const RgbImage png = ReadPng(at("t.png"));
    ASSERT_FALSE(png.isNull()) << png.error;
    EXPECT_EQ(WrongRows(png, 0, layout, 1), 0);
    // The grid has no red cross off the bars (every 7th column and 10th
    // row) from code 32 on (the third row of cells): every code is in one
    // section or the other.
    const CliResult grid = run({"render", path, at("g.png"), "--zoom", "1"});
    ASSERT_EQ(grid.status, 0) << grid.err;
    const RgbImage cells = ReadPng(at("g.png"));
    ASSERT_FALSE(cells.isNull()) << cells.error;
    std::size_t red = 0;
    for (int y = 2 * 10; y < cells.height; ++y)
        for (int x = 0; x < cells.width; ++x)
            red += cells.row(y)[x * 3] == 255 && cells.row(y)[x * 3 + 1] == 0 && x % 7 != 0 && y % 10 != 0;
    EXPECT_EQ(red, 0u);
}

TEST_F(CliTest, WaterfallShowsEveryFontOfAFamilyInABandOfItsOwn)
{
    // A family in three sizes; the label of each band is set in its font.
    const struct {
        std::uint16_t width, height, point;
    } sizes[] = {{5, 7, 6}, {8, 12, 10}, {12, 20, 16}};
    std::vector<std::string> args{"render"};
    std::vector<gem::loaded_font> fonts;
    for (const auto &s : sizes) {
        font_builder b = pattern_builder(32, 255, s.width, s.height);
        b.set_name("Family");
        b.h[gem::hf::point] = s.point;
        args.push_back(put("family" + std::to_string(s.point) + ".fnt", b.bytes()));
        fonts.push_back(load_fixture(b.bytes()));
    }
    args.insert(args.end(), {at("fall.png"), "--text", "Grüße", "--zoom", "2"});
    const CliResult r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const RgbImage png = ReadPng(at("fall.png"));
    ASSERT_FALSE(png.isNull()) << png.error;
    int top = 0;
    std::int64_t widest = 0;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        SCOPED_TRACE(sizes[i].point);
        const std::u32string label = U"Family " + std::u32string(1, U'0' + sizes[i].point / 10 % 10) +
                                     std::u32string(1, U'0' + sizes[i].point % 10) + U" pt: Grüße";
        std::u32string text = label;
        if (sizes[i].point < 10)
            text.erase(7, 1);  // one digit
        const gem::text_layout layout = gem::lay_out_text(fonts[i], Codes(text), 0);
        EXPECT_EQ(WrongRows(png, top, layout, 2), 0);
        top += static_cast<int>(layout.height * 2);
        // Four white rows of font pixels between bands.
        if (i + 1 < fonts.size()) {
            for (int y = top; y < top + 8; ++y)
                for (int x = 0; x < png.width; ++x)
                    ASSERT_EQ(png.rgb(x, y), 0xFFFFFFu) << x << "," << y;
            top += 8;
        }
        widest = std::max(widest, layout.width * 2);
    }
    EXPECT_EQ(png.height, top);
    EXPECT_EQ(png.width, widest);
}

}  // namespace
