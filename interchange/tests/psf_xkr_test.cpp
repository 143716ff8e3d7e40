// Monospaced targets: PSF 1 and 2 for the Linux console, XKR fonts.
#include "bdf_format.h"
#include "fixtures.h"
#include "font_files.h"
#include "psf_format.h"
#include "xkr_format.h"

using gem::hf;
using interchange::font_error;

namespace {

// A font in which neighbouring codes have different pictures, so that a shifted or swapped glyph
// shows up. In an 8x8 cell code 10 sets column 2 of the top row, column 6 of the bottom row and
// row 2 of the left column. The loop counts in 32 bits, so a last code of 65535 still ends it.
font_builder patterned(std::uint16_t first, std::uint16_t last, std::uint16_t w, std::uint16_t h)
{
    auto b = font_builder::monospaced(first, last, w, h);
    for (std::uint32_t c = first; c <= last; ++c) {
        b.set_pixel(static_cast<std::uint16_t>(c), c % w, 0);
        b.set_pixel(static_cast<std::uint16_t>(c), w - 1 - (c / w) % w, h - 1);
        b.set_pixel(static_cast<std::uint16_t>(c), 0, c % h);
    }
    return b;
}

// The message of the font_error that f throws, to compare as text. A call that wrongly succeeds
// gives "(no error)" and fails the comparison; an exception of another type passes through to the
// test framework.
template <class F>
std::string error_of(F f)
{
    try {
        f();
    } catch (const font_error &e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

TEST(XkrWriter, BitmapIsTheFormOfThe256CharacterFont)
{
    // The XKR layout is the GEM form of a 0..255 font; the 6x6 kind packs
    // four characters into three bytes of each row.
    for (auto [w, h] : {std::pair{6, 6}, {8, 8}, {8, 16}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto b = patterned(0, 255, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h));
        // The file has no header: the form's bytes come first, then a carriage return and a line
        // feed.
        std::vector<std::uint8_t> expected = b.form;
        expected.push_back(13);
        expected.push_back(10);
        interchange::notes notes;
        EXPECT_EQ(interchange::write_xkr(model_of_gem(b.bytes()), "in", notes), expected);
        EXPECT_TRUE(notes.empty());
    }
}

TEST(XkrWriter, OnlyTheThreeCellSizes)
{
    interchange::notes notes;
    const auto xkr_error = [&](font_builder b) {
        return error_of([&] { interchange::write_xkr(model_of_gem(b.bytes()), "in.bdf", notes); });
    };
    EXPECT_EQ(xkr_error(patterned(0, 255, 8, 10)), "XKR fonts are 6x6, 8x8 or 8x16 and monospaced; in.bdf is 8x10");
    EXPECT_EQ(xkr_error(patterned(0, 255, 16, 32)), "XKR fonts are 6x6, 8x8 or 8x16 and monospaced; in.bdf is 16x32");
    auto prop = patterned(0, 255, 8, 8);
    prop.offsets[1] = 5;  // character 0 five wide, character 1 eleven
    EXPECT_EQ(xkr_error(prop),
              "XKR fonts are 6x6, 8x8 or 8x16 and monospaced; in.bdf is proportional, 11x8 at its widest");

    // Codes above 255 are left out; missing codes are blank.
    auto high = patterned(200, 300, 8, 8);
    // Codes 256 to 300 are the 45 left out. The comparison of the notes is exact, so it also shows
    // that the refused fonts above added none.
    const auto xkr = interchange::write_xkr(model_of_gem(high.bytes()), "in", notes);
    EXPECT_EQ(notes, interchange::notes{"45 characters with codes outside 0 to 255 left out"});
    ASSERT_EQ(xkr.size(), 2050u);
    // At 8 pixels wide the file starts with the top row of all characters, one byte each, so byte
    // 199 belongs to the blank code 199 and byte 200 to the font's first character. The size is
    // 256 * 8 bytes and the two at the end.
    EXPECT_EQ(xkr[199], 0);
    EXPECT_EQ(xkr[200], high.form[0]);
}

TEST(PsfFormat, WritesAndReadsBothVersions)
{
    // Sizes are header plus glyphs: 4 bytes before PSF 1 glyphs, 32 before PSF 2. The glyph count
    // is 256 or 512, whichever holds the last code, so codes up to 300 take 512. A row fills whole
    // bytes: 12 pixels take 2, and 20 rows make 40 bytes a glyph.
    const struct {
        const char *what;
        font_builder font;
        std::size_t size;
        std::uint8_t first_byte;
    } cases[] = {
        {"8x16 as PSF 1", patterned(0, 255, 8, 16), 4 + 256 * 16, 0x36},
        {"8x8 from 32 as PSF 1, blank below", patterned(32, 127, 8, 8), 4 + 256 * 8, 0x36},
        {"6x6 as PSF 2", patterned(0, 255, 6, 6), 32 + 256 * 6, 0x72},
        {"12x20 with codes to 300: PSF 2 of 512", patterned(250, 300, 12, 20), 32 + 512 * 40, 0x72},
        {"8x16 with codes to 511: PSF 1 of 512", patterned(0, 511, 8, 16), 4 + 512 * 16, 0x36},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        font_builder b = c.font;
        interchange::notes notes;
        const auto psf = interchange::write_psf(model_of_gem(b.bytes()), "in", notes);
        EXPECT_TRUE(notes.empty());
        ASSERT_EQ(psf.size(), c.size);
        EXPECT_EQ(psf[0], c.first_byte);
        // The pointer difference is the case's index, which gives each file a name of its own.
        write_seed(std::string("psf-") + std::to_string(&c - cases) + ".psf", psf);

        // Back into a GEM font: the same glyphs, the missing ones blank.
        const auto gem = interchange::to_gem(interchange::read_font(psf, "in.psf"), {}, "in.psf", notes);
        const load_result r = load_bytes(gem);
        ASSERT_EQ(r.rc, 0);
        EXPECT_TRUE(r.warnings.empty());
        EXPECT_EQ(r.font.info.first_ade, 0);
        // Tells the 512-glyph cases by file size: 20512 bytes is above 10272, and 8196 is matched
        // exactly. The other three, of 4100, 2052 and 1568 bytes, end at code 255.
        EXPECT_EQ(r.font.info.last_ade, c.size > 32 + 256 * 40 || c.size == 4 + 512 * 16 ? 511 : 255);
        EXPECT_EQ(r.font.info.monospaced, 1);
        const load_result original = load_bytes(b.bytes());
        for (std::size_t k = 0; k < r.font.info.chars.size(); ++k) {
            const int code = static_cast<int>(k);
            // The font read back starts at code 0, so k is the code, while the original may start
            // later. For the font from 32, code 65 is its character 33, and code 10 gives -22, a
            // glyph that must be blank. The test of had comes first in the comparison below, which
            // keeps the offsets from being read out of range.
            const int ok = code - original.font.info.first_ade;
            const bool had = ok >= 0 && ok < static_cast<int>(original.font.info.chars.size());
            for (std::uint32_t y = 0; y < static_cast<std::uint32_t>(r.font.info.cellheight); ++y)
                for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(r.font.info.cellwidth); ++x)
                    ASSERT_EQ(r.font.pixel(r.font.offsets[k] + x, y),
                              had && original.font.pixel(original.font.offsets[static_cast<std::size_t>(ok)] + x, y))
                        << "code " << code << " x " << x << " y " << y;
        }
    }
}

TEST(PsfFormat, RefusalsAndNotes)
{
    interchange::notes notes;
    auto prop = patterned(0, 255, 8, 8);
    prop.offsets[1] = 5;
    EXPECT_EQ(error_of([&] { interchange::write_psf(model_of_gem(prop.bytes()), "in.fnt", notes); }),
              "in.fnt: PSF fonts are monospaced; this font's characters differ in width");

    // Codes beyond 511: a 256-glyph font, everything above 255 left out.
    const auto psf = interchange::write_psf(model_of_gem(patterned(0, 600, 8, 8).bytes()), "in", notes);
    // Codes 256 to 600 are the 345 left out; the file falls back to 256 glyphs instead of growing
    // to 512.
    EXPECT_EQ(psf.size(), 4u + 256 * 8);
    EXPECT_EQ(notes, interchange::notes{"345 characters with codes outside 0 to 255 left out"});

    // Empty codes of no width (what a sparse source leaves in a GEM font)
    // are no characters to count.
    notes.clear();
    // Adds 444 glyphs without pixels, codes 256 to 699. Only the last is given an advance, and
    // that alone makes it a character to count, as a space would be.
    auto sparse = model_of_gem(patterned(0, 255, 8, 8).bytes());
    for (std::int32_t code = 256; code < 700; ++code) {
        interchange::glyph g;
        g.code = code;
        g.clear(0, 8);
        sparse.glyphs.push_back(g);
    }
    sparse.glyphs.back().advance = 8;
    interchange::write_psf(sparse, "in", notes);
    EXPECT_EQ(notes, interchange::notes{"1 character with codes outside 0 to 255 left out"});

    // Builds a PSF 2 file: the magic bytes, seven little-endian words, then zero bytes as glyph
    // data. The header argument only fills the size field; the real header stays 32 bytes, so the
    // fields can contradict the file.
    const auto psf2 = [](std::uint32_t header, std::uint32_t count, std::uint32_t bytes, std::uint32_t h,
                         std::uint32_t w, std::size_t data) {
        std::vector<std::uint8_t> f{0x72, 0xB5, 0x4A, 0x86};
        for (std::uint32_t v : {0u, header, 0u, count, bytes, h, w})
            for (int i = 0; i < 4; ++i)
                f.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        f.resize(f.size() + data, 0);
        return f;
    };
    // Most cases break one rule and keep the others, so the message shows which check caught it.
    // The glyph of 9 bytes has its 9 bytes of data, but 8x8 pixels take 8. The count 0x10000000
    // times 32 bytes would wrap to 0 in 32 bits. 65536 glyphs are allowed, yet at 8192 bytes each
    // they make 536870912; as that file has no data at all, the limit must be checked before the
    // length. The huge height comes with a matching glyph size and no glyphs, leaving only the
    // dimension to refuse.
    const struct {
        const char *what;
        std::vector<std::uint8_t> file;
        std::string message;
    } bad[] = {
        {"PSF 1 header cut", {0x36, 0x04, 0x00}, "in.psf: truncated PSF 1 header (3 of 4 bytes)"},
        {"PSF 1 of 0 rows", {0x36, 0x04, 0x00, 0x00}, "in.psf: PSF 1 glyphs of 0 rows"},
        {"PSF 1 of 512, data for 256", [] {
             std::vector<std::uint8_t> f{0x36, 0x04, 0x01, 0x08};
             f.resize(4 + 256 * 8);
             return f;
         }(), "in.psf: truncated: 512 glyphs of 8 bytes need 4100 bytes, the file has 2052"},
        {"PSF 2 header cut", std::vector<std::uint8_t>{0x72, 0xB5, 0x4A, 0x86, 0, 0},
         "in.psf: truncated PSF 2 header (6 of 32 bytes)"},
        {"PSF 2 glyph size lies", psf2(32, 1, 9, 8, 8, 9), "in.psf: PSF 2 glyphs of 8x8 pixels cannot take 9 bytes each"},
        {"PSF 2 header size below 32", psf2(16, 1, 8, 8, 8, 8), "in.psf: PSF 2 header size 16 is below 32"},
        {"PSF 2 data cut", psf2(32, 2, 8, 8, 8, 15),
         "in.psf: truncated: 2 glyphs of 8 bytes need 48 bytes, the file has 47"},
        {"PSF 2 absurd count", psf2(32, 0x10000000, 32, 16, 16, 0),
         "in.psf: 268435456 glyphs; a PSF font holds at most 65536 here"},
        {"PSF 2 glyphs past the image limit", psf2(32, 65536, 8192, 8192, 8, 0),
         "in.psf: 65536 glyphs of 8192 bytes are more than the limit of 268435456 bytes"},
        {"PSF 2 of a huge height", psf2(32, 0, 0xFFFFFFFF, 0xFFFFFFFF, 1, 0),
         "in.psf: PSF 2 glyphs of 1x4294967295 pixels; at most 65535 each way"},
    };
    for (const auto &c : bad)
        EXPECT_EQ(error_of([&] { interchange::read_font(c.file, "in.psf"); }), c.message) << c.what;
}

// The Unicode table: each glyph's characters, one glyph per character on its
// code; sequences skipped; written back as one entry per code.
TEST(PsfFormat, UnicodeTable)
{
    // PSF 1, 256 glyphs of 1 row; glyph 0 is A and Greek Alpha, glyph 1 is
    // a sequence only, glyph 2 is Ã¤; the rest have no entry.
    std::vector<std::uint8_t> psf1{0x36, 0x04, 0x02, 0x01};
    // Glyph i is the single byte i, so its bits tell later which glyph was read.
    for (int i = 0; i < 256; ++i)
        psf1.push_back(static_cast<std::uint8_t>(i));
    // 0xFFFF ends a glyph's entry and 0xFFFE starts a sequence, here a and a combining diaeresis.
    // The list stops after glyph 2.
    for (std::uint16_t v : {0x0041, 0x0391, 0xFFFF, 0xFFFE, 0x0061, 0x0308, 0xFFFF, 0x00E4, 0xFFFF})
        psf1.insert(psf1.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
    const interchange::bitmap_font font = interchange::read_font(psf1, "in.psf");
    // One more than the file's 256, because glyph 0 comes out once for each of its two characters.
    ASSERT_EQ(font.glyphs.size(), 257u);
    const struct {
        std::size_t index;
        std::int32_t code;
        std::optional<char32_t> c;
    } cases[] = {{0, 0, U'A'}, {1, 0, U'\u0391'}, {2, 1, std::nullopt}, {3, 2, U'\u00E4'}, {4, 3, std::nullopt}};
    for (const auto &c : cases) {
        EXPECT_EQ(font.glyphs[c.index].code, c.code) << c.index;
        EXPECT_EQ(font.glyphs[c.index].unicode, c.c) << c.index;
        // The bits follow the code and not the index: both glyphs of code 0 hold the same row, and
        // from there on the index runs one ahead.
        EXPECT_EQ(font.glyphs[c.index].bits, std::vector<std::uint8_t>{static_cast<std::uint8_t>(c.code)});
    }

    // Written back: PSF 2 with the table, both characters of glyph 0 in its
    // entry, and read again the same.
    interchange::notes notes;
    const auto psf2 = interchange::write_psf(font, "in", notes);
    EXPECT_TRUE(notes.empty());
    // The table takes 4 bytes for glyph 0 (A, two for Alpha, the end mark), 1 for glyph 1, whose
    // sequence is gone, 3 for glyph 2, and a lone end mark for each of the other 253.
    ASSERT_EQ(psf2.size(), 32u + 256 + 4 + 1 + 3 + 253);
    EXPECT_EQ(psf2[12], 1);  // flags: has a Unicode table
    // The table starts at 288, after the 32-byte header and 256 glyph bytes. Its characters are
    // UTF-8, with 0xFF ending each entry.
    EXPECT_EQ(std::vector<std::uint8_t>(psf2.begin() + 288, psf2.begin() + 298),
              (std::vector<std::uint8_t>{'A', 0xCE, 0x91, 0xFF, 0xFF, 0xC3, 0xA4, 0xFF, 0xFF, 0xFF}));
    const interchange::bitmap_font again = interchange::read_font(psf2, "in.psf");
    ASSERT_EQ(again.glyphs.size(), font.glyphs.size());
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        EXPECT_EQ(again.glyphs[i].code, font.glyphs[i].code);
        EXPECT_EQ(again.glyphs[i].unicode, font.glyphs[i].unicode);
    }
}
