// Windows itself as the reader of our .FON: the font is added for this
// process, chosen by its face name and drawn with TextOutW into a bitmap,
// whose pixels must be our glyphs standing on one baseline.
#include "fixtures.h"
#include "fon_format.h"
#include "winfnt_format.h"

#include <windows.h>

#include <filesystem>
#include <string>

using gem::hf;

namespace {

// Glyphs that differ from each other, with ink on the top and bottom rows
// and on the baseline row, some of them proportional.
font_builder drawn_font()
{
    font_builder b;
    b.set_name("Tessor Probe");
    b.h[hf::point] = 12;
    b.h[hf::first_ade] = 32;
    b.h[hf::last_ade] = 126;
    b.h[hf::top] = 11;
    b.h[hf::form_height] = 15;
    b.h[hf::max_cell_width] = 9;
    b.h[hf::flags] = gem::FLAG_MOTOROLA;
    std::uint16_t col = 0;
    // Widths run through 4 to 9, so the widest equals max_cell_width. The 95 add up to 615
    // columns, which makes a form of 39 words, or 78 bytes, per row.
    for (std::uint32_t i = 0; i < 95; ++i) {
        b.offsets.push_back(col);
        col = static_cast<std::uint16_t>(col + 4 + i % 6);
    }
    b.offsets.push_back(col);
    b.h[hf::form_width] = (col + 15) / 16 * 2;
    b.form.assign(std::size_t{b.h[hf::form_width]} * 15, 0);
    // Starting at 1 leaves the space blank. For '!' (i = 1, w = 5) the test picks rows 2, 5, 8, 11
    // and 14, and row 11 is inked in the other glyphs of this loop too.
    for (std::uint32_t i = 1; i < 95; ++i) {
        const std::uint32_t w = 4 + i % 6;
        for (std::uint32_t y = 0; y < 15; ++y)
            if ((i + y) % 3 == 0 || y == 11)
                b.set_pixel(static_cast<std::uint16_t>(32 + i), (i * 7 + y) % w, y);
    }
    return b;
}

std::wstring wide(const std::string &s) { return std::wstring(s.begin(), s.end()); }

}  // namespace

TEST(WindowsFontGdi, TextOutDrawsOurGlyphsOnOneBaseline)
{
    font_builder b = drawn_font();
    const interchange::bitmap_font font = model_of_gem(b.bytes());
    interchange::notes notes;
    const std::vector<std::uint8_t> fnt = interchange::write_fnt(font, {}, "t", notes);
    const std::vector<std::uint8_t> fon = interchange::write_fon(std::span(&fnt, 1), "t");
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tessor-probe-" + std::to_string(GetCurrentProcessId()) + ".fon");
    write_file(path.string(), fon);
    // The call returns how many fonts it added, so 0 means that Windows refused the file.
    // FR_PRIVATE keeps the font to this process.
    ASSERT_GT(AddFontResourceExW(path.c_str(), FR_PRIVATE, nullptr), 0);

    // A positive height asks for the cell height; a negative one would mean the character height
    // without internal leading. Without antialiasing each pixel is plain text colour or
    // background, as the comparison needs.
    HFONT hfont = CreateFontW(font.cell_height(), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_RASTER_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH,
                              wide(font.family).c_str());
    ASSERT_NE(hfont, nullptr);
    constexpr int width = 640, height = 40, left = 3, baseline = 25;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    const HGDIOBJ old_bitmap = SelectObject(dc, dib);
    const HGDIOBJ old_font = SelectObject(dc, hfont);
    const auto pixels = static_cast<std::uint32_t *>(bits);
    std::fill(pixels, pixels + width * height, 0xFFFFFFu);

    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    // CreateFontW succeeds even when no font matches and another is put in its place, so the face
    // really selected is checked before any pixel is.
    EXPECT_EQ(std::wstring(face), wide(font.family));
    TEXTMETRICW metrics{};
    ASSERT_TRUE(GetTextMetricsW(dc, &metrics));
    EXPECT_EQ(metrics.tmHeight, font.cell_height());
    EXPECT_EQ(metrics.tmAscent, font.ascent);

    std::wstring text;
    for (wchar_t c = L'!'; c <= L'~' && text.size() < 60; c += 1)
        text += c;
    text.insert(text.begin() + 10, L' ');
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    // With TA_BASELINE the y of TextOutW is the baseline, not the top of the cell.
    SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    ASSERT_TRUE(TextOutW(dc, left, baseline, text.c_str(), static_cast<int>(text.size())));
    // GDI may batch drawing calls; the bitmap's memory may be read only once they are flushed.
    GdiFlush();

    // Our picture of the same line: each glyph's cell from the pen position,
    // its top `ascent` rows above the baseline.
    std::vector<bool> expected(width * height, false);
    int pen = left;
    for (wchar_t c : text) {
        const auto &g = font.glyphs[static_cast<std::size_t>(c - font.glyphs.front().code)];
        interchange::draw_in_cell(g, font.ascent, static_cast<std::uint32_t>(g.advance),
                                  static_cast<std::uint32_t>(font.cell_height()), [&](std::uint32_t x, std::uint32_t row) {
                                      const int px = pen + static_cast<int>(x);
                                      const int py = baseline - font.ascent + static_cast<int>(row);
                                      if (px < width && py >= 0 && py < height)
                                          expected[py * width + px] = true;
                                  });
        pen += g.advance;
    }
    std::string drawn_rows, expected_rows;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The mask drops the unused high byte; black text on the white fill makes ink exactly
            // 0.
            drawn_rows += (pixels[y * width + x] & 0xFFFFFFu) == 0 ? '#' : '.';
            expected_rows += expected[y * width + x] ? '#' : '.';
        }
        drawn_rows += '\n';
        expected_rows += '\n';
    }
    EXPECT_EQ(drawn_rows, expected_rows);

    // Objects still selected into a device context must not be deleted, so the old ones go back
    // first. The font is removed with the same flag it was added with, and before its file is
    // deleted.
    SelectObject(dc, old_font);
    SelectObject(dc, old_bitmap);
    DeleteObject(dib);
    DeleteDC(dc);
    DeleteObject(hfont);
    EXPECT_TRUE(RemoveFontResourceExW(path.c_str(), FR_PRIVATE, nullptr));
    std::filesystem::remove(path);
}
