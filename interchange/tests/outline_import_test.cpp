// Fonts drawn by the rasteriser: every GEM glyph is FreeType's own bitmap of
// its character (rendered here, in the test, straight from FreeType), on the
// baseline row `top`, with FreeType's advance; the header's vertical values
// follow the stated rule; the family's file names follow the 8.3 scheme.
#include "bdf_format.h"
#include "charset.h"
#include "fixtures.h"
#include "font_files.h"
#include "otb_format.h"
#include "outline_import.h"
#include "outline_raster.h"
#include "truetype_format.h"
#include "woff2_format.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <type_traits>

using interchange::bitmap_font;
using interchange::glyph;

namespace {

// to_gem writes a horizontal offset table from the glyphs' bearings, so
// ink left of the origin or beyond the advance is kept and compared.
constexpr bool gem_keeps_overhangs = true;

// The build passes the font directory in as a macro. The tests join a file name to it with a
// slash, so it needs no trailing one.
const std::string dejavu = DEJAVU_DIR;

// A file that can't be opened gives an empty vector, not an error, so tests that depend on a file
// being there check the result for emptiness themselves.
std::vector<std::uint8_t> file_bytes(const std::string &path)
{
    // Binary mode keeps the bytes exact on platforms whose text mode would translate line endings
    // or stop at a control character.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Ink as (x from the origin, level): level 1 is the row just above the
// baseline, 0 the row below it.
using ink = std::set<std::pair<int, int>>;

// One character as FreeType draws it, in the coordinates of `ink`. Since only the set pixels are
// kept, blank rows or columns around a bitmap make no difference when two glyphs are compared.
struct reference_glyph {
    ink pixels;
    // In whole pixels, rounded from FreeType's fractional value.
    int advance = 0;
};

// One way of drawing a font. When `pixels` is set the reference uses it and ignores the points and
// resolutions; otherwise it goes by those. An empty `threshold` asks for FreeType's monochrome
// rendering, a set one for grey rendering in which levels at or above it count as ink.
struct size_case {
    const char *font;
    std::optional<int> pixels;
    int points, dpi_x, dpi_y;
    std::optional<int> threshold;
    interchange::hinting hint = interchange::hinting::font;
};

// FreeType's own render of `c`, as the issue's users would ask FreeType for it.
class freetype_reference {
public:
    // The case's `hint` is not looked at here: the reference renders with FreeType's default
    // hinting for the target, so it can be compared only with cases that leave `hint` at its
    // default.
    explicit freetype_reference(const size_case &sc) : threshold_(sc.threshold)
    {
        // The non-fatal EXPECT form is needed because gtest's ASSERT macros return from the
        // function, which a constructor does not allow.
        EXPECT_EQ(FT_Init_FreeType(&library_), 0);
        EXPECT_EQ(FT_New_Face(library_, (dejavu + "/" + sc.font).c_str(), 0, &face_), 0);
        // Zero as the width means "same as the height" in both calls. Character sizes are in 1/64
        // point, so 10 points are passed as 640; at 90 dpi that makes 12.5 pixels to the em.
        if (sc.pixels)
            FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(*sc.pixels));
        else
            FT_Set_Char_Size(face_, 0, sc.points * 64, static_cast<FT_UInt>(sc.dpi_x), static_cast<FT_UInt>(sc.dpi_y));
    }
    ~freetype_reference()
    {
        // The face goes first: FT_Done_FreeType also destroys the faces still open in the library,
        // so the handle would be dangling if the order were turned round.
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    // A copy would own the same two handles, and the second destructor would release them again.
    freetype_reference(const freetype_reference &) = delete;
    freetype_reference &operator=(const freetype_reference &) = delete;

    // Gives no value for a character the font lacks, so that callers can tell this from a
    // character such as the space, which has a glyph and an advance but no ink.
    std::optional<reference_glyph> render(char32_t c)
    {
        // Index 0 is the font's "missing glyph" picture. Loading it would succeed and yield a box,
        // so it has to be ruled out before the load.
        if (FT_Get_Char_Index(face_, c) == 0)
            return std::nullopt;
        // This choice decides the bitmap's layout as well as its look: one bit per pixel for
        // monochrome, one byte per pixel for grey. The test of each pixel below must follow it.
        const bool mono = !threshold_;
        EXPECT_EQ(FT_Load_Char(face_, c, FT_LOAD_RENDER | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL)), 0);
        const FT_GlyphSlot s = face_->glyph;
        reference_glyph r;
        // The advance is in 1/64 pixel; adding 32 before the shift rounds to the nearest pixel. An
        // advance of 7.5 pixels is 480, and (480 + 32) >> 6 gives 8.
        r.advance = static_cast<int>((s->advance.x + 32) >> 6);
        for (unsigned y = 0; y < s->bitmap.rows; ++y)
            for (unsigned x = 0; x < s->bitmap.width; ++x) {
                // `pitch` is the signed distance in bytes from one row to the next and may exceed
                // the bytes a row needs. Casting `y` to long keeps the product signed; with an
                // unsigned `y` a negative pitch would turn into a huge offset.
                const unsigned char *row = s->bitmap.buffer + static_cast<long>(y) * s->bitmap.pitch;
                // Monochrome rows are packed with the leftmost pixel in the highest bit: x = 10 is
                // in byte 1, shifted down by 5.
                const bool on = mono ? (row[x / 8] >> (7 - x % 8)) & 1 : row[x] >= *threshold_;
                // `bitmap_top` is the level of the first row and levels fall going down. With a
                // `bitmap_top` of 9, row 0 is level 9, row 8 is level 1 just above the baseline,
                // and row 9 is level 0 below it.
                if (on)
                    r.pixels.insert({s->bitmap_left + static_cast<int>(x), s->bitmap_top - static_cast<int>(y)});
            }
        return r;
    }

private:
    // Empty means monochrome rendering.
    std::optional<int> threshold_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// The ink of a glyph of the model of a GEM font: from_gem places the form's
// row `top` at level 1 and the glyph at its left bearing, so this is where
// a GEM program draws the character's pixels.
ink glyph_ink(const glyph &g)
{
    // `y_off` is how far the glyph's bottom edge lies from the baseline, negative when below it.
    // With `y_off` -2 and height 8, row 0 lands on level 6 and row 7 on level -1, the same scale
    // that freetype_reference::render uses.
    ink out;
    for (std::uint32_t y = 0; y < g.height; ++y)
        for (std::uint32_t x = 0; x < g.width; ++x)
            if (g.pixel(x, y))
                out.insert({g.x_off + static_cast<int>(x), g.y_off + static_cast<int>(g.height - y)});
    return out;
}

// The tests compare these strings instead of the sets, so a failure prints the pixels. The set is
// ordered, so equal ink gives equal text.
std::string picture(const ink &pixels)
{
    std::string s;
    for (const auto &[x, level] : pixels)
        s += "(" + std::to_string(x) + "," + std::to_string(level) + ")";
    return s.empty() ? "no ink" : s;
}

// What comes of drawing a font, writing it as GEM and reading it back. `model` is filled only when
// `loaded.rc` is 0, so tests must assert that before they index its glyphs.
struct imported {
    load_result loaded;
    bitmap_font model;  // of the loaded font
    std::vector<std::int32_t> missing;
};

struct drawn_gem {
    std::vector<std::uint8_t> bytes;     // the GEM file
    std::vector<std::int32_t> missing;  // codes without a glyph
};

// The GEM file of a font's bytes drawn at a size, as import writes it.
drawn_gem draw_gem(std::span<const std::uint8_t> font, const std::string &path, const size_case &sc)
{
    // Fields not set here, such as the index of the font in a collection, keep their defaults.
    interchange::raster_options options;
    options.threshold = sc.threshold;
    options.hint = sc.hint;
    // The path is given twice, once as the file's path and once as the name that error messages
    // begin with.
    const auto face = interchange::open_outline_face(font, path, path, options);
    interchange::raster_size size;
    size.pixels = sc.pixels;
    size.points = sc.points;
    size.dpi_x = sc.dpi_x;
    size.dpi_y = sc.dpi_y;
    // A bitmap font takes its only strike.
    face->set_size(face->info().scalable ? std::optional(size) : std::nullopt);
    auto drawn = interchange::rasterise_font(*face, *interchange::find_charset("atarist"), sc.points, path);
    interchange::notes notes;
    return {interchange::to_gem(drawn.font, {}, path, notes), std::move(drawn.missing)};
}

// Runs the full round trip: the outline font is drawn to GEM bytes, these are loaded as a file
// would be, and the loaded font is turned into a model. A mistake in either the writing or the
// reading therefore shows in the comparison.
imported import_gem(const size_case &sc)
{
    const std::string path = dejavu + "/" + sc.font;
    const drawn_gem drawn = draw_gem(file_bytes(path), path, sc);
    imported out;
    out.loaded = load_bytes(drawn.bytes);
    interchange::notes notes;
    if (out.loaded.rc == 0)
        out.model = interchange::from_gem(out.loaded.font, path, notes);
    out.missing = drawn.missing;
    return out;
}

const size_case pixel_cases[] = {
    {"DejaVuSansMono.ttf", 8, 0, 72, 72, {}},
    {"DejaVuSansMono.ttf", 16, 0, 72, 72, {}},
    {"DejaVuSansMono.ttf", {}, 10, 90, 90, {}},
    {"DejaVuSans.ttf", 11, 0, 72, 72, {}},
    {"DejaVuSans.ttf", {}, 12, 90, 90, {}},
    {"DejaVuSans.ttf", {}, 10, 90, 45, {}},  // the ST's medium resolution: pixels twice as high as wide
    {"DejaVuSans.ttf", {}, 24, 90, 90, {}},
    {"DejaVuSans.ttf", 14, 0, 72, 72, 128},
    {"DejaVuSansMono.ttf", 12, 0, 72, 72, 64},
};

// Labels a case in failure traces, for example "DejaVuSans.ttf at 10 pt 90x45". The hinting is not
// part of it; a test that varies the hinting adds that itself.
std::string case_name(const size_case &sc)
{
    std::string s = sc.font;
    s += sc.pixels ? " at " + std::to_string(*sc.pixels) + " px"
                   : " at " + std::to_string(sc.points) + " pt " + std::to_string(sc.dpi_x) + "x" + std::to_string(sc.dpi_y);
    if (sc.threshold)
        s += " threshold " + std::to_string(*sc.threshold);
    return s;
}

}  // namespace

TEST(OutlineImport, EveryGlyphIsFreeTypesOwnOnTheBaselineWithItsAdvance)
{
    const interchange::charset &atarist = *interchange::find_charset("atarist");
    for (const size_case &sc : pixel_cases) {
        SCOPED_TRACE(case_name(sc));
        const imported gem = import_gem(sc);
        ASSERT_EQ(gem.loaded.rc, 0);
        EXPECT_TRUE(gem.loaded.warnings.empty());
        // The local variable `gem` does not get in the way of the namespace `gem` here: a name in
        // front of `::` is looked up among namespaces and types, not variables.
        const gem::loaded_font &f = gem.loaded.font;
        ASSERT_EQ(f.info.first_ade, 0);
        ASSERT_EQ(f.info.last_ade, 255);
        freetype_reference ft(sc);
        // Counts the glyphs really compared. Without the check after the loop, a font in which no
        // character was found would pass, since each code would take the early `continue`.
        std::size_t compared = 0;
        // With 256 glyphs in the model, a code can serve as the index of its glyph; the loop
        // checks that the codes agree.
        ASSERT_EQ(gem.model.glyphs.size(), 256u);
        // The header's `top` is a distance from the baseline row, while `ascent` counts rows
        // including that one: five rows above the baseline give a `top` of 4 and an `ascent` of 5.
        EXPECT_EQ(gem.model.ascent, static_cast<std::int32_t>(f.header[gem::hf::top]) + 1);
        // The cell reaches from the highest ink to the lowest, though
        // FreeType's bitmaps may have blank rows above or below theirs.
        const auto inked = [&](std::uint32_t row) {
            // `glyph_stride` is the length of a row of the form in bytes, so eight times it is the
            // number of pixels to scan across all the characters.
            for (std::uint32_t x = 0; x < 8 * static_cast<std::uint32_t>(f.glyph_stride); ++x)
                if (f.pixel(x, row))
                    return true;
            return false;
        };
        EXPECT_TRUE(inked(0));
        EXPECT_TRUE(inked(f.header[gem::hf::form_height] - 1));
        for (std::size_t k = 0; k < 256; ++k) {
            const char32_t c = atarist.chars[k];
            SCOPED_TRACE("code " + std::to_string(k));
            ASSERT_TRUE(f.has_char(k));
            const glyph &g = gem.model.glyphs[k];
            ASSERT_EQ(g.code, static_cast<std::int32_t>(k));
            // A zero in the character set marks a code without a character, for which there is
            // nothing to ask FreeType.
            const auto ref = c ? ft.render(c) : std::nullopt;
            if (!ref) {
                EXPECT_TRUE(glyph_ink(g).empty());
                // A code whose character the font lacks must be listed as missing exactly once.
                // One to which the set gives no character must not be reported in that way, since
                // nothing was asked of the font.
                EXPECT_EQ(c != 0, std::count(gem.missing.begin(), gem.missing.end(), static_cast<std::int32_t>(k)) == 1);
                continue;
            }
            EXPECT_EQ(g.advance, ref->advance);
            ink expected = ref->pixels;
            // Takes effect only when the constant is false: the expected ink is then cut to the
            // columns from 0 up to, but not including, the advance.
            if (!gem_keeps_overhangs)
                std::erase_if(expected, [&](const auto &p) { return p.first < 0 || p.first >= ref->advance; });
            EXPECT_EQ(picture(glyph_ink(g)), picture(expected));
            ++compared;
        }
        EXPECT_GT(compared, 200u);
    }
}

TEST(OutlineImport, OverhangsTravelInTheHorizontalOffsetTable)
{
    if (!gem_keeps_overhangs)
        GTEST_SKIP() << "to_gem clips ink outside a glyph's advance until it writes the horizontal offset table "
                        "from bearings (see gem_keeps_overhangs)";
    // DejaVu Sans's "j" reaches left of its origin at any size.
    const size_case sc{"DejaVuSans.ttf", 20, 0, 72, 72, {}};
    const imported gem = import_gem(sc);
    ASSERT_EQ(gem.loaded.rc, 0);
    EXPECT_TRUE(gem.loaded.warnings.empty());
    EXPECT_FALSE(gem.loaded.font.hor_offsets.empty());
    freetype_reference ft(sc);
    const auto j = ft.render(U'j');
    // The set is ordered by x and then by level, so its first element is the lowest pixel of the
    // leftmost column.
    ASSERT_LT(*j->pixels.begin(), std::pair(0, 0));
    EXPECT_EQ(picture(glyph_ink(gem.model.glyphs['j'])), picture(j->pixels));
    EXPECT_EQ(gem.model.glyphs['j'].advance, j->advance);
}

TEST(OutlineImport, MonospacedFontsStayMonospacedAndProportionalOnesDoNot)
{
    // Running both fonts through the same checks shows that the flag follows the font and is
    // neither set nor cleared for both.
    for (const auto &[font, monospaced] : {std::pair{"DejaVuSansMono.ttf", true}, std::pair{"DejaVuSans.ttf", false}}) {
        SCOPED_TRACE(font);
        const imported gem = import_gem({font, 13, 0, 72, 72, {}});
        ASSERT_EQ(gem.loaded.rc, 0);
        const gem::loaded_font &f = gem.loaded.font;
        EXPECT_EQ((f.header[gem::hf::flags] & gem::FLAG_MONOSPACED) != 0, monospaced);
        std::set<int> advances;
        // Characters of zero width are left out, so that they can't add a second advance to a
        // monospaced font.
        for (std::size_t k = 0; k < 256; ++k)
            if (f.info.chars[k].width > 0)
                advances.insert(gem::place_of(f, k).advance);
        // The flag in the header must agree with the advances themselves: one distinct value in
        // the monospaced font, more than one in the other.
        EXPECT_EQ(advances.size() == 1, monospaced);
    }
}

// The rule, on small fonts drawn the way the system fonts are: the header
// values the system fonts carry come out of their own glyphs.
TEST(OutlineImport, VerticalValuesFollowTheInkOfHXAndP)
{
    struct drawn {
        char32_t c;
        std::vector<std::string> rows;  // the cell, top row first
    };
    struct rule_case {
        const char *what;
        // Counted from the top of the drawing; the rows after these lie below the baseline.
        int cell_ascent;  // rows of the cell above the baseline
        std::vector<drawn> glyphs;
        interchange::vertical_metrics expected;
    };
    // The expected values are distances from the row just above the baseline. In the second case
    // there are 7 rows above it: the accent at level 7 gives top 6, H at level 5 gives 4, x at
    // level 3 gives 2, p ending at level 0 gives descent 1, and j at level -1 gives bottom 2. In
    // the last case, half of a top of 3 comes out as 2.
    const std::vector<rule_case> cases = {
        {"a 6x6 cell",
         5,
         {{U'H', {"#..#", "#..#", "####", "#..#", "#..#", "...."}},
          {U'x', {"....", "#..#", ".##.", ".##.", "#..#", "...."}},
          {U'p', {"....", "###.", "#..#", "###.", "#...", "#..."}}},
         {4, 4, 3, 1, 1}},
        {"an accent above the capitals, a descender below p",
         7,
         {{U'H', {"....", "....", "#..#", "#..#", "####", "#..#", "#..#", "....", "...."}},
          {0xC4, {"#..#", "....", ".##.", "#..#", "####", "#..#", "#..#", "....", "...."}},
          {U'x', {"....", "....", "....", "....", "#..#", ".##.", "#..#", "....", "...."}},
          {U'p', {"....", "....", "....", "....", "###.", "#..#", "###.", "#...", "...."}},
          {U'j', {"....", "....", "...#", "....", "...#", "...#", "...#", "...#", "##.."}}},
         {6, 4, 2, 1, 2}},
        {"no H, x or p: top, half of it and bottom",
         4,
         {{U'o', {".##.", "#..#", "#..#", ".##.", "...."}}},
         {3, 3, 2, 0, 0}},
    };
    for (const rule_case &rc : cases) {
        SCOPED_TRACE(rc.what);
        bitmap_font font;
        for (const drawn &d : rc.glyphs) {
            glyph g;
            g.code = static_cast<std::int32_t>(d.c);
            g.unicode = d.c;
            // The width is fixed at 4, so each drawn row must have at least four characters; the
            // loop below reads that many.
            g.clear(4, static_cast<std::uint32_t>(d.rows.size()));
            // Turns the rows above the baseline into the position of the bottom edge: 5 of 6 rows
            // above it give -1, one row below the baseline.
            g.y_off = rc.cell_ascent - static_cast<std::int32_t>(d.rows.size());
            for (std::uint32_t y = 0; y < g.height; ++y)
                for (std::uint32_t x = 0; x < 4; ++x)
                    if (d.rows[y][x] == '#')
                        g.set_pixel(x, y);
            font.glyphs.push_back(g);
        }
        const interchange::vertical_metrics m = interchange::gem_vertical_metrics(font);
        EXPECT_EQ(m.top, rc.expected.top);
        EXPECT_EQ(m.ascent, rc.expected.ascent);
        EXPECT_EQ(m.half, rc.expected.half);
        EXPECT_EQ(m.descent, rc.expected.descent);
        EXPECT_EQ(m.bottom, rc.expected.bottom);
    }
}

TEST(OutlineImport, FamilyFileNamesAreEightThree)
{
    // Names have up to six letters with a two-digit size. Later words shrink to their initials and
    // the first fills what is left: "DejaVu Sans Bold" gives DEJA, S, B and 10. Sizes below 10 get
    // a leading zero, and 120 takes a third digit, leaving room for five letters. Characters
    // outside ASCII are dropped, and a name with nothing left becomes FONT.
    const struct {
        const char *name;
        int points;
        const char *file;
    } cases[] = {
        {"DejaVu Sans Bold", 10, "DEJASB10.FNT"},
        {"DejaVu Sans", 8, "DEJAVS08.FNT"},
        {"DejaVu Sans Mono", 24, "DEJASM24.FNT"},
        {"Go", 12, "GO12.FNT"},
        {"Fixed", 120, "FIXED120.FNT"},
        {"A B C D E F G H", 9, "ABCDEF09.FNT"},
        {"Ünïcode-Sans 2", 7, "NCODS207.FNT"},
        {"日本", 10, "FONT10.FNT"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(interchange::gdos_file_name(c.name, c.points), c.file) << c.name;
}

// A PCF font of Debian's xfonts-base, which FreeType reads, gives the glyphs
// that pcf2bdf shows of it, read by our BDF reader: each code's ink on the
// baseline and its advance.
TEST(OutlineImport, PcfFontsGiveTheGlyphsPcf2bdfShows)
{
    if (std::string(PCF2BDF).empty())
        GTEST_SKIP() << "no pcf2bdf to compare with (Debian's pcf2bdf, a Linux program)";
    const interchange::charset &atarist = *interchange::find_charset("atarist");
    for (const char *name : {"6x13.pcf.gz", "7x13B.pcf.gz", "10x20.pcf.gz"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(X11_MISC_DIR) + "/" + name;
        const auto packed = file_bytes(path);
        ASSERT_FALSE(packed.empty()) << path << " is missing (Debian's xfonts-base)";
        const auto pcf = interchange::gunzip(packed, 1u << 24, path);
        ASSERT_TRUE(interchange::is_rasterised_font(pcf));

        const auto face = interchange::open_outline_face(pcf, path, path, {});
        EXPECT_FALSE(face->info().scalable);
        face->set_size(std::nullopt);  // its only strike
        // The point size is 0 because the strike was taken without one.
        auto drawn = interchange::rasterise_font(*face, atarist, 0, path);
        interchange::notes notes;
        const load_result loaded = load_bytes(interchange::to_gem(drawn.font, {}, path, notes));
        ASSERT_EQ(loaded.rc, 0);
        EXPECT_TRUE(loaded.warnings.empty());
        // The message is evaluated only when the check fails, so `front()` is not called on an
        // empty list. The check must come before `from_gem` and `place_by_charset`, which are
        // handed the same list.
        EXPECT_TRUE(notes.empty()) << notes.front();
        const bitmap_font ours = interchange::from_gem(loaded.font, path, notes);

        const std::filesystem::path plain = std::filesystem::path(TEST_TMP_DIR) / "xfont.pcf";
        // The stream is a temporary, destroyed at the end of the statement. That flushes and
        // closes the file before the program started below opens it.
        std::ofstream(plain, std::ios::binary).write(reinterpret_cast<const char *>(pcf.data()),
                                                     static_cast<std::streamsize>(pcf.size()));
        // The single quotes keep a path with spaces together as one argument of the shell command.
        std::FILE *p = popen((std::string(PCF2BDF) + " '" + plain.string() + "'").c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string text;
        char buf[4096];
        // Output is read to its end before `pclose`, as the program could otherwise be stopped by
        // a full or closed pipe and the text be incomplete.
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
            text.append(buf, n);
        ASSERT_EQ(pclose(p), 0);
        bitmap_font theirs = interchange::read_bdf(bytes_of(text), "pcf2bdf");
        // Gives the glyphs their codes in the Atari set. Only then do the codes in `theirs` and
        // the indices in `ours` mean the same characters.
        interchange::place_by_charset(theirs, atarist, notes);

        std::size_t compared = 0;
        for (const glyph &g : theirs.glyphs) {
            SCOPED_TRACE("code " + std::to_string(g.code));
            ASSERT_LT(g.code, 256);
            const glyph &mine = ours.glyphs[static_cast<std::size_t>(g.code)];
            EXPECT_EQ(mine.advance, g.advance);
            EXPECT_EQ(picture(glyph_ink(mine)), picture(glyph_ink(g)));
            ++compared;
        }
        // Accounts for all 256 codes: each is compared, missing from the font, or without a
        // character in the set. With 10 codes of the last kind and 6 missing, 240 must have been
        // compared.
        EXPECT_EQ(compared + drawn.missing.size(), 256 - static_cast<std::size_t>(std::count(
                                                              atarist.chars.begin(), atarist.chars.end(), U'\0')));
    }
}

// Our BDF export of the imported font, read by FreeType, draws FreeType's
// own pixels of the outline font.
TEST(OutlineImport, ExportedToBdfFreeTypeReadsBackItsOwnPixels)
{
    const size_case sc{"DejaVuSansMono.ttf", 15, 0, 72, 72, {}};
    const imported gem = import_gem(sc);
    ASSERT_EQ(gem.loaded.rc, 0);
    // A copy, because `apply_charset` changes the model it is given.
    bitmap_font model = gem.model;
    const interchange::charset &atarist = *interchange::find_charset("atarist");
    // The glyphs need their Unicode characters before the export, as FreeType is asked for them by
    // character below, not by Atari code.
    interchange::apply_charset(model, atarist);
    const std::string bdf = interchange::write_bdf(model);
    const std::filesystem::path file = std::filesystem::path(TEST_TMP_DIR) / "imported.bdf";
    // As a temporary, the stream is closed at the end of this statement, so FreeType opens a
    // complete file.
    std::ofstream(file, std::ios::binary) << bdf;

    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(library, file.string().c_str(), 0, &face), 0);
    freetype_reference ft(sc);
    std::size_t compared = 0;
    for (std::size_t k = 0; k < 256; ++k) {
        const char32_t c = atarist.chars[k];
        const auto ref = c ? ft.render(c) : std::nullopt;
        if (!ref)
            continue;
        SCOPED_TRACE("code " + std::to_string(k));
        ASSERT_NE(FT_Get_Char_Index(face, c), 0u);
        ASSERT_EQ(FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
        const FT_GlyphSlot s = face->glyph;
        ink back;
        // The same unpacking as the monochrome path of freetype_reference::render, so both inks
        // are on the same scale. No size was set on this face: a BDF file holds one bitmap size.
        for (unsigned y = 0; y < s->bitmap.rows; ++y)
            for (unsigned x = 0; x < s->bitmap.width; ++x)
                if ((s->bitmap.buffer[static_cast<long>(y) * s->bitmap.pitch + x / 8] >> (7 - x % 8)) & 1)
                    back.insert({s->bitmap_left + static_cast<int>(x), s->bitmap_top - static_cast<int>(y)});
        ink expected = ref->pixels;
        if (!gem_keeps_overhangs)
            std::erase_if(expected, [&](const auto &p) { return p.first < 0 || p.first >= ref->advance; });
        EXPECT_EQ(picture(back), picture(expected));
        EXPECT_EQ((s->advance.x + 32) >> 6, ref->advance);
        ++compared;
    }
    EXPECT_GT(compared, 200u);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

// A bitmap-only OpenType font (our own OTB export) is drawn from its one
// strike without a size, and gives back the glyphs it was made of; a size
// it has no strike of is refused, naming the one it has.
TEST(OutlineImport, BitmapStrikeFontsGiveBackTheirGlyphs)
{
    const interchange::charset &atarist = *interchange::find_charset("atarist");
    bitmap_font original = model_of_gem(sample_font(8, 16, 12).bytes());
    // The family is set before the export because the font file carries a family name.
    original.family = "Strike";
    interchange::apply_charset(original, atarist);
    interchange::notes notes;
    const auto otb = interchange::write_otb(original, "strike.otb", notes);
    ASSERT_TRUE(interchange::is_rasterised_font(otb));

    const auto face = interchange::open_outline_face(otb, "strike.otb", "strike.otb", {});
    EXPECT_FALSE(face->info().scalable);
    ASSERT_EQ(face->info().strikes, std::vector<int>{16});
    interchange::raster_size wrong;
    // The font's one strike is 16 pixels high, so 12 must be refused rather than scaled or
    // replaced by the nearest.
    wrong.pixels = 12;
    try {
        face->set_size(wrong);
        ADD_FAILURE() << "a size without a strike was taken";
    } catch (const interchange::font_error &e) {
        EXPECT_STREQ(e.what(), "strike.otb: a bitmap font with strikes of 16 pixels, none of 12; give --height with one of them");
    }
    // The same face is used after the refusal, which also checks that a rejected size leaves it
    // usable.
    face->set_size(std::nullopt);
    const auto drawn = interchange::rasterise_font(*face, atarist, 16, "strike.otb");
    std::size_t compared = 0;
    for (const glyph &g : original.glyphs) {
        // Drawing goes by the characters of the set, so a glyph without a character, or at a code
        // the set leaves empty, has no counterpart to compare.
        if (!g.unicode || atarist.chars[static_cast<std::size_t>(g.code)] == 0)
            continue;
        SCOPED_TRACE("code " + std::to_string(g.code));
        const glyph &back = drawn.font.glyphs[static_cast<std::size_t>(g.code)];
        EXPECT_EQ(back.advance, g.advance);
        EXPECT_EQ(picture(glyph_ink(back)), picture(glyph_ink(g)));
        ++compared;
    }
    EXPECT_GT(compared, 200u);
}

// A collection of fonts (.ttc) as fontTools writes one: font 0 unless another
// is asked for, and a font it does not have named with the count it has.
TEST(OutlineImport, CollectionsOpenTheFontAsked)
{
    if (std::string(DEBIAN_PYTHON3).empty())
        GTEST_SKIP() << "needs python3 (Debian's)";
    const std::filesystem::path dir = std::filesystem::path(TEST_TMP_DIR) / "collection";
    // The directory must exist before the command runs, since the shell opens the log in it.
    std::filesystem::create_directories(dir);
    const std::filesystem::path ttc = dir / "sans.ttc";
    // The script's first argument is the file to write and the rest are the fonts, in the order
    // they get in the collection: DejaVu Sans is font 0 and DejaVu Sans Mono font 1. The script is
    // in single quotes for the shell, so it can't contain one itself.
    const std::string make = std::string(DEBIAN_PYTHON3) +
                             " -c 'import sys; from fontTools.ttLib import TTFont; "
                             "from fontTools.ttLib.ttCollection import TTCollection; c = TTCollection(); "
                             "c.fonts = [TTFont(p) for p in sys.argv[2:]]; c.save(sys.argv[1])' '" +
                             ttc.string() + "' " + dejavu + "/DejaVuSans.ttf " + dejavu + "/DejaVuSansMono.ttf" +
                             " 2>" + (dir / "log").string();
    if (std::system(make.c_str()) != 0)
        GTEST_SKIP() << "needs python3-fonttools (Debian package) to make a collection";
    const auto bytes = file_bytes(ttc.string());
    const struct {
        // Counted from 0, while the refusal counts from 1: index 2 is reported as font 3.
        std::size_t index;
        std::string family;  // empty: refused with `refusal`
        std::string refusal;
    } cases[] = {
        {0, "DejaVu Sans", ""},
        {1, "DejaVu Sans Mono", ""},
        {2, "", "sans.ttc: there is no font 3; the file holds 2 fonts"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        interchange::raster_options options;
        options.face_index = c.index;
        // Both outcomes are checked without a separate flag. A font that opens when it should be
        // refused has a family that differs from the empty one, and an unexpected refusal has a
        // message that differs from the empty one.
        try {
            const auto face = interchange::open_outline_face(bytes, ttc.string(), "sans.ttc", options);
            EXPECT_EQ(face->info().family, c.family);
        } catch (const interchange::font_error &error) {
            EXPECT_EQ(error.what(), c.refusal);
        }
    }
    // Cut short in its tables, it is named so.
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + 400);
    try {
        interchange::open_outline_face(cut, ttc.string(), "cut.ttc", {});
        ADD_FAILURE() << "no refusal";
    } catch (const interchange::font_error &error) {
        // `rfind` with position 0 can match only at the start, so this checks the beginning of the
        // message and leaves its ending open.
        EXPECT_EQ(std::string(error.what()).rfind("cut.ttc: the font file is cut short or damaged", 0), 0u)
            << error.what();
    }
}

// One command makes one font on every platform: the GEM files that the Linux
// and the Windows build draw of the same fonts have these CRC-32s. They are
// those of Debian 12's FreeType 2.12.1 and fonts of fonts-dejavu-core and
// xfonts-base; a new version of either changes them on both platforms alike.
TEST(OutlineImport, EveryPlatformMakesTheSameGemBytes)
{
    using interchange::hinting;
    // The font is null until the loop fills it in on a copy; `case_name` makes a string of it, so
    // it must not be called on these entries directly.
    const size_case sizes[] = {
        {nullptr, {}, 8, 90, 90, {}},
        {nullptr, {}, 10, 90, 45, {}},
        {nullptr, {}, 12, 90, 90, {}},
        {nullptr, 16, 0, 72, 72, {}},
    };
    const struct {
        const char *font;
        hinting hint;
        std::optional<int> threshold;
        // One checksum per entry of `sizes`, in the same order. The length is taken from that
        // array, so a size added there needs a value in each row; one left out would be zero and
        // fail.
        std::array<std::uint32_t, std::extent_v<decltype(sizes)>> crcs;
    } cases[] = {
        {"DejaVuSans.ttf", hinting::font, {}, {0xc0f4041c, 0x2598f471, 0xa9191914, 0x6e9960c4}},
        {"DejaVuSans.ttf", hinting::none, {}, {0x7530c9ac, 0xf49b7579, 0xbbe7388a, 0xd23f9213}},
        {"DejaVuSans.ttf", hinting::light, {}, {0x19580926, 0x27f6a976, 0xec4df362, 0x205b9746}},
        {"DejaVuSans.ttf", hinting::full, {}, {0x5415b6c0, 0x1aab9b87, 0x9082dca0, 0x133915d7}},
        {"DejaVuSans.ttf", hinting::font, 100, {0x4d0b533f, 0x1fcdd292, 0xe4263202, 0x8acdec5b}},
        {"DejaVuSans-Bold.ttf", hinting::font, {}, {0xc646e772, 0x54c1fd49, 0x2e2b6805, 0xbedfca77}},
        {"DejaVuSans-Bold.ttf", hinting::none, {}, {0x2633709f, 0xbcd3069a, 0x0aaa80d8, 0x3bda0c4b}},
        {"DejaVuSans-Bold.ttf", hinting::light, {}, {0x3edfd277, 0xb5feaec6, 0xbce6853e, 0x780763e5}},
        {"DejaVuSans-Bold.ttf", hinting::full, {}, {0xb328354c, 0xf28dccd8, 0xd3ee0fac, 0x4dec1e9e}},
        {"DejaVuSansMono.ttf", hinting::font, {}, {0x92ee1cdd, 0x62159006, 0xbab49fa0, 0xa4432ea8}},
        {"DejaVuSansMono.ttf", hinting::none, {}, {0x77d11192, 0x41757dfa, 0x4b96156e, 0x9732f9d3}},
        {"DejaVuSansMono.ttf", hinting::light, {}, {0x47000123, 0xc963210f, 0xb6ee9ff8, 0xc7f12c60}},
        {"DejaVuSansMono.ttf", hinting::full, {}, {0x8d73c76e, 0xda951321, 0x2339a8de, 0x62413efc}},
        {"DejaVuSerif.ttf", hinting::font, {}, {0x812e55d2, 0xcba958d1, 0xd46866ae, 0x4712c6dd}},
        {"DejaVuSerif.ttf", hinting::none, {}, {0x15d99175, 0x2e69432e, 0x02dfc64e, 0xae6f14bc}},
        {"DejaVuSerif.ttf", hinting::light, {}, {0xb5b88874, 0x59702656, 0x900e54fc, 0xeecc39cb}},
        {"DejaVuSerif.ttf", hinting::full, {}, {0xd27a1ffe, 0x909696fd, 0x1f785348, 0x243dc119}},
    };
    // Indexed by the numeric value of `hinting`, so the order must be that of its enumerators.
    const char *const hint_names[] = {"the font's own hinting", "--hinting none", "--hinting light", "--hinting full"};
    const auto crc = [](const std::vector<std::uint8_t> &bytes) {
        return static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
    };
    // Checksums are compared as text so that a failure prints them in the form used in the table,
    // ready to be matched with it.
    const auto hex = [](std::uint32_t v) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(v));
        return std::string(text);
    };
    for (const auto &c : cases) {
        const std::string path = dejavu + "/" + c.font;
        const auto font = file_bytes(path);
        ASSERT_FALSE(font.empty()) << path << " is missing (Debian's fonts-dejavu-core)";
        for (std::size_t i = 0; i < std::size(sizes); ++i) {
            size_case sc = sizes[i];
            sc.font = c.font;
            sc.hint = c.hint;
            sc.threshold = c.threshold;
            SCOPED_TRACE(case_name(sc) + ", " + hint_names[static_cast<int>(c.hint)]);
            // The checksum covers the whole file, so a change in the header or tables shows as
            // well as one in the pixels.
            EXPECT_EQ(hex(crc(draw_gem(font, path, sc).bytes)), hex(c.crcs[i]));
        }
    }

    // A PCF font's only strike, from its gzipped file.
    for (const auto &[name, expected] : {std::pair{"6x13.pcf.gz", 0x1ed2ac52u}, std::pair{"10x20.pcf.gz", 0x40df5f2cu}}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(X11_MISC_DIR) + "/" + name;
        const auto packed = file_bytes(path);
        ASSERT_FALSE(packed.empty()) << path << " is missing (Debian's xfonts-base)";
        // The unpacked bytes are a temporary that lives until the end of the full expression, so
        // the span given to `draw_gem` stays valid throughout the call.
        EXPECT_EQ(hex(crc(draw_gem(interchange::gunzip(packed, 1u << 24, path), path, {name, {}, 0, 72, 72, {}}).bytes)),
                  hex(expected));
    }

    // Our own TrueType export, and its WOFF2: brotli's compression and
    // FreeType's decompression give back the same font -- or, on a build
    // without brotli's decoder, the WOFF2 file is refused, saying why.
    bitmap_font sample = model_of_gem(sample_font(8, 16, 12).bytes());
    sample.family = "Sample";
    interchange::apply_charset(sample, *interchange::find_charset("atarist"));
    interchange::notes notes;
    const auto ttf = interchange::write_ttf(sample, "sample.ttf", notes);
    const auto woff2 = interchange::woff2_of(ttf, "sample.ttf");
    // Shows that the WOFF2 file really is compressed, not the TrueType data passed through
    // unchanged.
    ASSERT_LT(woff2.size(), ttf.size());
    // The name is only a label here: `draw_gem` takes the bytes and the path it is given and does
    // not read the case's font.
    const size_case sc{"sample", 16, 0, 72, 72, {}};
    const auto from_ttf = draw_gem(ttf, "sample.ttf", sc).bytes;
    EXPECT_EQ(hex(crc(from_ttf)), hex(0x680a3583));
    if (interchange::reads_woff2()) {
        // Compared as a plain bool, so a mismatch does not print both files byte by byte. The
        // paths differ while the bytes must match, so the path must leave no trace in the GEM
        // file.
        EXPECT_TRUE(draw_gem(woff2, "sample.woff2", sc).bytes == from_ttf);
    } else {
        try {
            draw_gem(woff2, "sample.woff2", sc);
            ADD_FAILURE() << "a WOFF2 font was read";
        } catch (const interchange::font_error &error) {
            EXPECT_STREQ(error.what(), "sample.woff2: WOFF2 fonts are not read by this build: the brotli decoder "
                                       "it could be built with lacks Debian's security fix (1.0.9-2+deb12u1)");
        }
    }
}
