// The sfnt files themselves: the table directory and checksums, the units
// per em, the refusals and notes of the OpenType bitmap and TrueType
// writers.
#include "charset.h"
#include "otb_format.h"
#include "truetype_format.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using interchange::bitmap_font;
using interchange::glyph;

namespace {

using bytes = std::vector<std::uint8_t>;

// Reads a big-endian number of `size` bytes, at most four to fit the result. `at()` throws past
// the end of the file, so a truncated font fails the test instead of reading stray memory. The
// bytes 01 02 with size 2 give 0x0102.
std::uint32_t be(const bytes &b, std::size_t at, int size)
{
    std::uint32_t v = 0;
    for (int i = 0; i < size; ++i)
        v = v << 8 | b.at(at + static_cast<std::size_t>(i));
    return v;
}

struct table_entry {
    std::uint32_t checksum, offset, length;
};

// Reads the sfnt table directory: the table count is the 16-bit number at byte 4, and the 16-byte
// records start at byte 12, each holding a tag, checksum, offset and length. The record of table 2
// is thus at 12 + 16 * 2 = 44. If a tag came twice, the later record would replace the earlier.
std::map<std::string, table_entry> directory(const bytes &file)
{
    std::map<std::string, table_entry> tables;
    for (std::uint32_t i = 0; i < be(file, 4, 2); ++i) {
        const std::size_t at = 12 + 16 * i;
        tables[std::string(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at + 4))] = {
            be(file, at + 4, 4), be(file, at + 8, 4), be(file, at + 12, 4)};
    }
    return tables;
}

// Adds up big-endian 32-bit words, wrapping modulo 2^32 as sfnt checksums do. A last partial word
// is filled with zeros: of 5 bytes, the fifth becomes the high byte of the second word. The bytes
// are indexed unchecked, so the caller must first know that the range lies in the file.
std::uint32_t sum_of(const bytes &b, std::size_t from, std::size_t length)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < length; i += 4)
        for (std::size_t k = 0; k < 4; ++k)
            sum += static_cast<std::uint32_t>(i + k < length ? b[from + i + k] : 0) << (24 - 8 * k);
    return sum;
}

// A font of `count` glyphs `w` pixels wide in a cell of ascent + descent
// rows, each with a pixel in its corner and the character 'A' + i.
bitmap_font font_of(std::size_t count, std::uint32_t w, std::int32_t ascent, std::int32_t descent)
{
    bitmap_font font;
    font.family = "Test";
    font.ascent = ascent;
    font.descent = descent;
    for (std::size_t i = 0; i < count; ++i) {
        glyph g;
        g.code = static_cast<std::int32_t>(i);
        g.unicode = static_cast<char32_t>('A' + i);
        g.advance = static_cast<std::int32_t>(w);
        // The bitmap's bottom edge lies `descent` rows below the baseline, so the glyph fills the
        // cell exactly: ascent 6 and descent 2 give 8 rows from -2 up.
        g.y_off = -descent;
        g.clear(w, static_cast<std::uint32_t>(ascent + descent));
        g.set_pixel(0, 0);
        font.glyphs.push_back(g);
    }
    return font;
}

using writer = std::function<bytes(const bitmap_font &, interchange::notes &)>;
// Both writers share one signature so that the tests can loop over them; "in.fnt" is the name that
// the expected error messages begin with.
const writer otb = [](const bitmap_font &f, interchange::notes &n) { return interchange::write_otb(f, "in.fnt", n); };
const writer ttf = [](const bitmap_font &f, interchange::notes &n) { return interchange::write_ttf(f, "in.fnt", n); };

}  // namespace

TEST(Sfnt, DirectoryAndChecksumsHold)
{
    for (const writer &write : {otb, ttf}) {
        interchange::notes notes;
        const bytes file = write(font_of(3, 5, 6, 2), notes);
        std::uint32_t end = 0;
        for (const auto &[tag, t] : directory(file)) {
            SCOPED_TRACE(tag);
            EXPECT_EQ(t.offset % 4, 0u);
            // An ASSERT, since the checksum below would read beyond the buffer if the table did
            // not fit.
            ASSERT_LE(t.offset + t.length, file.size());
            // head's own checksum is taken with its adjustment as zero.
            const std::uint32_t adjustment = tag == "head" ? be(file, t.offset + 8, 4) : 0;
            // The adjustment fills one whole aligned word of head, so subtracting it from the sum
            // equals summing with that field as zero.
            EXPECT_EQ(t.checksum, sum_of(file, t.offset, t.length) - adjustment);
            // Tables are padded to four bytes, which their recorded length leaves out: a length of
            // 54 ends at 56. The furthest end must be the file's size, so nothing trails the last
            // table.
            end = std::max(end, t.offset + (t.length + 3) / 4 * 4);
        }
        EXPECT_EQ(end, file.size());
        // head's adjustment is chosen to bring the sum of the whole file to this constant of the
        // sfnt format.
        EXPECT_EQ(sum_of(file, 0, file.size()), 0xB1B0AFBAu);
    }
}

TEST(Sfnt, PixelsAreWholeUnitsAndTheEmIsTheCell)
{
    // In these cases a pixel is the largest power of two of units that keeps the em within 2048:
    // 71 rows at 16 units make 1136, while 32 would make 2272. The 600-pixel glyph needs a smaller
    // one, as 600 * 64 = 38400 exceeds a signed 16-bit coordinate and 600 * 32 = 19200 does not.
    // It goes to the TrueType writer alone because a bitmap strike refuses glyphs that wide.
    const struct {
        const char *what;
        bitmap_font font;
        std::uint32_t units_per_em;
        std::vector<writer> writers;
    } cases[] = {
        {"16 rows: 128 units a pixel", font_of(2, 8, 12, 4), 2048, {otb, ttf}},
        {"6 rows: 256 units a pixel", font_of(2, 6, 5, 1), 1536, {otb, ttf}},
        {"71 rows: 16 units a pixel", font_of(2, 30, 57, 14), 1136, {otb, ttf}},
        {"a glyph of 600 pixels keeps its units in 16 bits", font_of(1, 600, 12, 4), 512, {ttf}},
        {"one row: the em still 2048", font_of(2, 1, 1, 0), 2048, {otb, ttf}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const writer &write : c.writers) {
            interchange::notes notes;
            const bytes file = write(c.font, notes);
            const table_entry head = directory(file).at("head");
            // unitsPerEm is the 16-bit field at byte 18 of head.
            EXPECT_EQ(be(file, head.offset + 18, 2), c.units_per_em);
        }
    }
}

TEST(Sfnt, RefusalsAndNotes)
{
    bitmap_font doubled = font_of(4, 5, 6, 2);
    // Glyph 1 now repeats the 'A' of glyph 0, and glyphs 2 and 3 have no usable character, which
    // gives the counts 1 and 2 in the expected notes.
    doubled.glyphs[1].unicode = U'A';
    doubled.glyphs[2].unicode.reset();
    doubled.glyphs[3].unicode = 0xD800;  // a surrogate is no character
    bitmap_font tall = font_of(2, 5, 200, 2);
    bitmap_font wide = font_of(2, 300, 10, 2);
    bitmap_font busy = font_of(1, 256, 256, 0);
    // A checkerboard: the 32,768 set pixels touch only at their corners, so no edges merge and the
    // outline needs about four points for each, far beyond 65,535.
    for (std::uint32_t y = 0; y < 256; ++y)
        for (std::uint32_t x = y % 2; x < 256; x += 2)
            busy.glyphs[0].set_pixel(x, y);

    // An empty `error` means that the writer must succeed. The 40000-pixel glyph fails even at one
    // unit a pixel, the least possible, since signed 16-bit coordinates end at 32767.
    const struct {
        const char *what;
        bitmap_font font;
        writer write;
        std::string error;
        interchange::notes notes;
    } cases[] = {
        {"no characters", font_of(0, 5, 6, 2), ttf, "in.fnt: the font has no characters", {}},
        {"no cell", font_of(2, 5, 0, 0), otb, "in.fnt: the font's cell has no height", {}},
        {"a character twice and characters without one", doubled, otb, "",
         {"2 characters without a Unicode character can be reached by no text",
          "1 character with a Unicode character that came before can be reached by no text"}},
        {"a cell too high for a bitmap strike", tall, otb, "in.fnt: a cell of 202 rows is too high for an embedded bitmap", {}},
        {"the outlines need no strike", tall, ttf, "", {"no embedded bitmap: a cell of 202 rows is too high for an embedded bitmap"}},
        {"a glyph too wide for a bitmap strike", wide, otb,
         "in.fnt: character 0 is too large or too far from its origin for an embedded bitmap", {}},
        {"a glyph of too many points", busy, ttf,
         "in.fnt: character 0 has an outline of more points than TrueType holds (65,535)", {}},
        {"coordinates beyond 16 bits", font_of(1, 40000, 12, 4), ttf,
         "in.fnt: a cell of 16 rows with glyphs reaching 40000 pixels cannot have an em of 16 to 16,384 units", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        interchange::notes notes;
        std::string error;
        try {
            EXPECT_FALSE(c.write(c.font, notes).empty());
        } catch (const interchange::font_error &e) {
            error = e.what();
        }
        // Checked after success and refusal alike: a successful write leaves `error` empty, and a
        // refused one must match the message and have left no notes.
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(notes, c.notes);
    }
}

// head's dates are the time given, counted from 1904; OS/2 names the code
// pages whose characters the font all has, and Latin 1 when none.
TEST(Sfnt, DatesAndCodePages)
{
    // Builds a font of the given characters plus printable ASCII, all copies of one glyph. The
    // first glyph stays without a character. Characters given twice, as when two code pages
    // overlap, are added twice, which the writers note but do not refuse.
    const auto with = [](std::u32string chars) {
        bitmap_font font = font_of(1, 4, 6, 2);
        font.glyphs.front().unicode.reset();
        for (char32_t c = 0x20; c < 0x7F; ++c)
            chars += c;
        for (char32_t c : chars) {
            glyph g = font.glyphs.front();
            g.unicode = c;
            font.glyphs.push_back(g);
        }
        return font;
    };
    // Takes just the characters from 0x80 up, as `with` supplies ASCII. The name must be one that
    // `find_charset` knows, for the result is dereferenced unchecked.
    const auto code_page = [](const char *name) {
        std::u32string chars;
        for (char32_t c : interchange::find_charset(name)->chars)
            if (c >= 0x80)
                chars += c;
        return chars;
    };
    std::u32string most_of_1251 = code_page("cp1251");
    most_of_1251.pop_back();
    // `range1` holds code page bits 0 to 31 and `range2` bits 32 to 63, so cp866, bit 49, is 1 <<
    // 17 in the second. cp437 and cp850 are bits 63 and 62, hence 3 << 30; with those found, Latin
    // 1 is not filled in.
    const struct {
        const char *what;
        bitmap_font font;
        std::uint32_t range1, range2;
    } cases[] = {
        {"ASCII only: Latin 1 for want of any", with(U""), 1u << 0, 0},
        {"cp1252", with(code_page("cp1252")), 1u << 0, 0},
        {"cp1251", with(code_page("cp1251")), 1u << 2, 0},
        {"cp1251 but one: none, so Latin 1", with(most_of_1251), 1u << 0, 0},
        {"cp1254 and cp1252: Turkish and Latin 1", with(code_page("cp1254") + code_page("cp1252")), 1u << 0 | 1u << 4, 0},
        {"cp437 and cp850", with(code_page("cp437") + code_page("cp850")), 0, 3u << 30},
        {"cp866", with(code_page("cp866")), 0, 1u << 17},
        {"no ASCII", font_of(3, 4, 6, 2), 1u << 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const writer &write : {otb, ttf}) {
            interchange::notes notes;
            const bytes file = write(c.font, notes);
            const table_entry os2 = directory(file).at("OS/2");
            // The two code page fields are at bytes 78 and 82 of OS/2.
            EXPECT_EQ(be(file, os2.offset + 78, 4), c.range1);
            EXPECT_EQ(be(file, os2.offset + 82, 4), c.range2);
        }
    }

    // The 64-bit date is compared in two halves. 1904 to 1970 is 2,082,844,800 seconds;
    // 4,000,000,000 more makes 6,082,844,800, which is 1 * 2^32 + 1,787,877,504. A time before
    // 1904 is held at zero rather than wrapping.
    const struct {
        std::int64_t time;
        std::uint32_t high, low;
    } dates[] = {
        {0, 0, 2082844800u},                      // 1970
        {1700000000, 0, 3782844800u},             // 2023
        {4000000000, 1, 1787877504u},             // 2096, beyond 32 bits since 1904
        {-2082844800 - 10, 0, 0},                 // before 1904
    };
    for (const auto &d : dates) {
        SCOPED_TRACE(d.time);
        interchange::notes notes;
        const bytes file = interchange::write_ttf(font_of(2, 4, 6, 2), "in.fnt", notes, {d.time});
        const table_entry head = directory(file).at("head");
        // The created and modified dates, eight bytes each, both carry the given time.
        for (std::size_t at : {head.offset + 20, head.offset + 28}) {
            EXPECT_EQ(be(file, at, 4), d.high);
            EXPECT_EQ(be(file, at + 4, 4), d.low);
        }
    }
}
