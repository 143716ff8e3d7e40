// Real readers of the OpenType bitmap, TrueType and WOFF2 files we write:
// FreeType draws our pixels from the strike and from the outlines (at the
// font's size and at twice it), the OpenType Sanitizer that browsers run
// accepts them, fontconfig names them, and pango-view and a headless
// Chromium draw a line of text whose pixels are our glyphs. A test whose
// program is missing is skipped and says which package brings it.
#include "charset.h"
#include "fixtures.h"
#include "otb_format.h"
#include "png_pixels.h"
#include "truetype_format.h"
#include "woff2_format.h"
#include "charset.h"
#include "fon_format.h"
#include "gem_convert.h"
#include "text_layout.h"
#include "utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

using interchange::bitmap_font;
using interchange::glyph;
namespace fs = std::filesystem;

namespace {

// The characters a charset gives: ASCII as itself, other codes in the
// Private Use Area.
bitmap_font with_characters(bitmap_font font, const std::string &family)
{
    font.family = family;
    for (glyph &g : font.glyphs)
        g.unicode = g.code >= 0x20 && g.code < 0x7F ? char32_t(g.code) : char32_t(0xF000 + g.code);
    return font;
}

struct drawn_glyph {
    std::int32_t code, advance, x_off;
    std::vector<std::string> rows;  // the whole cell, top row first, '#' ink
};

// A proportional font of outlines that are easy to get wrong: holes, an
// island, pixels that meet at corners only, ink left of the origin, and a
// blank character.
bitmap_font shapes_font()
{
    const std::vector<drawn_glyph> drawn = {
        {' ', 4, 0, {"....", "....", "....", "....", "....", "....", "....", "...."}},
        {'O', 6, 0, {"......", ".####.", ".#..#.", ".#..#.", ".####.", "......", "......", "......"}},
        {'/', 5, 0, {".....", "....#", "...#.", "..#..", ".#...", "#....", "......", "......"}},
        {'Q', 6, 0, {"......", "..###.", ".#..#.", ".#..#.", "..##..", "....#.", "....##", "......"}},
        {'X', 5, 0, {"#.#.#", ".#.#.", "#.#.#", ".#.#.", "#.#.#", ".....", ".....", "....."}},
        {'@', 7, 0, {"#######", "#.....#", "#.###.#", "#.#.#.#", "#.###.#", "#.....#", "#######", "......."}},
        {'j', 3, -1, {"...#", ".....", "...#", "...#", "...#", "...#", "#..#", ".##."}},
        {0xC4, 6, 0, {"#....#", "..##..", ".#..#.", "######", "#....#", "#....#", "......", "......"}},
    };
    bitmap_font font;
    font.ascent = 6;
    font.descent = 2;
    for (const drawn_glyph &d : drawn) {
        glyph g;
        g.code = d.code;
        g.advance = d.advance;
        g.x_off = d.x_off;
        g.y_off = -font.descent;
        g.clear(static_cast<std::uint32_t>(d.rows[0].size()), static_cast<std::uint32_t>(d.rows.size()));
        for (std::uint32_t y = 0; y < g.height; ++y)
            for (std::uint32_t x = 0; x < g.width && x < d.rows[y].size(); ++x)
                if (d.rows[y][x] == '#')
                    g.set_pixel(x, y);
        font.glyphs.push_back(g);
    }
    return with_characters(font, "Tessor Shapes");
}

struct fixture {
    const char *what;
    bitmap_font font;
    bool fixed_pitch;
};

std::vector<fixture> fixtures()
{
    return {
        {"8x16 monospaced", with_characters(model_of_gem(sample_font(8, 16, 13).bytes()), "Tessor Sample"), true},
        {"6x6 monospaced", with_characters(model_of_gem(sample_font(6, 6, 4).bytes()), "Tessor Small"), true},
        {"proportional with absent and empty characters", with_characters(model_of_gem(uneven_font().bytes()), "Tessor Uneven"),
         false},
        {"shapes", shapes_font(), false},
    };
}

// Ink pixels as (x, row) from the origin: x to the right, row 0 the first
// row below the baseline, -1 the row above it.
using ink = std::set<std::pair<int, int>>;

void add_glyph_ink(const glyph &g, int origin_x, int origin_row, int scale, ink &out)
{
    for (std::uint32_t y = 0; y < g.height; ++y)
        for (std::uint32_t x = 0; x < g.width; ++x) {
            if (!g.pixel(x, y))
                continue;
            const int above = g.y_off + static_cast<int>(g.height - 1 - y);  // rows above the baseline
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    out.insert({origin_x + (g.x_off + static_cast<int>(x)) * scale + dx,
                                origin_row - (above + 1) * scale + dy});
        }
}

// The ink as rows of '#' and '.', with where its box starts, so that a
// failure shows both the pixels and their place.
std::string picture(const ink &pixels)
{
    if (pixels.empty())
        return "no ink\n";
    int left = pixels.begin()->first, right = left, top = pixels.begin()->second, bottom = top;
    for (const auto &[x, y] : pixels) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    std::string s = "at " + std::to_string(left) + "," + std::to_string(top) + "\n";
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x)
            s += pixels.count({x, y}) ? '#' : '.';
        s += '\n';
    }
    return s;
}

ink slot_ink(const FT_GlyphSlot slot)
{
    ink out;
    const FT_Bitmap &b = slot->bitmap;
    for (unsigned y = 0; y < b.rows; ++y)
        for (unsigned x = 0; x < b.width; ++x)
            if ((b.buffer[static_cast<int>(y) * b.pitch + static_cast<int>(x / 8)] >> (7 - x % 8)) & 1)
                out.insert({slot->bitmap_left + static_cast<int>(x), -slot->bitmap_top + static_cast<int>(y)});
    return out;
}

// The glyphs that are characters: not the absent ones (no advance, no ink),
// which a text must get from another font.
std::vector<glyph> present(const bitmap_font &font)
{
    std::vector<glyph> out;
    std::copy_if(font.glyphs.begin(), font.glyphs.end(), std::back_inserter(out),
                 [](const glyph &g) { return !interchange::is_absent(g); });
    return out;
}

// Loads every glyph through its character and compares it with ours; an
// absent glyph's character is not the font's.
void expect_glyphs(FT_Face face, const bitmap_font &font, FT_Int32 flags, int scale)
{
    for (const glyph &g : font.glyphs) {
        SCOPED_TRACE("code " + std::to_string(g.code) + ", " + std::to_string(scale) + "x");
        const FT_UInt index = FT_Get_Char_Index(face, *g.unicode);
        if (interchange::is_absent(g)) {
            EXPECT_EQ(index, 0u);
            continue;
        }
        ASSERT_NE(index, 0u);
        ASSERT_EQ(FT_Load_Glyph(face, index, flags | FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
        EXPECT_EQ(face->glyph->advance.x, g.advance * scale * 64);
        ink expected;
        add_glyph_ink(g, 0, 0, scale, expected);
        EXPECT_EQ(picture(slot_ink(face->glyph)), picture(expected));
    }
}

void expect_line_metrics(FT_Face face, const bitmap_font &font, int scale)
{
    EXPECT_EQ(face->size->metrics.ascender, font.ascent * scale * 64);
    EXPECT_EQ(face->size->metrics.descender, -font.descent * scale * 64);
    EXPECT_EQ(face->size->metrics.height, font.cell_height() * scale * 64);
}

fs::path scratch(const std::string &name)
{
    const fs::path dir = fs::path(TEST_TMP_DIR) / "sfnt" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void put(const fs::path &path, const std::vector<std::uint8_t> &bytes) { write_file(path.string(), bytes); }

std::string slurp(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string shell_word(const fs::path &path) { return "'" + path.string() + "'"; }

// Runs a shell command with its output in `log`; its exit status.
int run(const std::string &command, const fs::path &log)
{
    const int status = std::system((command + " >" + shell_word(log) + " 2>&1").c_str());
    return status == 0 ? 0 : status == -1 ? -1 : WEXITSTATUS(status);
}

#define REQUIRE_PROGRAM(path, package)                                                              \
    do {                                                                                            \
        if (std::string(path).empty())                                                              \
            GTEST_SKIP() << "needs " package " (Debian package), which is not installed";          \
    } while (0)

std::vector<std::uint8_t> otb_of(const bitmap_font &font)
{
    interchange::notes notes;
    return interchange::write_otb(font, "in.fnt", notes);
}

std::vector<std::uint8_t> ttf_of(const bitmap_font &font)
{
    interchange::notes notes;
    return interchange::write_ttf(font, "in.fnt", notes);
}

// The ink of a line of all the font's present glyphs, in code order, drawn from
// `origin_x` on the baseline below pixel row `baseline_row - 1`.
ink line_ink(const bitmap_font &font, int origin_x, int baseline_row)
{
    ink out;
    int x = origin_x;
    for (const glyph &g : present(font)) {
        add_glyph_ink(g, x, baseline_row, 1, out);
        x += g.advance;
    }
    return out;
}

// The dark pixels of an image within the rows [top, bottom).
ink image_ink(const grey_image &image, std::uint32_t top, std::uint32_t bottom)
{
    ink out;
    for (std::uint32_t y = top; y < bottom && y < image.height; ++y)
        for (std::uint32_t x = 0; x < image.width; ++x)
            if (image.dark(x, y))
                out.insert({static_cast<int>(x), static_cast<int>(y)});
    return out;
}

}  // namespace

TEST(SfntConsumers, FreeTypeDrawsOurPixels)
{
    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    for (const fixture &c : fixtures()) {
        SCOPED_TRACE(c.what);
        const bitmap_font &font = c.font;
        const std::int32_t cell = font.cell_height();

        // The bitmap font: one strike at the font's size.
        const std::vector<std::uint8_t> otb = otb_of(font);
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Memory_Face(lib, otb.data(), static_cast<FT_Long>(otb.size()), 0, &face), 0);
        EXPECT_EQ(face->family_name, font.family);
        EXPECT_FALSE(FT_IS_SCALABLE(face));
        ASSERT_EQ(face->num_fixed_sizes, 1);
        EXPECT_EQ(face->available_sizes[0].height, cell);
        EXPECT_EQ(face->available_sizes[0].y_ppem, cell * 64);
        ASSERT_EQ(FT_Select_Size(face, 0), 0);
        expect_line_metrics(face, font, 1);
        expect_glyphs(face, font, FT_LOAD_DEFAULT, 1);
        FT_Done_Face(face);

        // The outline font, drawn from its outlines at its size and twice
        // it, and from its strike at its size.
        const std::vector<std::uint8_t> ttf = ttf_of(font);
        ASSERT_EQ(FT_New_Memory_Face(lib, ttf.data(), static_cast<FT_Long>(ttf.size()), 0, &face), 0);
        EXPECT_EQ(face->family_name, font.family);
        EXPECT_TRUE(FT_IS_SCALABLE(face));
        EXPECT_EQ(FT_IS_FIXED_WIDTH(face), c.fixed_pitch);
        EXPECT_EQ(face->units_per_EM % cell, 0);
        for (int scale : {1, 2}) {
            ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(cell * scale)), 0);
            expect_line_metrics(face, font, scale);
            expect_glyphs(face, font, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING, scale);
        }
        ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(cell)), 0);
        expect_glyphs(face, font, FT_LOAD_SBITS_ONLY, 1);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
}

TEST(SfntConsumers, SanitizerAcceptsTrueTypeAndWoff2)
{
    REQUIRE_PROGRAM(OTS_SANITIZE, "opentype-sanitizer");
    const fs::path dir = scratch("ots");
    for (const fixture &c : fixtures()) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> ttf = ttf_of(c.font);
        put(dir / "font.ttf", ttf);
        put(dir / "font.woff2", interchange::woff2_of(ttf, "in.fnt"));
        for (const char *name : {"font.ttf", "font.woff2"}) {
            const int status = run(std::string(OTS_SANITIZE) + " " + shell_word(dir / name), dir / "log");
            EXPECT_EQ(status, 0) << name << ": " << slurp(dir / "log");
        }
    }
}

// fontTools reads the dates in head, and its own reckoning of the Unicode
// blocks from the cmap agrees with ulUnicodeRange.
TEST(SfntConsumers, FontToolsReadsDatesAndRanges)
{
    REQUIRE_PROGRAM(DEBIAN_PYTHON3, "python3");
    const fs::path dir = scratch("fonttools");
    if (run(std::string(DEBIAN_PYTHON3) + " -c 'import fontTools'", dir / "log") != 0)
        GTEST_SKIP() << "needs python3-fonttools (Debian package), which is not installed";
    std::ofstream(dir / "read.py") << "import sys\n"
                                      "from fontTools.ttLib import TTFont\n"
                                      "f = TTFont(sys.argv[1])\n"
                                      "os2 = f['OS/2']\n"
                                      "written = sorted(os2.getUnicodeRanges())\n"
                                      "reckoned = sorted(os2.recalcUnicodeRanges(f))\n"
                                      "print(f['head'].created, f['head'].modified)\n"
                                      "print(written)\n"
                                      "print(reckoned)\n";
    std::vector<fixture> cases = fixtures();
    bitmap_font atari = model_of_gem(sample_font(8, 16, 13).bytes());
    interchange::apply_charset(atari, *interchange::find_charset("atarist"));
    cases.push_back({"Atari ST characters", atari, true});
    bitmap_font beyond = atari;
    beyond.glyphs.back().unicode = U'\U0001F600';
    cases.push_back({"a character beyond the BMP", beyond, true});
    const std::int64_t time = 1700000000;  // 2023-11-14, 3782844800 seconds after 1904
    for (const fixture &c : cases) {
        SCOPED_TRACE(c.what);
        interchange::notes notes;
        put(dir / "font.ttf", interchange::write_ttf(c.font, "in.fnt", notes, {time}));
        put(dir / "font.otb", interchange::write_otb(c.font, "in.fnt", notes, {time}));
        for (const char *name : {"font.ttf", "font.otb"}) {
            ASSERT_EQ(run(std::string(DEBIAN_PYTHON3) + " " + shell_word(dir / "read.py") + " " + shell_word(dir / name),
                          dir / "log"),
                      0)
                << slurp(dir / "log");
            std::istringstream lines(slurp(dir / "log"));
            std::string dates, written, reckoned;
            std::getline(lines, dates);
            std::getline(lines, written);
            std::getline(lines, reckoned);
            EXPECT_EQ(dates, "3782844800 3782844800") << name;
            EXPECT_EQ(written, reckoned) << name;
            EXPECT_NE(written, "[]") << name;
        }
    }
}

TEST(SfntConsumers, FontconfigNamesOurFonts)
{
    REQUIRE_PROGRAM(FC_QUERY, "fontconfig");
    const fs::path dir = scratch("fc-query");
    for (const fixture &c : fixtures()) {
        SCOPED_TRACE(c.what);
        put(dir / "font.otb", otb_of(c.font));
        put(dir / "font.ttf", ttf_of(c.font));
        for (const char *name : {"font.otb", "font.ttf"}) {
            SCOPED_TRACE(name);
            ASSERT_EQ(run(std::string(FC_QUERY) + " --format='%{family}|%{spacing}|%{charset}' " + shell_word(dir / name),
                          dir / "out"),
                      0)
                << slurp(dir / "out");
            const std::string out = slurp(dir / "out");
            const std::string family = out.substr(0, out.find('|'));
            const std::string spacing = out.substr(family.size() + 1, out.find('|', family.size() + 1) - family.size() - 1);
            EXPECT_EQ(family, c.font.family);
            EXPECT_EQ(spacing, c.fixed_pitch ? "100" : "");  // 100: monospaced
            // The charset covers what the font's cmap maps: ASCII letters here.
            EXPECT_NE(out.find("|", family.size() + spacing.size() + 1), std::string::npos);
            EXPECT_GT(out.size(), family.size() + spacing.size() + 2) << out;
        }
    }
}

namespace {

// pango-view's picture of `text` in the OpenType bitmap font `otb` of
// `family`, `size` pixels high, `margin` pixels from the top left.
grey_image pango_line(const std::vector<std::uint8_t> &otb, const std::string &family, int size,
                      const std::string &text, int margin)
{
    // A folder of each family's own: ctest runs the tests that call this side by side.
    const fs::path dir = scratch("pango-" + family);
    put(dir / "font.otb", otb);
    std::ofstream(dir / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << dir.string()
                                      << "</dir><cachedir>" << (dir / "cache").string() << "</cachedir></fontconfig>\n";
    std::ofstream(dir / "text.txt", std::ios::binary) << text;
    const std::string command = "FONTCONFIG_FILE=" + shell_word(dir / "fonts.conf") + " " + PANGO_VIEW +
                                " --no-display --dpi=72 --margin=" + std::to_string(margin) +
                                " --antialias=none --hinting=none --font='" + family + " " + std::to_string(size) +
                                "' --output=" + shell_word(dir / "line.png") + " " + shell_word(dir / "text.txt");
    grey_image image;
    EXPECT_EQ(run(command, dir / "log"), 0) << command << "\n" << slurp(dir / "log");
    std::string why;
    EXPECT_TRUE(read_png((dir / "line.png").string(), image, why)) << why;
    return image;
}

}  // namespace

TEST(SfntConsumers, PangoDrawsALineWithTheBitmapFont)
{
    REQUIRE_PROGRAM(PANGO_VIEW, "pango1.0-tools");
    for (const fixture &c : fixtures()) {
        SCOPED_TRACE(c.what);
        std::string text;
        for (const glyph &g : present(c.font))
            gem::append_utf8(text, *g.unicode);
        const int margin = 10;
        const grey_image image = pango_line(otb_of(c.font), c.font.family, c.font.cell_height(), text, margin);
        EXPECT_EQ(picture(image_ink(image, 0, image.height)), picture(line_ink(c.font, margin, margin + c.font.ascent)));
    }
}

// A GEM font's horizontal offset table as a user sees it: Pango's line of
// its export has the GEM glyphs (the form's columns) where the table puts
// them, each advance as the table says.
TEST(SfntConsumers, PangoPlacesGemGlyphsWhereTheOffsetTablePutsThem)
{
    REQUIRE_PROGRAM(PANGO_VIEW, "pango1.0-tools");
    const load_result gem = load_bytes(offset_font().bytes());
    ASSERT_EQ(gem.rc, 0);
    interchange::notes notes;
    const bitmap_font model = with_characters(interchange::from_gem(gem.font, "offsets.fnt", notes), "Tessor Offsets");
    const int margin = 10;
    std::string text;
    ink expected;
    int pen = margin;
    for (std::size_t k = 0; k < gem.font.info.chars.size(); ++k) {
        if (!gem.font.has_char(k))
            continue;
        text += static_cast<char>(gem.font.info.first_ade + static_cast<int>(k));
        const gem::char_place place = gem::place_of(gem.font, k);
        for (int r = 0; r < gem.font.info.cellheight; ++r)
            for (int x = 0; x < gem.font.info.chars[k].width; ++x)
                if (gem.font.pixel(gem.font.offsets[k] + static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(r)))
                    expected.insert({pen + place.shift + x, margin + r});
        pen += place.advance;
    }
    ASSERT_EQ(text, "ABCEF");
    const grey_image image = pango_line(otb_of(model), model.family, model.cell_height(), text, margin);
    EXPECT_EQ(picture(image_ink(image, 0, image.height)), picture(expected));
}

// A line of text set by the GEM text layout and by pango-view from the OTB
// export of the same font, named `family`: the same pixels.
void expect_pango_sets_text_as_gem_does(const std::vector<std::uint8_t> &gem_file, const std::string &family,
                                        const std::vector<std::int32_t> &codes)
{
    const load_result loaded = load_bytes(gem_file);
    ASSERT_EQ(loaded.rc, 0);
    const gem::loaded_font &font = loaded.font;
    interchange::notes notes;
    bitmap_font model = interchange::from_gem(font, "in.fnt", notes);
    model.family = family;
    interchange::apply_charset(model, *interchange::find_charset("atarist"));

    std::string text;
    for (const std::int32_t code : codes)
        gem::append_utf8(text, interchange::find_charset("atarist")->unicode_of(code));
    const int margin = 10;
    const grey_image image = pango_line(otb_of(model), family, model.cell_height(), text, margin);

    // Ours, with the pen's start and the cell's top row where pango-view
    // puts them: at the margin.
    const gem::text_layout layout = gem::lay_out_text(font, codes, 0);
    const auto w = static_cast<std::int32_t>(layout.width), h = static_cast<std::int32_t>(layout.height);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    gem::render_text(layout, 1, {0, 0, w, h}, rgb.data(), static_cast<std::size_t>(w) * 3);
    ink ours;
    const std::int64_t origin_x = layout.glyphs.empty() ? 0 : layout.glyphs[0].line_x;
    const std::int64_t origin_y = layout.glyphs.empty() ? 0 : layout.glyphs[0].line_y;
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            if (rgb[(static_cast<std::size_t>(y) * w + x) * 3] == 0)
                ours.insert({static_cast<int>(x - origin_x) + margin, static_cast<int>(y - origin_y) + margin});
    EXPECT_FALSE(ours.empty());
    EXPECT_EQ(picture(image_ink(image, 0, image.height)), picture(ours));
}

std::vector<std::int32_t> codes_of(const std::string &ascii) { return {ascii.begin(), ascii.end()}; }

TEST(SfntConsumers, PangoSetsTextAsTheGemLayoutDoes)
{
    REQUIRE_PROGRAM(PANGO_VIEW, "pango1.0-tools");
    // Real fonts made by others: Wine's Courier (monospaced) and MS Sans
    // Serif (proportional), brought into GEM fonts by the import.
    for (const char *name : {"coure.fon", "sserife.fon"}) {
        SCOPED_TRACE(name);
        const fs::path path = fs::path("/usr/share/wine/fonts") / name;
        if (!fs::exists(path))
            GTEST_SKIP() << "needs " << path << " (Debian's fonts-wine)";
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> fon{std::istreambuf_iterator<char>(in), {}};
        interchange::notes notes;
        const bitmap_font real = interchange::read_fon(fon, path.string(), 0, notes);
        const std::vector<std::uint8_t> gem_file = interchange::to_gem(real, {}, path.string(), notes);
        expect_pango_sets_text_as_gem_does(gem_file, std::string("Tessor Text ") + name,
                                           codes_of("Hello, World! AVAWAV 0123 {jig}"));
    }
    {
        // Its empty code 34 is no character of the export, so Pango would
        // take it from another font: the line leaves it out.
        SCOPED_TRACE("proportional fixture");
        expect_pango_sets_text_as_gem_does(uneven_font().bytes(), "Tessor Uneven Text", codes_of(" #$#$ #"));
    }
}

// A font with a horizontal offset table, in both byte orders: each entry is
// two signed bytes, the pixels the glyph moves left and the pixels the next
// one moves left.
TEST(SfntConsumers, PangoSetsTextWithTheHorizontalOffsetTableAsTheGemLayoutDoes)
{
    REQUIRE_PROGRAM(PANGO_VIEW, "pango1.0-tools");
    for (const gem::byte_order order : {gem::byte_order::motorola, gem::byte_order::intel}) {
        SCOPED_TRACE(order == gem::byte_order::motorola ? "Motorola" : "Intel");
        font_builder b = sample_font(8, 12, 9);
        b.order = order;
        b.h[gem::hf::flags] = (order == gem::byte_order::motorola ? gem::FLAG_MOTOROLA : 0) | gem::FLAG_HOR_TABLE;
        b.hor.assign(256, {});
        b.hor['A'] = {2, 0};   // drawn 2 left, the pen 2 less on
        b.hor['V'] = {1, 1};   // 1 left, the pen 2 less on
        b.hor['W'] = {-1, 0};  // 1 right, the pen 1 further
        expect_pango_sets_text_as_gem_does(b.bytes(), "Tessor Kerned Text", codes_of("AVAWAV"));
    }
}

TEST(SfntConsumers, ChromiumShowsTheWoff2Font)
{
    REQUIRE_PROGRAM(CHROMIUM, "chromium");
    const fs::path dir = scratch("chromium");
    // One line per font, each in a band of its own. (A very small window
    // gives a blank screenshot: the window is at least 400 pixels high.)
    std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>\n"
                       "body { margin: 0; background: #fff; }\n"
                       "div { position: absolute; left: 10px; white-space: pre; color: #000; }\n";
    std::string body;
    const std::vector<fixture> cases = fixtures();
    std::vector<int> tops;
    int top = 10;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const bitmap_font &font = cases[i].font;
        const std::string name = "font" + std::to_string(i);
        put(dir / (name + ".woff2"), interchange::woff2_of(ttf_of(font), "in.fnt"));
        const std::string size = std::to_string(font.cell_height()) + "px";
        page += "@font-face { font-family: " + name + "; src: url(" + name + ".woff2) format(\"woff2\"); font-display: block; }\n";
        page += "#" + name + " { top: " + std::to_string(top) + "px; font: " + size + "/" + size + " " + name + "; }\n";
        body += "<div id=\"" + name + "\">";
        for (const glyph &g : present(font)) {
            std::ostringstream entity;
            entity << "&#x" << std::hex << static_cast<std::uint32_t>(*g.unicode) << ";";
            body += entity.str();
        }
        body += "</div>\n";
        tops.push_back(top);
        top += 2 * font.cell_height() + 10;
    }
    page += "</style></head><body>\n" + body + "</body></html>\n";
    std::ofstream(dir / "page.html") << page;

    const std::string command = "timeout 120 " + std::string(CHROMIUM) +
                                " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run"
                                " --disable-background-networking --disable-component-update --disable-sync"
                                " --user-data-dir=" + shell_word(dir / "profile") +
                                " --hide-scrollbars --force-device-scale-factor=1 --window-size=2200," +
                                std::to_string(std::max(top, 400)) + " --virtual-time-budget=5000 --screenshot=" +
                                shell_word(dir / "shot.png") + " " + shell_word("file://" + (dir / "page.html").string());
    ASSERT_EQ(run(command, dir / "log"), 0) << command << "\n" << slurp(dir / "log");
    grey_image image;
    std::string why;
    ASSERT_TRUE(read_png((dir / "shot.png").string(), image, why)) << why;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const bitmap_font &font = cases[i].font;
        const auto band = static_cast<std::uint32_t>(tops[i] - 5);
        EXPECT_EQ(picture(image_ink(image, band, band + static_cast<std::uint32_t>(font.cell_height()) + 10)),
                  picture(line_ink(font, 10, tops[i] + font.ascent)));
    }
}

TEST(SfntConsumers, FreeTypeFindsEveryCharacter)
{
    // Glyph i draws character first + i * step.
    const struct {
        const char *what;
        std::size_t count;
        char32_t first, step;
    } cases[] = {
        {"runs in the Basic Multilingual Plane", 300, 0x20, 1},
        {"scattered characters", 200, 0x100, 7},
        {"beyond the Basic Multilingual Plane", 40, 0x1F5F0, 1},
        {"too many runs for the 16-bit table", 9000, 0x400, 2},
    };
    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bitmap_font font;
        font.ascent = 2;
        font.descent = 0;
        for (std::size_t i = 0; i < c.count; ++i) {
            glyph g;
            g.code = static_cast<std::int32_t>(i);
            g.unicode = c.first + static_cast<char32_t>(i) * c.step;
            g.advance = 2;
            g.clear(1, 1);
            g.set_pixel(0, 0);
            font.glyphs.push_back(g);
        }
        const std::vector<std::uint8_t> ttf = ttf_of(font);
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Memory_Face(lib, ttf.data(), static_cast<FT_Long>(ttf.size()), 0, &face), 0);
        ASSERT_EQ(FT_Select_Charmap(face, FT_ENCODING_UNICODE), 0);
        for (std::size_t i = 0; i < c.count; ++i)
            ASSERT_EQ(FT_Get_Char_Index(face, *font.glyphs[i].unicode), i + 1) << "glyph " << i;
        EXPECT_EQ(FT_Get_Char_Index(face, c.first + static_cast<char32_t>(c.count) * c.step), 0u);
        if (c.step > 1) {
            EXPECT_EQ(FT_Get_Char_Index(face, c.first + 1), 0u);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
}
