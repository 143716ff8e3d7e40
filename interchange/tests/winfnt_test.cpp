// Windows fonts (.FNT and .FON): GEM fonts through them and back byte for
// byte, what the writer puts where, and every refusal of a broken file.
#include "fixtures.h"
#include "fon_format.h"
#include "font_files.h"
#include "winfnt_format.h"

using gem::byte_order;
using gem::hf;
using interchange::bitmap_font;

namespace {

using bytes = std::vector<std::uint8_t>;

// A monospaced font with a diagonal and the code's bits in every glyph, and
// the header values that Atari fonts usually have.
font_builder patterned(std::uint16_t w, std::uint16_t h, byte_order order = byte_order::motorola)
{
    auto b = font_builder::monospaced(0, 255, w, h, order);
    b.set_name("Pattern");
    // half, descent and bottom are derived from the baseline row and the height: with h = 16 and
    // top = 12, half becomes 13 / 2 = 6 and the other two 3. A test that changes top afterwards
    // leaves them as they are.
    b.h[hf::ascent] = b.h[hf::top];
    b.h[hf::half] = (b.h[hf::top] + 1) / 2;
    b.h[hf::descent] = b.h[hf::bottom] = h - b.h[hf::top] - 1;
    b.h[hf::thicken] = b.h[hf::ul_size] = 1;
    b.h[hf::lighten] = b.h[hf::skew] = 0x5555;
    // The diagonal stops at the shorter side. Bit x of the code is inked x columns from the right
    // on the bottom row: with w = 8, code 65 has bits 0 and 6 and inks columns 7 and 1. With w = 6
    // only six bits fit, so codes 64 apart look the same.
    for (std::uint32_t c = 0; c < 256; ++c) {
        for (std::uint32_t i = 0; i < std::min(w, h); ++i)
            b.set_pixel(static_cast<std::uint16_t>(c), i, i);
        for (std::uint32_t x = 0; x < 8 && x < w; ++x)
            if ((c >> x) & 1)
                b.set_pixel(static_cast<std::uint16_t>(c), w - 1 - x, h - 1);
    }
    return b;
}

// 256 characters of widths 0 to 15 in turn, each with its right column inked.
font_builder proportional()
{
    font_builder b;
    b.set_name("Narrow and wide");
    b.h[hf::point] = 10;
    b.h[hf::last_ade] = 255;
    b.h[hf::top] = 9;
    b.h[hf::form_height] = 12;
    b.h[hf::ascent] = 9;
    b.h[hf::half] = 5;
    b.h[hf::descent] = 2;
    b.h[hf::bottom] = 2;
    b.h[hf::max_char_width] = 15;
    b.h[hf::max_cell_width] = 15;
    b.h[hf::thicken] = 1;
    b.h[hf::ul_size] = 1;
    b.h[hf::lighten] = 0x5555;
    b.h[hf::skew] = 0x5555;
    b.h[hf::flags] = gem::FLAG_MOTOROLA;
    std::uint16_t col = 0;
    for (std::uint32_t c = 0; c < 256; ++c) {
        b.offsets.push_back(col);
        col = static_cast<std::uint16_t>(col + c % 16);
    }
    // The closing offset gives the last character its width. The 256 widths add up to 16 * 120 =
    // 1920 columns, which is exactly 120 words or 240 bytes a row, with no padding.
    b.offsets.push_back(col);
    b.h[hf::form_width] = (col + 15) / 16 * 2;
    b.form.assign(std::size_t{b.h[hf::form_width]} * 12, 0);
    // Characters of width 0 are passed over: they have no column to ink, and c % 16 - 1 would be
    // -1 for them. Code 17 has width 1 and starts at row 17 % 7 = 3, so it inks column 0 on rows
    // 3, 5, 7, 9 and 11.
    for (std::uint32_t c = 0; c < 256; ++c)
        if (c % 16)
            for (std::uint32_t y = c % 7; y < 12; y += 2)
                b.set_pixel(static_cast<std::uint16_t>(c), c % 16 - 1, y);
    return b;
}

// GEM bytes to a .FNT as tessor-cli export writes it.
bytes windows_font(const bytes &gem, interchange::notes &notes)
{
    bitmap_font model = model_of_gem(gem);
    model.cap_height.reset();
    model.x_height.reset();
    interchange::drop_derived_gem_properties(model);
    return interchange::write_fnt(model, {}, "t", notes);
}

// Reads n bytes at `at`, lowest byte first, by starting from the highest: 34 12 gives 0x12, then
// 0x1234. n is at most 4, and the caller must keep at + n within b, as nothing is checked here.
std::uint32_t le(const bytes &b, std::size_t at, std::size_t n)
{
    std::uint32_t v = 0;
    for (std::size_t i = n; i-- > 0;)
        v = v << 8 | b[at + i];
    return v;
}

// Writes the low n bytes of v, lowest first, and drops the rest: 0x8009 with n = 2 becomes 09 80.
// The position is not checked against the end.
void set_le(bytes &b, std::size_t at, std::size_t n, std::uint32_t v)
{
    for (std::size_t i = 0; i < n; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

TEST(WindowsFont, PlainGemFontsComeBackByteForByteThroughFntAndFon)
{
    const struct {
        const char *what;
        font_builder font;
        int version;
    } cases[] = {
        {"8x16 Motorola", patterned(8, 16), 2},
        {"8x8 Intel", patterned(8, 8, byte_order::intel), 2},
        {"6x6, glyphs across byte boundaries", patterned(6, 6), 2},
        {"12x20 with header values of its own", [] {
             // Departs from patterned()'s header so that the round trip has to carry the values
             // themselves; the lambda is called on the spot to give the table its font.
             auto b = patterned(12, 20);
             b.h[hf::font_id] = 0xFFFE;  // -2
             b.h[hf::point] = 0;
             b.h[hf::ascent] = 11;
             b.h[hf::left_offset] = 3;
             b.h[hf::lighten] = 0xAAAA;
             b.h[hf::flags] |= 0x0100;
             b.h[hf::hor_table] = 88;  // names no table: it is not before the offset table
             return b;
         }(), 2},
        {"proportional, widths 0 to 15", proportional(), 2},
        {"32x72: bitmaps beyond 64 KB", patterned(32, 72), 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        font_builder b = c.font;
        const bytes original = b.bytes();
        // The source must load without warnings, or a difference after the round trip could come
        // from the source itself.
        ASSERT_TRUE(load_bytes(original).warnings.empty());
        interchange::notes notes;
        const bytes fnt = windows_font(original, notes);
        // An empty list means that the export reported nothing left out. notes.front() is
        // evaluated only when the check fails, so it is not called on an empty list.
        EXPECT_TRUE(notes.empty()) << notes.front();
        // Byte 1 is the high byte of the version. Version 2 has 16-bit bitmap offsets; 256 glyphs
        // of 4 * 72 = 288 bytes make 73728, which needs version 3.
        EXPECT_EQ(fnt[1], c.version);
        const bytes fon = interchange::write_fon(std::span(&fnt, 1), "t");
        for (const bytes &file : {fnt, fon}) {
            const bitmap_font back = interchange::read_font(file, "t");
            const bytes written = interchange::to_gem(back, {b.order, std::nullopt}, "t", notes);
            EXPECT_TRUE(notes.empty()) << notes.front();
            // The loop's braces copy fnt and fon, so == compares contents here, where an address
            // comparison would fail.
            EXPECT_EQ(written, original) << (file == fnt ? ".FNT" : ".FON");
            if (written != original) {
                EXPECT_EQ(glyph_picture(load_bytes(written).font), glyph_picture(load_bytes(original).font));
            }
        }
        write_seed(std::string("win-") + std::to_string(&c - cases) + ".fnt", fnt);
        write_seed(std::string("win-") + std::to_string(&c - cases) + ".fon", fon);
    }
}

TEST(WindowsFont, HeaderSaysWhatWindowsNeeds)
{
    interchange::notes notes;
    font_builder fixed = patterned(8, 16);
    fixed.h[hf::top] = 12;
    const bytes mono = windows_font(fixed.bytes(), notes);
    EXPECT_EQ(le(mono, 2, 4), mono.size());          // dfSize
    EXPECT_EQ(le(mono, 74, 2), 13u);                  // dfAscent: the baseline row is the last above
    EXPECT_EQ(le(mono, 88, 2), 16u);                  // dfPixHeight
    EXPECT_EQ(le(mono, 86, 2), 8u);                   // dfPixWidth of a fixed font
    EXPECT_EQ(mono[90] & 1, 0);                       // fixed pitch
    EXPECT_EQ(mono[85], interchange::OEM_CHARSET);
    EXPECT_EQ(mono[95], 0);
    EXPECT_EQ(mono[96], 255);
    // The version 2 character table starts at byte 118 with 4 bytes per character, a width and
    // then a bitmap offset: 'A' is at 118 + 260 = 378.
    EXPECT_EQ(le(mono, 118 + 65 * 4, 2), 8u);        // width of 'A'
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(mono.data()) + le(mono, 105, 4)), "Pattern");
    // The bitmap of character 0 is stored by columns: the diagonal's first
    // pixel in the top byte, its eighth in the byte of row 7.
    const std::uint32_t at = le(mono, 118 + 2, 2);
    EXPECT_EQ(mono[at], 0x80);
    EXPECT_EQ(mono[at + 7], 0x01);

    const bytes prop = windows_font(proportional().bytes(), notes);
    EXPECT_EQ(le(prop, 86, 2), 0u);
    EXPECT_EQ(prop[90] & 1, 1);  // variable pitch
    EXPECT_EQ(le(prop, 93, 2), 15u);
    // 'x' is code 120, and 120 % 16 gives a width of 8, not an average over the characters.
    EXPECT_EQ(le(prop, 91, 2), 'x' % 16u);  // dfAvgWidth: the width of "x"
    const bitmap_font back = interchange::read_fnt(prop, "t");
    EXPECT_FALSE(back.monospaced);
    EXPECT_TRUE(interchange::read_fnt(mono, "t").monospaced);
    EXPECT_TRUE(notes.empty());
}

TEST(WindowsFont, CopyrightStringCarriesGemValuesOrTheFontsOwn)
{
    // Every header value set otherwise than a GEM font rebuilds it: more than
    // the 60 bytes hold, so the last are left out with a note. (The font is
    // in Intel order, which import writes unless the flags say otherwise.)
    font_builder odd = patterned(8, 8, byte_order::intel);
    odd.h[hf::font_id] = 12345;
    odd.h[hf::ascent] = 7;
    odd.h[hf::half] = 1;
    odd.h[hf::descent] = 3;
    odd.h[hf::bottom] = 4;
    odd.h[hf::left_offset] = 5;
    odd.h[hf::right_offset] = 6;
    odd.h[hf::thicken] = 7;
    odd.h[hf::next_font] = 0x12345678;
    interchange::notes notes;
    const bytes fnt = windows_font(odd.bytes(), notes);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&fnt[6])),
              "GEM id=12345 asc=7 half=1 desc=3 bot=4 lo=5 ro=6 thk=7");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "1 GEM header value beyond what the 60-byte copyright string holds left out: "
                        "ATARI_GEM_NEXT_FONT");

    // A copyright string of a Windows font is kept as a property, and one
    // that only starts like GEM values is no such string.
    for (const std::string text : {"(c) 1991 Someone", "GEM id=1 and more", "GEM zz=3"}) {
        bytes copy = fnt;
        // The whole field is zeroed first, since a shorter text would otherwise be followed by the
        // rest of the GEM values.
        std::fill(copy.begin() + 6, copy.begin() + 66, 0);
        std::copy(text.begin(), text.end(), copy.begin() + 6);
        const bitmap_font back = interchange::read_fnt(copy, "t");
        // Exactly one property shows that nothing in the text was taken as a GEM value, not even
        // the id=1 that reads like one.
        ASSERT_EQ(back.properties.size(), 1u) << text;
        EXPECT_EQ(back.properties[0].name, "COPYRIGHT");
        EXPECT_EQ(back.properties[0].value, text);
    }
}

TEST(WindowsFont, CodesBeyond255AreCountedAndMissingOnesAreEmpty)
{
    bitmap_font font;
    font.family = "Few";
    font.ascent = 3;
    font.descent = 1;
    for (const std::int32_t code : {-1, 65, 67, 300, 301}) {
        interchange::glyph g;
        g.code = code;
        g.advance = 4;
        g.y_off = -1;
        g.clear(4, 4);
        g.set_pixel(0, 0);
        font.glyphs.push_back(g);
    }
    interchange::notes notes;
    const bitmap_font back = interchange::read_fnt(interchange::write_fnt(font, {}, "t", notes), "t");
    EXPECT_EQ(notes, interchange::notes{"3 characters with codes outside 0 to 255 left out"});
    // Of the five codes, 65 and 67 are in range. A .FNT covers its range without gaps, so 66 comes
    // back between them with advance 0.
    ASSERT_EQ(back.glyphs.size(), 3u);
    EXPECT_EQ(back.glyphs[1].code, 66);
    EXPECT_EQ(back.glyphs[1].advance, 0);
    EXPECT_TRUE(back.glyphs[2].pixel(0, 0));

    font.glyphs = {font.glyphs[0], font.glyphs[3]};
    // The inner catch checks the message and rethrows, so that EXPECT_THROW can check the type and
    // also fail when nothing is thrown.
    EXPECT_THROW(
        {
            try {
                interchange::write_fnt(font, {}, "t", notes);
            } catch (const interchange::font_error &e) {
                EXPECT_STREQ(e.what(), "t: the font has no characters with codes 0 to 255");
                throw;
            }
        },
        interchange::font_error);
}

TEST(WindowsFont, SeveralFontsInOneFonAreListedAndPickedByIndex)
{
    interchange::notes notes;
    const std::vector<bytes> fnts{windows_font(patterned(8, 8).bytes(), notes),
                                  windows_font(patterned(8, 16).bytes(), notes)};
    const bytes fon = interchange::write_fon(fnts, "t");
    write_seed("two.fon", fon);
    // Indexes count from 0 and messages from 1, so index 1 is "font 2 of 2". The notes list each
    // font and mark the one read.
    const bitmap_font second = interchange::read_font(fon, "two.fon", 1, notes);
    EXPECT_EQ(second.cell_height(), 16);
    EXPECT_EQ(notes, (interchange::notes{"font 1 of 2: \"Pattern\", 10 points, 8 pixels high, character set OEM",
                                         "font 2 of 2: \"Pattern\", 10 points, 16 pixels high, character set OEM (read)"}));
    notes.clear();
    EXPECT_EQ(interchange::read_font(fon, "two.fon", 0, notes).cell_height(), 8);
    try {
        interchange::read_font(fon, "two.fon", 2, notes);
        ADD_FAILURE() << "font 3 read";
    } catch (const interchange::font_error &e) {
        EXPECT_STREQ(e.what(), "two.fon: there is no font 3; the file holds 2 fonts");
    }

    // A vector font among them is named, and keeps no other from being read.
    bytes mixed = interchange::write_fon(std::vector<bytes>{fnts[0], fnts[1], fnts[0]}, "t");
    // fon_fonts returns views into mixed itself, so subtracting the base address gives where font
    // 3 starts in the file. Bit 0 of the type field at byte 66 marks a vector font.
    mixed[static_cast<std::size_t>(interchange::fon_fonts(mixed, "t")[2].data() - mixed.data()) + 66] = 1;
    notes.clear();
    EXPECT_EQ(interchange::read_font(mixed, "three.fon", 1, notes).cell_height(), 16);
    EXPECT_EQ(notes.back(), "font 3 of 3 cannot be read: a vector font; only raster fonts are read");
    try {
        interchange::read_font(mixed, "three.fon", 2, notes);
        ADD_FAILURE() << "the vector font read";
    } catch (const interchange::font_error &e) {
        EXPECT_STREQ(e.what(), "three.fon: font 3: a vector font; only raster fonts are read");
    }
}

TEST(WindowsFont, BrokenFilesAreRefusedWithWhatIsWrong)
{
    interchange::notes notes;
    const bytes fnt = windows_font(patterned(8, 8).bytes(), notes);  // version 2, 256 characters
    const bytes fon = interchange::write_fon(std::span(&fnt, 1), "t");
    // The DOS header holds the NE header's position at 0x3C, and the NE header holds the resource
    // table's at 0x24, counted from the NE header itself.
    const std::size_t ne = le(fon, 0x3C, 4);
    const std::size_t resources = ne + le(fon, ne + 0x24, 2);
    // Skips the 2-byte alignment shift, the 8-byte FONTDIR type header, its one 12-byte entry and
    // the 8-byte FONT type header. So font_info is the first FONT entry (offset, then length),
    // with the type's id at font_info - 8 and its count at font_info - 6.
    const std::size_t font_info = resources + 2 + 8 + 12 + 8;  // past the FONTDIR type and its one entry
    // Takes its bytes by value, so each case breaks a copy of its own and fnt and fon stay whole
    // for the next.
    const auto changed = [](bytes b, std::function<void(bytes &)> change) {
        change(b);
        return b;
    };
    // A case should fail only on the fault it names. The short width table therefore also sets the
    // size to 600 and clears the face name's offset, leaving just the table, which needs 118 + 256
    // * 4 = 1142 bytes. The resource table without its end clears its entry, so that the font's
    // range is not what fails. Font offsets and lengths in the table are in units of 1 << 4 = 16
    // bytes.
    const struct {
        const char *what;
        bytes file;
        std::string message;
    } cases[] = {
        {"truncated header", bytes(fnt.begin(), fnt.begin() + 100), "in: truncated .FNT header (100 of 118 bytes)"},
        {"truncated version 3 header", changed(bytes(fnt.begin(), fnt.begin() + 130), [](bytes &b) { b[1] = 3; }),
         "in: truncated .FNT header (130 of 148 bytes)"},
        {"vector font", changed(fnt, [](bytes &b) { b[66] = 1; }), "in: a vector font; only raster fonts are read"},
        {"size past the end", changed(fnt, [&](bytes &b) { set_le(b, 2, 4, static_cast<std::uint32_t>(b.size() + 1)); }),
         "in: the font claims " + std::to_string(fnt.size() + 1) + " bytes, the file has " + std::to_string(fnt.size())},
        {"zero height", changed(fnt, [](bytes &b) { set_le(b, 88, 2, 0); }), "in: the font's height is 0"},
        {"first above last", changed(fnt, [](bytes &b) { b[95] = 200, b[96] = 100; }),
         "in: the first character, 200, is above the last, 100"},
        {"ascent below the cell", changed(fnt, [](bytes &b) { set_le(b, 74, 2, 9); }),
         "in: the ascent of 9 rows is more than the height of 8"},
        {"width table runs off", changed(bytes(fnt.begin(), fnt.begin() + 600), [](bytes &b) { set_le(b, 2, 4, 600), set_le(b, 105, 4, 0); }),
         "in: the width table runs past the end (256 entries need 1142 bytes, the file has 600)"},
        {"bitmap past the end", changed(fnt, [](bytes &b) { set_le(b, 118 + 4 * 65 + 2, 2, static_cast<std::uint32_t>(b.size() - 4)); }),
         "in: the bitmap of character 65 runs past the end"},
        {"face name past the end", changed(fnt, [](bytes &b) { set_le(b, 105, 4, static_cast<std::uint32_t>(b.size())); }),
         "in: the face name at byte " + std::to_string(fnt.size()) + " is past the end"},
        {"version 1", changed(fnt, [](bytes &b) { b[1] = 1; }),
         "in: a Windows font of version 0x0100; only versions 2 and 3 are read"},
        {"an OpenType font", changed(fnt, [](bytes &b) { b[0] = 0, b[1] = 1, b[2] = 0, b[3] = 0, b[4] = 0, b[5] = 9; }),
         "in: an OpenType or TrueType font; import reads BDF, PSF and Windows .FNT and .FON fonts"},
        {"a WOFF2 font", changed(fnt, [](bytes &b) { b[0] = 'w', b[1] = 'O', b[2] = 'F', b[3] = '2'; }),
         "in: a WOFF web font; import reads BDF, PSF and Windows .FNT and .FON fonts"},
        {"truncated executable", bytes(fon.begin(), fon.begin() + 40), "in: truncated executable header (40 of 64 bytes)"},
        {"NE header past the end", changed(fon, [](bytes &b) { set_le(b, 0x3C, 4, 0xFFFFFF00); }),
         "in: no Windows font file: its NE header at byte 4294967040 is past the end"},
        {"a DOS program", changed(fon, [&](bytes &b) { b[ne] = 'X'; }),
         "in: no Windows font file: a DOS program without an NE header"},
        {"32-bit executable", changed(fon, [&](bytes &b) { b[ne] = 'P'; }),
         "in: a 32-bit Windows executable; only 16-bit (NE) font files are read"},
        {"resource table past the end", changed(fon, [&](bytes &b) { set_le(b, ne + 0x24, 2, 0xFFFF); }),
         "in: the resource table runs past the end"},
        {"resource count past the end", changed(fon, [&](bytes &b) { set_le(b, font_info - 6, 2, 0xFFFF); }),
         "in: the resource table runs past the end"},
        {"resource table without its end",
         changed(bytes(fon.begin(), fon.begin() + static_cast<std::ptrdiff_t>(font_info + 12)),
                 [&](bytes &b) { set_le(b, font_info, 4, 0); }),
         "in: the resource table runs past the end"},
        {"font past the end", changed(fon, [&](bytes &b) { set_le(b, font_info + 2, 2, 0xFFFF); }),
         "in: font 1 (bytes " + std::to_string(le(fon, font_info, 2) << 4) + " to " +
             std::to_string((le(fon, font_info, 2) + 0xFFFF) << 4) + ") runs past the end at " +
             std::to_string(fon.size())},
        {"huge alignment", changed(fon, [&](bytes &b) { set_le(b, resources, 2, 40); }),
         "in: resource alignment shift 40 is above 16"},
        {"no fonts", changed(fon, [&](bytes &b) { set_le(b, font_info - 8, 2, 0x8009); }), "in: the file holds no fonts"},
        {"broken font inside", changed(fon, [&](bytes &b) { set_le(b, (le(fon, font_info, 2) << 4) + 88, 2, 0); }),
         "in: font 1: the font's height is 0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            interchange::read_font(c.file, "in");
            ADD_FAILURE() << "accepted";
        } catch (const interchange::font_error &e) {
            // Comparing with a std::string compares text, not pointers, and the whole message must
            // match, its prefix "in: " included.
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

// The character-set byte says which characters the codes are: an import
// places them by character, an OEM font keeps its codes.
TEST(WindowsFont, CharacterSetByteGivesTheCharacters)
{
    // Codes 0 to 255 without gaps, so that glyphs[0xE4] below is the glyph of code 0xE4.
    bitmap_font font = model_of_gem(patterned(8, 8).bytes());
    // Both 255 and 128 leave the characters unset: the first keeps its codes silently, while the
    // second has no table and says so in a note.
    const struct {
        std::uint8_t gdi;
        std::optional<char32_t> at_e4;  // the character of code 0xE4
        interchange::notes notes;
    } cases[] = {
        {0, U'ä', {"character set ANSI: the glyphs are the characters of cp1252"}},
        {204, U'д', {"character set RUSSIAN: the glyphs are the characters of cp1251"}},
        {161, U'δ', {"character set GREEK: the glyphs are the characters of cp1253"}},
        {238, U'ä', {"character set EASTEUROPE: the glyphs are the characters of cp1250"}},
        {255, std::nullopt, {}},
        {128, std::nullopt, {"character set SHIFTJIS has no table here; the glyphs keep their codes"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.gdi);
        interchange::notes notes;
        const bytes fnt = interchange::write_fnt(font, {c.gdi}, "t", notes);
        EXPECT_EQ(fnt[85], c.gdi);
        // Notes from writing are dropped, so that the comparison sees only what reading reports.
        notes.clear();
        const bitmap_font back = interchange::read_fnt(fnt, "t", notes);
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(back.glyphs[0xE4].unicode, c.at_e4);
        // Codes the code page leaves empty stay without a character.
        EXPECT_EQ(back.glyphs[0x05].unicode, std::nullopt);
    }
}
