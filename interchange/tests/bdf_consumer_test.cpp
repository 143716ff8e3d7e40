// Real readers of BDF take what the writer writes: FreeType draws the same
// glyphs at the same places, and bdftopcf compiles it.
#include "bdf_format.h"
#include "fixtures.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <filesystem>
#include <fstream>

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
        EXPECT_EQ(face->num_glyphs - 1, static_cast<long>(model.glyphs.size()));  // plus FreeType's .notdef
        for (const auto &g : model.glyphs) {
            const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(g.code));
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

TEST(BdfConsumers, BdftopcfCompilesOurFonts)
{
    const std::filesystem::path dir = std::filesystem::path(TEST_TMP_DIR) / "bdftopcf";
    std::filesystem::create_directories(dir);
    int i = 0;
    for (font_builder b : {sample_font(8, 16, 13), sample_font(6, 6, 4), uneven_font()}) {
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
