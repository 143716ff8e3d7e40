// FreeType's Windows-font driver, a reader that no one here wrote, against
// ours: it draws our .FNT and .FON files as the GEM fonts they came from,
// and the .FON files that Wine ships as our reader reads them.
#include "fixtures.h"
#include "fon_format.h"
#include "font_files.h"
#include "winfnt_format.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_WINFONTS_H

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

using gem::hf;
using interchange::bitmap_font;

namespace {

using bytes = std::vector<std::uint8_t>;

// Owns the library handle for the length of one test. Faces opened from it must not be used after
// it goes, and FT_Done_FreeType also releases a face that an early ASSERT return left open.
struct freetype {
    FT_Library lib = nullptr;
    freetype() { EXPECT_EQ(FT_Init_FreeType(&lib), 0); }
    ~freetype() { FT_Done_FreeType(lib); }
};

// Glyph `code` of a Windows font face: FreeType counts the font's
// characters from 1, after its default character.
FT_GlyphSlot load(FT_Face face, const bitmap_font &font, std::int32_t code)
{
    // The index follows the code, not the glyph's position in the model: in a font that starts at
    // 32, code 65 gives 65 - 32 + 1 = 34.
    const FT_UInt index = static_cast<FT_UInt>(code - font.glyphs.front().code + 1);
    EXPECT_EQ(FT_Load_Glyph(face, index, FT_LOAD_DEFAULT), 0) << "code " << code;
    // The next load into this face overwrites the slot, so a caller must finish with it before
    // loading again.
    return face->glyph;
}

// Compares every glyph FreeType draws with the model's: advance, place on
// the baseline and pixels.
void expect_same_glyphs(FT_Face face, const bitmap_font &font)
{
    ASSERT_EQ(face->num_fixed_sizes, 1);
    // FreeType's line height has the external leading below the cell.
    FT_WinFNT_HeaderRec header;
    ASSERT_EQ(FT_Get_WinFNT_Header(face, &header), 0);
    EXPECT_EQ(face->available_sizes[0].height, font.cell_height() + header.external_leading);
    ASSERT_EQ(FT_Select_Size(face, 0), 0);
    // Metrics and advances are in 26.6 fixed point, so the shift by 6 gives whole pixels: 896 >> 6
    // is 14.
    EXPECT_EQ(face->size->metrics.ascender >> 6, font.ascent);
    for (const interchange::glyph &g : font.glyphs) {
        // FreeType loads no character of width 0 (Windows fonts have them).
        if (g.width == 0)
            continue;
        const FT_GlyphSlot slot = load(face, font, g.code);
        EXPECT_EQ(slot->advance.x >> 6, g.advance) << "code " << g.code;
        EXPECT_EQ(slot->bitmap_left, g.x_off);
        // y_off is the glyph's bottom edge from the baseline, while bitmap_top counts from the
        // baseline up to the top edge: a 16-row glyph at y_off -2 has its top at 14.
        EXPECT_EQ(slot->bitmap_top, g.y_off + static_cast<int>(g.height));
        // Width and rows must agree before the pixel loops, which take their bounds from the model
        // and could otherwise read beyond FreeType's buffer.
        ASSERT_EQ(slot->bitmap.width, g.width) << "code " << g.code;
        ASSERT_EQ(slot->bitmap.rows, g.height) << "code " << g.code;
        for (std::uint32_t y = 0; y < g.height; ++y)
            for (std::uint32_t x = 0; x < g.width; ++x) {
                // One bit per pixel, leftmost in the highest bit, and pitch bytes per row: x = 10
                // is in byte 1 and is shifted down by 7 - 2 = 5.
                const bool ink = (slot->bitmap.buffer[y * slot->bitmap.pitch + x / 8] >> (7 - x % 8)) & 1;
                ASSERT_EQ(ink, g.pixel(x, y)) << "code " << g.code << " x " << x << " y " << y;
            }
    }
}

font_builder sample(std::uint16_t w, std::uint16_t h, std::uint16_t top)
{
    auto b = font_builder::monospaced(0, 255, w, h);
    b.set_name("Sample");
    b.h[hf::top] = top;
    // Ink on the top row, the bottom row and the right edge of the baseline row makes a shifted
    // glyph show. With w = 8, code 10 has its top pixel at column 2 and its bottom one at column
    // 3.
    for (std::uint32_t c = 0; c < 256; ++c) {
        b.set_pixel(static_cast<std::uint16_t>(c), c % w, 0);
        b.set_pixel(static_cast<std::uint16_t>(c), (c / 3) % w, h - 1);
        b.set_pixel(static_cast<std::uint16_t>(c), w - 1, top);
    }
    return b;
}

// Characters 32 to 126 of widths 0 to 12, with empty ones among them.
font_builder proportional()
{
    auto b = font_builder::monospaced(32, 126, 1, 14);
    b.set_name("Varied");
    b.h[hf::top] = 10;
    b.h[hf::flags] = gem::FLAG_MOTOROLA;
    std::uint16_t col = 0;
    for (std::uint32_t i = 0; i < 95; ++i) {
        b.offsets[i] = col;
        col = static_cast<std::uint16_t>(col + i % 13);
    }
    // A character's width is the next offset minus its own, so 95 characters need a 96th entry.
    // The widths add up to 552 columns here, which the next line rounds up to 35 words of 16 bits,
    // or 70 bytes.
    b.offsets[95] = col;
    b.h[hf::form_width] = (col + 15) / 16 * 2;
    b.form.assign(std::size_t{b.h[hf::form_width]} * 14, 0);
    // Empty characters (i = 0, 13, 26 and so on) skip the row loop through its i % 13 test, which
    // also keeps that remainder from being a divisor of 0.
    for (std::uint32_t i = 0; i < 95; ++i)
        for (std::uint32_t y = 0; y < 14 && i % 13; y += 1 + i % 3)
            b.set_pixel(static_cast<std::uint16_t>(32 + i), (y + i) % (i % 13), y);
    return b;
}

bytes read_file(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(WindowsFontConsumers, FreeTypeDrawsOurFntAndFonAsTheGemFont)
{
    freetype ft;
    const struct {
        const char *what;
        font_builder font;
    } cases[] = {{"8x16, baseline row 13", sample(8, 16, 13)},
                 {"6x6, baseline on the last row", sample(6, 6, 5)},
                 {"proportional with empty characters", proportional()},
                 {"40x64, version 3", sample(40, 64, 50)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        font_builder b = c.font;
        const bitmap_font model = model_of_gem(b.bytes());
        interchange::notes notes;
        const bytes fnt = interchange::write_fnt(model, {}, "t", notes);
        const bytes fon = interchange::write_fon(std::span(&fnt, 1), "t");
        for (const bytes *file : {&fnt, &fon}) {
            SCOPED_TRACE(file == &fnt ? ".FNT" : ".FON");
            FT_Face face = nullptr;
            // FreeType reads from the caller's bytes without copying them, so fnt and fon must
            // outlive the face.
            ASSERT_EQ(FT_New_Memory_Face(ft.lib, file->data(), static_cast<FT_Long>(file->size()), 0, &face), 0);
            EXPECT_EQ(face->family_name, model.family);
            EXPECT_EQ(FT_IS_FIXED_WIDTH(face) != 0, model.monospaced);
            expect_same_glyphs(face, model);
            FT_Done_Face(face);
        }
    }
}

TEST(WindowsFontConsumers, WinesFonFilesReadAsFreeTypeReadsThem)
{
    const std::filesystem::path dir = "/usr/share/wine/fonts";
    std::vector<std::filesystem::path> files;
    // Iterating a directory that does not exist would throw, so a machine without these fonts
    // reaches the skip below instead of failing.
    if (std::filesystem::is_directory(dir))
        for (const auto &entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == ".fon")
                files.push_back(entry.path());
    if (files.empty())
        GTEST_SKIP() << "no .fon files in " << dir << " (Debian's fonts-wine)";
    freetype ft;
    std::size_t fonts = 0;
    std::set<int> charsets;
    for (const auto &path : files) {
        SCOPED_TRACE(path.string());
        const bytes file = read_file(path);
        const std::size_t count = interchange::fon_fonts(file, path.string()).size();
        for (std::size_t i = 0; i < count; ++i) {
            SCOPED_TRACE("font " + std::to_string(i + 1));
            interchange::notes notes;
            const bitmap_font font = interchange::read_font(file, path.string(), i, notes);
            FT_Face face = nullptr;
            ASSERT_EQ(FT_New_Memory_Face(ft.lib, file.data(), static_cast<FT_Long>(file.size()),
                                         static_cast<FT_Long>(i), &face),
                      0);
            EXPECT_EQ(face->num_faces, static_cast<FT_Long>(count));
            EXPECT_EQ(font.family, face->family_name);
            expect_same_glyphs(face, font);
            charsets.insert(interchange::summarize_fnt(interchange::fon_fonts(file, "")[i], "").charset);
            FT_Done_Face(face);
            ++fonts;
        }
    }
    EXPECT_GT(fonts, files.size());  // files of several fonts among them
    EXPECT_GT(charsets.size(), 3u);
}
