/*
 * Runs the font loader on images made by font_builder, mostly in memory, and compares its return
 * code, its warning lines and the font it fills in. Tests start from a font that loads without
 * warnings and change one thing, in the builder before bytes() or in the finished image when the
 * builder would lay it out differently. Later tests go through an open file and through paths,
 * including named pipes, and the last one writes some of the fonts out as fuzz seeds.
 */
#include "fifo_feeder.h"
#include "file_system.h"
#include "font_builder.h"
#include "load_helper.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#ifndef _WIN32
#include <unistd.h>
#endif

using namespace gem;

namespace {

const char *order_name(byte_order o) { return o == byte_order::motorola ? "motorola" : "intel"; }

// A 256-character 8x8 font with a few pixels set.
font_builder sample_font(byte_order order = byte_order::motorola)
{
    // The image is 88 header bytes, 257 offsets of 2 bytes and 256 * 8 form bytes, 2650 in all.
    // The limits tested below are computed from that length.
    auto b = font_builder::monospaced(0, 255, 8, 8, order);
    b.set_name("Sample");
    b.set_pixel('A', 0, 0);
    b.set_pixel('A', 7, 7);
    b.set_pixel(255, 3, 4);
    return b;
}

std::string warning(const std::string &text, const std::string &path = "t.fnt")
{
    // Gives the complete line as the sink receives it, with program name, path and newline, so
    // that tests compare whole lines.
    return "glyphvue: warning: " + path + ": " + text + "\n";
}

}  // namespace

// L in the case names is the file length, 2650. Cases that move first_ade move last_ade with it,
// so there are still 256 characters and the offset table keeps its size.
TEST(GemLoader, HeaderChecksAtTheirLimits)
{
    struct Case {
        const char *what;
        std::function<void(font_builder &)> change;
        int rc;
    } cases[] = {
        {"valid", [](font_builder &) {}, 0},
        {"first_ade 8191", [](font_builder &b) { b.h[hf::first_ade] = 8191; b.h[hf::last_ade] = 8191 + 255; }, 0},
        {"first_ade 8192", [](font_builder &b) { b.h[hf::first_ade] = 8192; b.h[hf::last_ade] = 8192 + 255; }, EINVAL},
        {"point 767", [](font_builder &b) { b.h[hf::point] = 767; }, 0},
        {"point 768", [](font_builder &b) { b.h[hf::point] = 768; }, EINVAL},
        {"point -1 is 65535 unsigned", [](font_builder &b) { b.h[hf::point] = 0xFFFF; }, EINVAL},
        {"first above last", [](font_builder &b) { b.h[hf::first_ade] = 10; b.h[hf::last_ade] = 9; }, EINVAL},
        {"max_cell_width 0", [](font_builder &b) { b.h[hf::max_cell_width] = 0; }, EINVAL},
        {"max_cell_width 1", [](font_builder &b) { b.h[hf::max_cell_width] = 1; }, 0},
        {"hor_table L-1", [](font_builder &b) { b.auto_layout = false; b.h[hf::hor_table] = 2649; }, 0},
        {"hor_table L", [](font_builder &b) { b.auto_layout = false; b.h[hf::hor_table] = 2650; }, EINVAL},
        {"off_table 83", [](font_builder &b) { b.auto_layout = false; b.h[hf::off_table] = 83; }, EINVAL},
        {"offset table ends at L",
         [](font_builder &b) { b.auto_layout = false; b.h[hf::off_table] = 2650 - 514; }, 0},
        {"offset table ends past L",
         [](font_builder &b) { b.auto_layout = false; b.h[hf::off_table] = 2650 - 513; }, EINVAL},
        {"dat_table 83", [](font_builder &b) { b.auto_layout = false; b.h[hf::dat_table] = 83; }, EINVAL},
        {"dat_table 84", [](font_builder &b) { b.auto_layout = false; b.h[hf::dat_table] = 84; }, 0},
        {"dat_table L-1", [](font_builder &b) { b.auto_layout = false; b.h[hf::dat_table] = 2649; }, 0},
        {"dat_table L", [](font_builder &b) { b.auto_layout = false; b.h[hf::dat_table] = 2650; }, EINVAL},
    };
    for (auto order : {byte_order::motorola, byte_order::intel}) {
        for (const Case &c : cases) {
            auto b = sample_font(order);
            // These are the positions auto_layout would choose. Cases that turn it off replace one
            // of them and need the other to stay valid.
            b.h[hf::off_table] = 88;
            b.h[hf::dat_table] = 602;
            c.change(b);
            auto bytes = b.bytes();
            // A moved dat_table changes the length, for example 84 + 2048 = 2132, so the image is
            // padded or cut back to L for the limits to mean the same in each case.
            if (!b.auto_layout)
                bytes.resize(2650, 0);
            ASSERT_EQ(bytes.size(), 2650u) << c.what;
            EXPECT_EQ(load_bytes(bytes).rc, c.rc) << c.what << " " << order_name(order);
        }
    }
}

TEST(GemLoader, LastAdeLimits)
{
    // 57,280 characters one pixel wide from 8000 to 65279.
    auto b = font_builder::monospaced(8000, 65279, 1, 1);
    auto bytes = b.bytes();
    auto ok = load_bytes(bytes);
    ASSERT_EQ(ok.rc, 0);
    EXPECT_EQ(ok.font.info.last_ade, 65279);
    // Changed in the finished image, one past the highest code accepted. The offset table would
    // then have 57,282 entries, which still end inside the file because 7160 form bytes follow, so
    // the refusal comes from the code range and not from the table.
    gem::put_uint(bytes, desc(hf::last_ade).offset, 2, 65280, byte_order::motorola);
    EXPECT_EQ(load_bytes(bytes).rc, EINVAL);
}

TEST(GemLoader, LastAde256CountsAs255)
{
    auto b = sample_font();
    // The offset table still has the 257 entries of codes 0 to 255, and just the header claims one
    // code more. Taken literally, the extra entry would be read from the form.
    b.h[hf::last_ade] = 256;
    auto r = load_bytes(b.bytes());
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.font.info.last_ade, 255);
    EXPECT_EQ(r.font.info.chars.size(), 256u);
    EXPECT_EQ(r.font.offsets.size(), 257u);
    EXPECT_TRUE(r.warnings.empty());
}

TEST(GemLoader, ShortFiles)
{
    auto bytes = sample_font().bytes();
    // One byte less than the lowest table position the loader accepts, 84. The file is refused
    // without a warning.
    bytes.resize(83);
    auto r = load_bytes(bytes);
    EXPECT_EQ(r.rc, EINVAL);
    EXPECT_TRUE(r.warnings.empty());

    // The smallest font: one character whose offset table overlaps the
    // header's last field (off_table 84), one form byte at 88.
    auto tiny = font_builder::monospaced(0, 0, 8, 1);
    // With the layout fixed by hand, the offsets 0 and 8 are written over bytes 84 to 87, and the
    // image ends after the form byte at 88.
    tiny.auto_layout = false;
    tiny.h[hf::off_table] = 84;
    tiny.h[hf::dat_table] = 88;
    // 0x81 sets columns 0 and 7. form_width is still 2, so the second byte of the row is not in
    // the file and the font loads all the same.
    tiny.form = {0x81};
    auto t = load_bytes(tiny.bytes());
    ASSERT_EQ(t.rc, 0);
    EXPECT_EQ(t.font.offsets, (std::vector<std::uint16_t>{0, 8}));
    EXPECT_TRUE(t.font.pixel(0, 0));
    EXPECT_TRUE(t.font.pixel(7, 0));
    EXPECT_FALSE(t.font.pixel(1, 0));
}

TEST(GemLoader, BothByteOrdersGiveTheSameFont)
{
    auto m = load_bytes(sample_font(byte_order::motorola).bytes());
    auto i = load_bytes(sample_font(byte_order::intel).bytes());
    ASSERT_EQ(m.rc, 0);
    ASSERT_EQ(i.rc, 0);
    EXPECT_TRUE(m.warnings.empty());
    EXPECT_TRUE(i.warnings.empty());
    EXPECT_EQ(m.font.order, byte_order::motorola);
    EXPECT_EQ(i.font.order, byte_order::intel);
    EXPECT_EQ(m.font.offsets, i.font.offsets);
    EXPECT_EQ(m.font.glyph_bitmap, i.font.glyph_bitmap);
    EXPECT_STREQ(i.font.info.name, "Sample");
    // pixel() counts columns across the whole form, so at 8 pixels a code 'A' starts at column 65
    // * 8 = 520.
    EXPECT_TRUE(i.font.pixel('A' * 8, 0));
    EXPECT_TRUE(i.font.pixel('A' * 8 + 7, 7));
    EXPECT_TRUE(i.font.pixel(255 * 8 + 3, 4));
}

TEST(GemLoader, WrongEndianFlagIsWarnedAndRepaired)
{
    for (auto order : {byte_order::motorola, byte_order::intel}) {
        auto good = sample_font(order);
        auto bad = sample_font(order);
        // Flipping the bit makes the flag wrong in either order while the numbers stay as they
        // were. The loader has to go by the numbers, and the loaded flags must equal those of the
        // correct font.
        bad.h[hf::flags] ^= gem::FLAG_MOTOROLA;
        auto g = load_bytes(good.bytes());
        auto r = load_bytes(bad.bytes());
        ASSERT_EQ(r.rc, 0) << order_name(order);
        EXPECT_EQ(r.warnings, std::vector<std::string>{warning("wrong endian flag in header")});
        EXPECT_EQ(r.font.flags, g.font.flags);
        EXPECT_EQ(r.font.glyph_bitmap, g.font.glyph_bitmap);
    }
}

TEST(GemLoader, WarningsCarryTheirNumbers)
{
    const std::string long_path = std::string(992, 'd') + "/long.fnt";
    // The final offset is compared with form_width after rounding up to 16-bit words: 2040 columns
    // need 128 words, 256 bytes, and match, while 2056 need 129 words, 258 bytes, and do not. A
    // horizontal table takes 2 bytes a character, so 255 entries are one short for 256 characters
    // and count as no table.
    struct Case {
        const char *what;
        std::function<void(font_builder &)> change;
        std::vector<std::string> warnings;
        std::string path = "t.fnt";
    } cases[] = {
        {"consistent font", [](font_builder &) {}, {}},
        {"gap of 8", [](font_builder &b) { b.gap = 8; }, {warning("gap of 8 bytes before data")}},
        {"final entry 2040 rounds to 256", [](font_builder &b) { b.offsets.back() = 2040; }, {}},
        {"final entry 2056", [](font_builder &b) { b.offsets.back() = 2056; },
         {warning("offset of last character 2056 does not match form_width 256")}},
        {"truncated form", [](font_builder &b) { b.form.pop_back(); }, {warning("file may be truncated")}},
        {"horizontal table without flag", [](font_builder &b) { b.hor.assign(256, {}); },
         {warning("offset table present but flag not set")}},
        {"horizontal table too short",
         [](font_builder &b) { b.hor.assign(255, {}); b.h[hf::flags] |= gem::FLAG_HOR_TABLE; },
         {warning("flag for horizontal table set, but there is none")}},
        {"horizontal table with flag", [](font_builder &b) { b.hor.assign(256, {0, 1}); b.h[hf::flags] |= gem::FLAG_HOR_TABLE; },
         {}},
        {"two warnings about a path of 1000 bytes, each one whole line",
         [](font_builder &b) { b.gap = 8; b.offsets.back() = 2064; },
         {warning("gap of 8 bytes before data", long_path),
          warning("offset of last character 2064 does not match form_width 256", long_path)},
         long_path},
    };
    for (const Case &c : cases) {
        auto b = sample_font(byte_order::intel);
        c.change(b);
        auto r = load_bytes(b.bytes(), c.path);
        // Each of these faults is only reported; the font still loads.
        ASSERT_EQ(r.rc, 0) << c.what;
        EXPECT_EQ(r.warnings, c.warnings) << c.what;
    }
}

TEST(GemLoader, MissingHorizontalTableClearsTheFlag)
{
    auto b = sample_font();
    // hor stays empty, so hor_table is written as 0 and the flag in the file is untrue. The loaded
    // font must not repeat it.
    b.h[hf::flags] |= gem::FLAG_HOR_TABLE;
    auto r = load_bytes(b.bytes());
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.font.flags & gem::FLAG_HOR_TABLE, 0);
}

// The horizontal offset table holds two signed bytes per character in
// file order, in either byte order: the pixels the glyph is moved left and
// the pixels the next one is. They place the character (place_of).
TEST(GemLoader, HorizontalTableIsBytePairsInEitherOrder)
{
    // The shift is minus the first byte, and the advance is the width less both bytes, read as
    // signed. For {2, 0} and width 14 that is -2 and 12; for {0xFF, 0xFE}, which are -1 and -2,
    // and width 5 it is 1 and 5 + 1 + 2 = 8. The advance may be negative.
    const struct {
        const char *what;
        std::uint8_t bytes[2];
        std::uint16_t width;
        char_place place;
    } cases[] = {
        {"none", {0, 0}, 13, {0, 13}},
        {"next one left by 1, as a real font's slash", {0, 1}, 13, {0, 12}},
        {"glyph left by 2, as a real font's j", {2, 0}, 14, {-2, 12}},
        {"negative bytes move right", {0xFF, 0xFE}, 5, {1, 8}},
        {"more than the width: the pen goes back", {4, 3}, 5, {-4, -2}},
    };
    for (const auto order : {byte_order::motorola, byte_order::intel}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + order_name(order));
            font_builder b;
            b.order = order;
            b.h[hf::first_ade] = 65;
            b.h[hf::last_ade] = 66;
            b.h[hf::max_cell_width] = c.width;
            b.h[hf::form_height] = 1;
            b.h[hf::flags] = FLAG_HOR_TABLE | (order == byte_order::motorola ? FLAG_MOTOROLA : 0);
            // The second character starts and ends at the same column and has a zero entry, so its
            // advance must be 0.
            b.offsets = {0, c.width, c.width};  // 66 of width 0
            b.hor = {{static_cast<std::int8_t>(c.bytes[0]), static_cast<std::int8_t>(c.bytes[1])}, {}};
            b.h[hf::form_width] = (c.width + 15u) / 16 * 2;
            b.form.assign(b.h[hf::form_width], 0);
            const std::vector<std::uint8_t> file = b.bytes();
            // The table directly follows the 88-byte header. Checking the raw bytes shows that the
            // pair is not swapped in either order, as a 16-bit number would be.
            EXPECT_EQ(file[88], c.bytes[0]);
            EXPECT_EQ(file[89], c.bytes[1]);
            const load_result r = load_bytes(file);
            ASSERT_EQ(r.rc, 0);
            EXPECT_TRUE(r.warnings.empty());
            const char_place p = place_of(r.font, 0);
            EXPECT_EQ(p.shift, c.place.shift);
            EXPECT_EQ(p.advance, c.place.advance);
            EXPECT_EQ(place_of(r.font, 1).advance, 0);
        }
    }
}

TEST(GemLoader, TruncatedFormReadsMissingBytesAsZero)
{
    auto b = sample_font();
    b.set_pixel(255, 7, 7);  // last byte of the form
    b.set_pixel(254, 0, 7);
    auto bytes = b.bytes();
    // The byte removed holds columns 2040 to 2047 of row 7, which belong to code 255. The pixel of
    // code 254 is in the byte before it and must survive.
    bytes.pop_back();
    auto r = load_bytes(bytes);
    ASSERT_EQ(r.rc, 0);
    EXPECT_TRUE(r.font.pixel(254 * 8, 7));
    EXPECT_FALSE(r.font.pixel(255 * 8 + 7, 7));
    EXPECT_EQ(r.font.form_missing, 1u);
}

// A header that declares a large form the file does not hold loads with the
// warning, but its image holds only the rows the file has: the header alone
// allocates nothing of that size.
TEST(GemLoader, FormPastTheEndOfTheFileTakesNoMemory)
{
    auto b = font_builder::monospaced(0, 1, 8, 1);
    b.h[hf::form_width] = 4000;
    b.h[hf::form_height] = 60000;
    // The last offset, 32000 columns, is exactly 4000 bytes, so it matches form_width and
    // truncation is the only warning.
    b.offsets = {0, 16000, 32000};
    b.form.assign(6000, 0xFF);  // one and a half rows
    auto r = load_bytes(b.bytes());
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.warnings, std::vector<std::string>{warning("file may be truncated")});
    // The second row is in the file only in part but is kept whole, so 6000 bytes of form give an
    // image of two rows.
    EXPECT_EQ(r.font.glyph_bitmap.size(), 2u * 4000);
    EXPECT_EQ(r.font.form_missing, 4000u * 60000 - 6000);
    EXPECT_TRUE(r.font.pixel(0, 1));
    // Column 16000 of row 1 is byte 4000 + 2000 = 6000 of the form, the first one missing. Rows
    // without storage, such as 59999, read as clear too.
    EXPECT_FALSE(r.font.pixel(2000 * 8, 1));  // past the end of the file
    EXPECT_FALSE(r.font.pixel(0, 59999));
    // Three rows of budget pay for the two rows kept and leave one. The declared size of
    // 240,000,000 bytes would not fit.
    memory_budget budget(3 * 4000);
    EXPECT_EQ(load_font(b.bytes(), "x.fnt", {}, r.font, &budget), 0);
    EXPECT_EQ(budget.left(), 4000u);
}

TEST(GemLoader, NameTrimming)
{
    // Spaces are trimmed at both ends but a tab is kept, and a zero byte ends the name. The length
    // 5 is passed because the string would otherwise stop at that zero itself.
    struct Case {
        std::string field;
        const char *name;
    } cases[] = {
        {"  ABC  ", "ABC"},
        {std::string(32, 'N'), "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
        {std::string(32, ' '), ""},
        {"\tTab ", "\tTab"},
        {std::string("AB\0CD", 5), "AB"},
        {"", ""},
    };
    for (const Case &c : cases) {
        auto b = sample_font();
        b.set_name(c.field);
        auto r = load_bytes(b.bytes());
        ASSERT_EQ(r.rc, 0);
        EXPECT_STREQ(r.font.info.name, c.name) << "[" << c.field << "]";
    }
}

TEST(GemLoader, FontInfoFromTheHeader)
{
    // font_id is read as signed, so 0xFFFE is -2, but ascent as unsigned. height comes from top
    // and cellheight from form_height, which leaves each box 6 rows above the baseline and 8 - 6 =
    // 2 below.
    auto b = sample_font(byte_order::intel);
    b.h[hf::font_id] = 0xFFFE;
    b.h[hf::point] = 9;
    b.h[hf::top] = 6;
    b.h[hf::ascent] = 0xFFFF;  // unsigned field
    b.h[hf::max_char_width] = 7;
    auto r = load_bytes(b.bytes());
    ASSERT_EQ(r.rc, 0);
    const FontInfo &fi = r.font.info;
    EXPECT_EQ(fi.font_id, -2);
    EXPECT_EQ(fi.point, 9);
    EXPECT_EQ(fi.height, 6);
    EXPECT_EQ(fi.top, 6);
    EXPECT_EQ(fi.ascent, 65535);
    EXPECT_EQ(fi.width, 7);
    EXPECT_EQ(fi.cellwidth, 8);
    EXPECT_EQ(fi.cellheight, 8);
    EXPECT_EQ(fi.monospaced, 1);
    EXPECT_EQ(r.font.glyph_stride, 256);
    const CharBox &box = fi.chars['A'];
    EXPECT_EQ(box.x_min, 0);
    EXPECT_EQ(box.x_max, 7);
    EXPECT_EQ(box.width, 8);
    EXPECT_EQ(box.above, 6);
    EXPECT_EQ(box.below, 2);
}

TEST(GemLoader, GlyphStrideRoundsUpToFourBytes)
{
    // The file's rows are form_width bytes long, the image's are padded to a multiple of four: 5
    // becomes 8. None of these widths is the 2 bytes that one 8-pixel character needs, yet each
    // font loads.
    for (auto [form_width, stride] : {std::pair{1, 4}, {4, 4}, {5, 8}, {192, 192}, {256, 256}}) {
        auto b = font_builder::monospaced(0, 0, 8, 2);
        b.h[hf::form_width] = static_cast<std::uint32_t>(form_width);
        b.form.assign(static_cast<std::size_t>(form_width) * 2, 0);
        auto r = load_bytes(b.bytes());
        ASSERT_EQ(r.rc, 0);
        EXPECT_EQ(r.font.glyph_stride, stride) << form_width;
        EXPECT_EQ(r.font.glyph_bitmap.size(), static_cast<std::size_t>(stride) * 2);
    }
}

TEST(GemLoader, AbsentAndZeroWidthCharacters)
{
    // Characters 0..3, 4 pixels wide: 1 is absent, 2 has width 0, 3's end
    // is absent too so it ends at the final entry.
    auto b = font_builder::monospaced(0, 3, 4, 1);
    // Code 0 skips the 0xFFFF of code 1 and ends at 8. Code 2 runs from 8 to 8: it is present but
    // empty. Code 3 starts at 8 and finds no end after it, so it counts as absent, and above tells
    // the two apart.
    b.offsets = {0, 0xFFFF, 8, 8, 0xFFFF};
    b.form = {0xFF, 0xFF};
    auto r = load_bytes(b.bytes());
    ASSERT_EQ(r.rc, 0);
    const auto &c = r.font.info.chars;
    EXPECT_EQ(c[0].width, 8);  // ends at the next entry that is not 0xFFFF
    EXPECT_EQ(c[1].width, 0);
    EXPECT_EQ(c[1].x_max, 0);
    EXPECT_EQ(c[1].above, 0);
    EXPECT_EQ(c[2].width, 0);
    EXPECT_EQ(c[2].above, 1);  // present: above = top
    EXPECT_EQ(c[3].width, 0);
    EXPECT_EQ(c[3].above, 0);          // no end entry: absent
    EXPECT_EQ(r.font.glyph_bitmap[0], 0xFF);
    EXPECT_EQ(r.font.glyph_bitmap[1], 0x00);  // columns 8.. belong to no character
}

TEST(GemLoader, CharacterPastTheFormIsClippedToItsRow)
{
    auto b = font_builder::monospaced(0, 1, 8, 2);
    // A row has just 16 columns, so character 1 may take columns 12 to 15 and must not run on into
    // the next row. Its width, 59988, does not fit the signed 16-bit field and is stored as -5548.
    b.offsets = {0, 12, 60000};  // character 1 claims columns 12..59999
    b.h[hf::form_width] = 2;
    b.form = {0xFF, 0xFF, 0x0F, 0xF0};
    auto r = load_bytes(b.bytes());
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.font.info.chars[1].width, static_cast<std::int16_t>(59988));
    EXPECT_EQ(r.font.glyph_bitmap[0], 0xFF);
    EXPECT_EQ(r.font.glyph_bitmap[1], 0xFF);
    EXPECT_EQ(r.font.glyph_bitmap[2], 0x00);  // stride padding stays clear
    // Rows are 4 bytes apart in the image, so the second one starts at index 4.
    EXPECT_EQ(r.font.glyph_bitmap[4], 0x0F);
    EXPECT_EQ(r.font.glyph_bitmap[5], 0xF0);
}

TEST(GemLoader, HugeFormIsRefusedBeforeAllocating)
{
    auto b = font_builder::monospaced(0, 0, 8, 1);
    // 65535 * 65535 is over 4 GB, claimed by a file with 8 form bytes. Unlike the large form
    // above, which loads in part, this one is refused outright.
    b.h[hf::form_width] = 65535;
    b.h[hf::form_height] = 65535;
    b.form.assign(8, 0);
    auto r = load_bytes(b.bytes());
    EXPECT_EQ(r.rc, ENOMEM);
    // The same claim in a compressed font.
    b.h[hf::flags] |= gem::FLAG_COMPRESSED;
    EXPECT_EQ(load_bytes(b.bytes()).rc, ENOMEM);
}

TEST(GemLoader, CompressedFontsInBothOrders)
{
    for (auto order : {byte_order::motorola, byte_order::intel}) {
        auto plain = sample_font(order);
        auto packed = sample_font(order);
        packed.h[hf::flags] |= gem::FLAG_COMPRESSED;
        // compress_form takes no byte order: its 16-bit words are stored low byte first in
        // Motorola fonts too, so the same stream has to decode in both.
        packed.form = compress_form(plain.form, 256, 8);
        auto p = load_bytes(plain.bytes());
        auto c = load_bytes(packed.bytes());
        ASSERT_EQ(c.rc, 0) << order_name(order);
        EXPECT_TRUE(c.warnings.empty());
        EXPECT_EQ(c.font.glyph_bitmap, p.font.glyph_bitmap);
    }
}

TEST(GemLoader, CompressedLengthFromTheWordAtByte150)
{
    // Offset table at 160, so the word at byte 150 counts: S = 160 + W - dat.
    auto plain = sample_font();
    auto b = sample_font();
    b.auto_layout = false;
    // Moving the offset table to 160 leaves bytes 88 to 159 zero, so the word at 150 can be set
    // without damaging a table.
    b.h[hf::off_table] = 160;
    b.h[hf::dat_table] = 160 + 514;
    b.h[hf::flags] |= gem::FLAG_COMPRESSED;
    b.form = compress_form(plain.form, 256, 8);
    const auto stream_size = b.form.size();
    {
        auto bytes = b.bytes();
        // The form starts at 160 + 514 = 674, so S = 160 + W - 674 and W must be 514 plus the
        // stream's length.
        gem::put_uint(bytes, 150, 2, static_cast<std::uint32_t>(514 + stream_size), byte_order::motorola);
        auto r = load_bytes(bytes);
        ASSERT_EQ(r.rc, 0);
        EXPECT_EQ(r.font.glyph_bitmap, load_bytes(plain.bytes()).font.glyph_bitmap);
    }
    {
        // A claimed length past the uncompressed size is rejected, after the
        // offset-table warnings.
        b.offsets.back() = 2056;
        auto bytes = b.bytes();
        // Gives S = 3000, more than the 256 * 8 = 2048 bytes of the decoded form. The load fails,
        // but both warnings are still delivered.
        gem::put_uint(bytes, 150, 2, 514 + 3000, byte_order::motorola);
        auto r = load_bytes(bytes);
        EXPECT_EQ(r.rc, EINVAL);
        EXPECT_EQ(r.warnings, (std::vector<std::string>{
                                  warning("compressed size 3000 > uncompressed size 2048"),
                                  warning("offset of last character 2056 does not match form_width 256"),
                              }));
    }
    {
        // A length that fits the form but reaches past the file: only the
        // bytes in the file are decoded.
        auto bytes = b.bytes();
        // S = 2000 is below 2048 and passes the size check, although the file ends long before
        // that. Cutting four more bytes takes the end of the stream away as well.
        gem::put_uint(bytes, 150, 2, static_cast<std::uint32_t>(514 + 2000), byte_order::motorola);
        bytes.resize(bytes.size() - 4);
        auto r = load_bytes(bytes);
        EXPECT_EQ(r.rc, 0);
    }
}

TEST(GemLoader, FileWrapperReadsAndReportsWarnings)
{
    const auto path = std::filesystem::temp_directory_path() / "gemfont_wrapper_test.fnt";
    auto b = sample_font();
    // Causes exactly one warning, so that the sink has a line to receive.
    b.gap = 2;
    write_file(path.string(), b.bytes());
    std::FILE *f = open_file(utf8_from_path(path), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<std::string> seen;
    // The line must carry the sink's program name and the label given to the loader, not the path
    // of the temporary file.
    warning_sink sink{"tessor-cli", [&](const std::string &line) { seen.push_back(line); }};
    loaded_font font;
    EXPECT_EQ(load_font_file(f, "x.fnt", sink, font), 0);
    // The loader leaves the stream open; closing it is up to the caller.
    std::fclose(f);
    std::filesystem::remove(path);
    EXPECT_EQ(seen, std::vector<std::string>{"tessor-cli: warning: x.fnt: gap of 2 bytes before data\n"});
    EXPECT_STREQ(font.info.name, "Sample");
}

#ifndef _WIN32
// Opening by path: a directory and anything larger than the image limit are
// refused before memory grows past the limit, whatever kind of file it is;
// a pipe that ends in time loads like a file.
TEST(GemLoader, PathLoadRefusesDirectoriesAndFilesPastTheLimit)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build starts no threads, which feed the named pipes here";
#endif
    // The process id in the name keeps test runs at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("gemfont_path_test." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string at_limit = (dir / "at_limit.fnt").string();
    const std::string past_limit = (dir / "past_limit.fnt").string();
    write_file(at_limit, {});
    std::filesystem::resize_file(at_limit, MAX_IMAGE_BYTES);  // sparse: cheap to make, read in full
    write_file(past_limit, {});
    std::filesystem::resize_file(past_limit, MAX_IMAGE_BYTES + 1);
    const std::vector<std::uint8_t> font = sample_font().bytes();
    fifo_feeder long_pipe((dir / "long.pipe").string(), font, 4 * MAX_IMAGE_BYTES);
    fifo_feeder font_pipe((dir / "font.pipe").string(), font, font.size());

    struct row {
        std::string path;
        int rc;
    };
    // A file of exactly the limit is read and then fails as a font, one byte more is refused for
    // its size. /dev/zero and the pipes have no length to ask for beforehand, so there the limit
    // has to be applied to the bytes as they are read.
    const row cases[] = {
        {dir.string(), EISDIR},
        {(dir / "missing.fnt").string(), ENOENT},
        {at_limit, EINVAL},  // read whole; zeros are no font
        {past_limit, EFBIG},
        {"/dev/zero", EFBIG},
        {long_pipe.path(), EFBIG},
        {font_pipe.path(), 0},
    };
    for (const row &c : cases) {
        loaded_font loaded;
        EXPECT_EQ(load_font_path(c.path, {}, loaded), c.rc) << c.path;
    }
    // The reader stopped just past the limit (one read and the pipe's buffer).
    EXPECT_LT(long_pipe.written(), MAX_IMAGE_BYTES + (1 << 20));
    std::filesystem::remove_all(dir);
}
#endif

// Writes the fixture fonts out as seeds for the loader's fuzz target.
TEST(GemLoader, WritesFuzzSeeds)
{
    std::filesystem::create_directories(FUZZ_SEED_DIR);
    // Numbers the files by byte order: 0 is Motorola, 1 is Intel.
    int i = 0;
    for (auto order : {byte_order::motorola, byte_order::intel}) {
        auto plain = sample_font(order);
        write_file(std::string(FUZZ_SEED_DIR) + "/plain" + std::to_string(i) + ".fnt", plain.bytes());
        auto packed = sample_font(order);
        packed.h[hf::flags] |= gem::FLAG_COMPRESSED;
        packed.form = compress_form(plain.form, 256, 8);
        write_file(std::string(FUZZ_SEED_DIR) + "/packed" + std::to_string(i) + ".fnt", packed.bytes());
        auto small = font_builder::monospaced(32, 40, 6, 6, order);
        // Codes 32 to 40 are nine characters, so the table needs nine pairs. This seed is the one
        // with a horizontal table.
        small.hor.assign(9, {0, 2});
        small.h[hf::flags] |= gem::FLAG_HOR_TABLE;
        small.set_pixel(33, 1, 1);
        write_file(std::string(FUZZ_SEED_DIR) + "/small" + std::to_string(i) + ".fnt", small.bytes());
        ++i;
    }
    // packed1 comes from the second pass, so finding it shows that the loop reached the Intel
    // fonts. A failed write would already have thrown in write_file.
    EXPECT_TRUE(std::filesystem::exists(std::string(FUZZ_SEED_DIR) + "/packed1.fnt"));
}
