// Real readers of BDF and PSF take what the writers write: FreeType draws
// the same glyphs at the same places and finds them by character, bdftopcf
// compiles them, fontconfig accepts them, kbd reads the PSF Unicode table.
#include "bdf_format.h"
#include "charset.h"
#include "otb_format.h"
#include "psf_format.h"
#include "fixtures.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>

using gem::hf;

namespace {

std::string freetype_error(FT_Error e) { return "FreeType error " + std::to_string(e); }

}  // namespace

TEST(BdfConsumers, FreeTypeDrawsOurGlyphs)
{
    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    const struct {
        const char *what;
        font_builder font;
    } cases[] = {{"8x16, baseline row 13", sample_font(8, 16, 13)},
                 {"6x6", sample_font(6, 6, 4)},
                 {"16x32", sample_font(16, 32, 25)},
                 {"proportional with absent and empty characters", uneven_font()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        font_builder b = c.font;
        const load_result gem = load_bytes(b.bytes());
        ASSERT_EQ(gem.rc, 0);
        const interchange::bitmap_font model = model_of_gem(b.bytes());
        const std::string bdf = interchange::write_bdf(model);
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte *>(bdf.data()),
                                     static_cast<FT_Long>(bdf.size()), 0, &face),
                  0);
        ASSERT_EQ(face->num_fixed_sizes, 1);
        EXPECT_EQ(face->available_sizes[0].height, gem.font.info.cellheight);
        ASSERT_EQ(FT_Select_Size(face, 0), 0);
        EXPECT_EQ(face->size->metrics.ascender >> 6, gem.font.info.top + 1);
        // Absent characters (no advance, no ink) are no glyphs of the font.
        const auto absent = std::count_if(model.glyphs.begin(), model.glyphs.end(), interchange::is_absent);
        EXPECT_EQ(face->num_glyphs - 1, static_cast<long>(model.glyphs.size()) - absent);  // plus FreeType's .notdef
        for (const auto &g : model.glyphs) {
            const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(g.code));
            if (interchange::is_absent(g)) {
                EXPECT_EQ(index, 0u) << "code " << g.code;
                continue;
            }
            ASSERT_NE(index, 0u) << "code " << g.code;
            const FT_Error e = FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
            ASSERT_EQ(e, 0) << freetype_error(e);
            const FT_GlyphSlot slot = face->glyph;
            EXPECT_EQ(slot->advance.x >> 6, g.advance) << "code " << g.code;
            if (g.width == 0)
                continue;
            EXPECT_EQ(slot->bitmap_left, g.x_off);
            EXPECT_EQ(slot->bitmap_top, g.y_off + static_cast<int>(g.height));
            ASSERT_EQ(slot->bitmap.width, g.width);
            ASSERT_EQ(slot->bitmap.rows, g.height);
            for (std::uint32_t y = 0; y < g.height; ++y)
                for (std::uint32_t x = 0; x < g.width; ++x) {
                    const bool ft = (slot->bitmap.buffer[y * slot->bitmap.pitch + x / 8] >> (7 - x % 8)) & 1;
                    // And the same pixel of the GEM font's form.
                    const std::size_t k = static_cast<std::size_t>(g.code - gem.font.info.first_ade);
                    ASSERT_EQ(ft, gem.font.pixel(gem.font.offsets[k] + x, y))
                        << "code " << g.code << " x " << x << " y " << y;
                }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
}

// The horizontal offset table reaches FreeType as each glyph's left bearing
// and advance, from the BDF and from the OpenType bitmap strike alike.
TEST(BdfConsumers, FreeTypeTakesTheHorizontalOffsets)
{
    interchange::bitmap_font model = model_of_gem(offset_font().bytes());
    interchange::apply_charset(model, *interchange::find_charset("atarist"));
    interchange::notes notes;
    const std::string bdf = interchange::write_bdf(model);
    const std::vector<std::uint8_t> otb = interchange::write_otb(model, "font", notes);
    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    for (const auto &[what, bytes] : {std::pair{"bdf", bytes_of(bdf)}, std::pair{"otb", otb}}) {
        SCOPED_TRACE(what);
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face), 0);
        ASSERT_EQ(FT_Select_Size(face, 0), 0);
        // Code and width in the form; 68 is absent. The glyph stands
        // glyph_left pixels left of the pen, and the pen moves on by the
        // width less both entries.
        for (const auto &[code, width] : {std::pair{65, 3}, std::pair{66, 0}, std::pair{67, 4}, std::pair{69, 2},
                                          std::pair{70, 5}}) {
            SCOPED_TRACE(code);
            const gem::hor_offset entry = offset_font_hor[code - 65];
            const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
            ASSERT_NE(index, 0u);
            ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
            EXPECT_EQ(face->glyph->advance.x >> 6, width - entry.glyph_left - entry.next_left);
            if (width > 0) {
                EXPECT_EQ(face->glyph->bitmap_left, -entry.glyph_left);
                EXPECT_EQ(face->glyph->bitmap.width, static_cast<unsigned>(width));
            }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
}

TEST(BdfConsumers, BdftopcfCompilesOurFonts)
{
    const std::filesystem::path dir = std::filesystem::path(TEST_TMP_DIR) / "bdftopcf";
    std::filesystem::create_directories(dir);
    int i = 0;
    // The proportional font once more with an empty last character, which
    // must still have bitmap bytes for X servers.
    font_builder empty_last = uneven_font();
    empty_last.h[hf::last_ade] = 37;
    empty_last.offsets.push_back(22);
    for (font_builder b : {sample_font(8, 16, 13), sample_font(6, 6, 4), uneven_font(), empty_last}) {
        const std::filesystem::path bdf = dir / ("font" + std::to_string(i) + ".bdf");
        const std::filesystem::path pcf = dir / ("font" + std::to_string(i++) + ".pcf");
        std::ofstream(bdf, std::ios::binary) << interchange::write_bdf(model_of_gem(b.bytes()));
        std::filesystem::remove(pcf);
        const std::string command = std::string(BDFTOPCF) + " -o '" + pcf.string() + "' '" + bdf.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        ASSERT_TRUE(std::filesystem::exists(pcf));
        EXPECT_GT(std::filesystem::file_size(pcf), 100u);
    }
}

namespace {

// What a program prints to its standard output, and its exit status.
std::pair<int, std::string> output_of(const std::string &command)
{
    std::string out;
    std::FILE *p = popen(command.c_str(), "r");
    if (!p)
        return {-1, out};
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
        out.append(buffer, n);
    return {pclose(p), out};
}

interchange::bitmap_font with_charset(font_builder b, const char *name)
{
    interchange::bitmap_font font = model_of_gem(b.bytes());
    interchange::apply_charset(font, *interchange::find_charset(name));
    return font;
}

}  // namespace

// fontconfig takes what we write in every charset and names family and
// coverage; FreeType offers a Unicode charmap with the Atari letters on
// their characters.
TEST(BdfConsumers, FontconfigAndFreeTypeTakeTheCharacters)
{
    const std::filesystem::path dir = std::filesystem::path(TEST_TMP_DIR) / "fontconfig";
    std::filesystem::create_directories(dir);
    const struct {
        const char *what;
        font_builder font;
        const char *charset;
    } cases[] = {{"8x16 in atarist", sample_font(8, 16, 13), "atarist"},
                 {"6x6 in cp437", sample_font(6, 6, 4), "cp437"},
                 {"proportional in iso8859-1", uneven_font(), "iso8859-1"}};
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path bdf = dir / "font.bdf";
        std::ofstream(bdf, std::ios::binary) << interchange::write_bdf(with_charset(c.font, c.charset));
        const auto [status, out] = output_of("fc-query --format '%{family}|%{charset}\\n' '" + bdf.string() + "'");
        EXPECT_EQ(status, 0) << out;
        const std::string family = c.font.bytes()[4] == 'S' ? "Sample|" : "Uneven|";
        EXPECT_EQ(out.rfind(family, 0), 0u) << out;
        EXPECT_NE(out.find("20"), std::string::npos) << out;  // the space's page and more
    }

    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    const interchange::bitmap_font font = with_charset(sample_font(8, 16, 13), "atarist");
    const std::string bdf = interchange::write_bdf(font);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte *>(bdf.data()), static_cast<FT_Long>(bdf.size()),
                                 0, &face),
              0);
    ASSERT_EQ(FT_Select_Charmap(face, FT_ENCODING_UNICODE), 0);
    // Each character finds the bitmap of its Atari code.
    for (const auto &[c, code] : {std::pair{U'ä', 0x84}, std::pair{U'ß', 0x9E}, std::pair{U'A', 0x41},
                                  std::pair{char32_t{0xF000}, 0x00}}) {
        SCOPED_TRACE(code);
        const FT_UInt index = FT_Get_Char_Index(face, c);
        ASSERT_NE(index, 0u);
        ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_RENDER), 0);
        const FT_Bitmap &bm = face->glyph->bitmap;
        const interchange::glyph &g = font.glyphs[static_cast<std::size_t>(code)];
        ASSERT_EQ(bm.rows, g.height);
        for (std::uint32_t y = 0; y < g.height; ++y)
            EXPECT_EQ(bm.buffer[static_cast<std::ptrdiff_t>(y) * bm.pitch], g.bits[y]) << "row " << y;
    }
    EXPECT_EQ(FT_Get_Char_Index(face, 0x0084), 0u);  // no glyph shadows the character of its code
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

// The kbd tools read the Unicode table of our PSF fonts.
TEST(PsfConsumers, PsfgettableReadsTheUnicodeTable)
{
    const std::filesystem::path dir = std::filesystem::path(TEST_TMP_DIR) / "psfgettable";
    std::filesystem::create_directories(dir);
    const std::filesystem::path psf = dir / "font.psf";
    interchange::notes notes;
    const auto bytes = interchange::write_psf(with_charset(sample_font(8, 16, 13), "atarist"), "font", notes);
    std::ofstream(psf, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
    const auto [status, out] = output_of(std::string(PSFGETTABLE) + " '" + psf.string() + "' -");
    EXPECT_EQ(status, 0) << out;
    for (const char *line : {"0x084\tU+00e4", "0x09e\tU+00df", "0x041\tU+0041", "0x000\tU+f000"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}
