// GEM fonts of every kind through BDF and back.
#include "bdf_format.h"
#include "file_system.h"
#include "fixtures.h"
#include "font_files.h"
#include "gdos_collection.h"
#include "gem_header_edit.h"
#include "gem_sections.h"
#include "psf_format.h"

#include <filesystem>
#include <functional>

using gem::byte_order;
using gem::hf;
using interchange::bitmap_font;

void write_seed(const std::string &name, const std::vector<std::uint8_t> &bytes)
{
    std::filesystem::create_directories(FUZZ_SEED_DIR);
    write_file(std::string(FUZZ_SEED_DIR) + "/" + name, bytes);
}

namespace {

// A monospaced font of codes first..last with a diagonal in every glyph and
// the code's low bits in its top row, so no two glyphs look alike.
font_builder patterned(std::uint16_t first, std::uint16_t last, std::uint16_t w, std::uint16_t h,
                       byte_order order = byte_order::motorola)
{
    auto b = font_builder::monospaced(first, last, w, h, order);
    b.set_name("Pattern");
    for (std::uint32_t c = first; c <= last; ++c) {
        for (std::uint32_t i = 0; i < std::min(w, h); ++i)
            b.set_pixel(static_cast<std::uint16_t>(c), i, i);
        for (std::uint32_t x = 0; x < w && x < 8; ++x)
            if ((c >> x) & 1)
                b.set_pixel(static_cast<std::uint16_t>(c), x, 0);
    }
    return b;
}

// A proportional font like real large ones: 71 rows, top 57, a `bottom`
// that disagrees with the cell, absent characters (the first and last
// included), an empty character, a stale next_font and hor_table, and name
// bytes after the NUL.
font_builder proportional()
{
    font_builder b;
    b.h[hf::font_id] = 0xFFFE;  // -2
    b.h[hf::point] = 36;
    b.set_name("Big  ");
    b.h.name[10] = 0x99;
    b.h[hf::first_ade] = 30;
    b.h[hf::last_ade] = 40;
    b.h[hf::top] = 57;
    b.h[hf::ascent] = 50;
    b.h[hf::half] = 30;
    b.h[hf::descent] = 12;
    b.h[hf::bottom] = 17;
    b.h[hf::max_char_width] = 20;
    b.h[hf::max_cell_width] = 21;
    b.h[hf::left_offset] = 3;
    b.h[hf::right_offset] = 4;
    b.h[hf::thicken] = 2;
    b.h[hf::ul_size] = 3;
    b.h[hf::lighten] = 0xAAAA;
    b.h[hf::skew] = 0x1111;
    b.h[hf::flags] = gem::FLAG_MOTOROLA | 0x0001 | 0x0100;
    b.h[hf::next_font] = 0x12345678;
    const std::uint16_t widths[] = {0, 5, 20, 0, 0, 7, 1, 13, 0, 9, 0};
    const bool absent[] = {true, false, false, false, true, false, false, false, true, false, true};
    std::uint16_t col = 0;
    for (int i = 0; i < 11; ++i) {
        b.offsets.push_back(absent[i] ? 0xFFFF : col);
        col = static_cast<std::uint16_t>(col + widths[i]);
    }
    b.offsets.push_back(col);
    b.h[hf::form_width] = (col + 15) / 16 * 2;
    b.h[hf::form_height] = 71;
    b.form.assign(std::size_t{b.h[hf::form_width]} * 71, 0);
    b.set_pixel(31, 0, 0);           // top-left of the first present character
    b.set_pixel(32, 19, 70);         // bottom-right of the widest
    b.set_pixel(32, 10, 57);         // on the baseline row
    b.set_pixel(36, 0, 35);
    b.set_pixel(39, 8, 58);          // just below the baseline
    // A stale hor_table that places no table (it lies behind off_table).
    b.auto_layout = false;
    b.h[hf::off_table] = 88;
    b.h[hf::dat_table] = 88 + 2 * 12;
    b.h[hf::hor_table] = 100;
    return b;
}

struct round_trip_case {
    const char *what;
    std::function<font_builder()> make;
};

}  // namespace

TEST(GemRoundTrip, UsualLayoutComesBackByteForByte)
{
    const round_trip_case cases[] = {
        {"8x16 Motorola", [] { return patterned(0, 255, 8, 16); }},
        {"8x16 Intel", [] { return patterned(0, 255, 8, 16, byte_order::intel); }},
        {"8x8 Intel", [] { return patterned(0, 255, 8, 8, byte_order::intel); }},
        {"6x6, characters across byte boundaries", [] { return patterned(0, 255, 6, 6); }},
        {"16x32", [] { return patterned(0, 255, 16, 32); }},
        {"128 characters from 32", [] { return patterned(32, 159, 8, 16); }},
        {"proportional with absent characters", proportional},
        {"proportional, Intel", [] {
             auto b = proportional();
             b.order = byte_order::intel;
             b.h[hf::flags] &= ~std::uint32_t{gem::FLAG_MOTOROLA};
             return b;
         }},
        {"one character", [] { return patterned(65, 65, 3, 5); }},
        {"horizontal offset table", [] { return offset_font(); }},
        {"horizontal offset table, Intel", [] { return offset_font(byte_order::intel); }},
        {"an accent that overprints the next letter: a negative advance", [] {
             auto b = offset_font();
             b.hor[5] = {4, 3};  // width 5, advance -2
             return b;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        font_builder b = c.make();
        const std::vector<std::uint8_t> original = b.bytes();
        ASSERT_TRUE(load_bytes(original).warnings.empty());
        interchange::notes notes;
        const std::string bdf = interchange::write_bdf(model_of_gem(original, &notes));
        EXPECT_TRUE(notes.empty());
        const bitmap_font back = interchange::read_bdf(bytes_of(bdf), "t.bdf");
        const auto written = interchange::to_gem(back, {b.order, std::nullopt}, "t.bdf", notes);
        EXPECT_TRUE(notes.empty()) << notes.front();
        EXPECT_EQ(written, original);
        if (written != original) {
            const load_result r = load_bytes(written);
            EXPECT_EQ(glyph_picture(r.font), glyph_picture(load_bytes(original).font));
        }
        write_seed(std::string("rt-") + std::to_string(&c - cases) + ".bdf", bytes_of(bdf));
    }
}

TEST(GemRoundTrip, BdfMetricsStandOnTheCellNotOnBottom)
{
    // top 57 of 71 rows: 58 rows above the baseline, 13 below, whatever
    // `bottom` (17) says.
    auto b = proportional();
    const std::string bdf = interchange::write_bdf(model_of_gem(b.bytes()));
    for (const char *line : {"FONT_ASCENT 58\n", "FONT_DESCENT 13\n", "CAP_HEIGHT 50\n", "X_HEIGHT 30\n",
                             "POINT_SIZE 360\n", "SPACING \"P\"\n", "FAMILY_NAME \"Big\"\n", "BBX 20 71 0 -13\n",
                             "DWIDTH 20 0\n", "ATARI_GEM_NEXT_FONT 305419896\n", "ATARI_GEM_BOTTOM 17\n",
                             "ATARI_GEM_FONT_ID 65534\n", "ATARI_GEM_HOR_TABLE 100\n"})
        EXPECT_NE(bdf.find(line), std::string::npos) << line << bdf.substr(0, 1500);
    // Characters 30, 34, 38 and 40 are absent from the GEM font, and 33 is
    // empty (width 0): 6 of 11 are written, and the empty one is listed.
    EXPECT_NE(bdf.find("CHARS 6\n"), std::string::npos);
    EXPECT_EQ(bdf.find("ENCODING 30\n"), std::string::npos);
    EXPECT_EQ(bdf.find("ENCODING 33\n"), std::string::npos);
    EXPECT_NE(bdf.find("ATARI_GEM_EMPTY \"33\"\n"), std::string::npos);
    EXPECT_EQ(bdf.find("SPACING \"C\""), std::string::npos);
    const std::string mono = interchange::write_bdf(model_of_gem(patterned(0, 255, 8, 16).bytes()));
    EXPECT_NE(mono.find("SPACING \"C\"\n"), std::string::npos);
    EXPECT_NE(mono.find("FONT_ASCENT 15\n"), std::string::npos);
}

TEST(GemRoundTrip, CompressedFontComesBackUncompressed)
{
    auto plain = patterned(0, 255, 8, 16);
    const std::vector<std::uint8_t> expected = plain.bytes();
    auto packed = plain;
    packed.form = compress_form(plain.form, plain.h[hf::form_width], plain.h[hf::form_height]);
    packed.h[hf::flags] |= gem::FLAG_COMPRESSED;
    const std::vector<std::uint8_t> compressed = packed.bytes();
    ASSERT_LT(compressed.size(), expected.size());
    interchange::notes notes;
    const std::string bdf = interchange::write_bdf(model_of_gem(compressed));
    const auto written = interchange::to_gem(interchange::read_bdf(bytes_of(bdf), "t.bdf"), {}, "t.bdf", notes);
    EXPECT_EQ(written, expected);
}

// Each entry's first byte moves the glyph left, its second the next one:
// a left bearing of minus the first, an advance of the width less both. The
// raw entries, the absent character's too, travel in properties.
TEST(GemRoundTrip, HorizontalOffsetsBecomeBearingsAndAdvances)
{
    interchange::notes notes;
    const std::string bdf = interchange::write_bdf(model_of_gem(offset_font().bytes(), &notes));
    EXPECT_TRUE(notes.empty()) << notes.front();
    for (const char *line : {"ENCODING 65\nSWIDTH 250 0\nDWIDTH 2 0\nBBX 3 8 -1 -1\n", "ENCODING 66\nSWIDTH 250 0\nDWIDTH 2 0\n",
                             "ENCODING 67\nSWIDTH 500 0\nDWIDTH 4 0\nBBX 4 8 1 -1\n",
                             "ENCODING 69\nSWIDTH 250 0\nDWIDTH 2 0\nBBX 2 8 0 -1\n",
                             "ENCODING 70\nSWIDTH 250 0\nDWIDTH 2 0\nBBX 5 8 -2 -1\n",
                             "ATARI_GEM_HOR_OFFSETS_65 \"010000FEFF01070700000201\"\n", "ATARI_GEM_HOR_TABLE 0\n"})
        EXPECT_NE(bdf.find(line), std::string::npos) << line << bdf;
    EXPECT_EQ(bdf.find("ENCODING 68\n"), std::string::npos);
}

// A table that FLAG_HOR_TABLE does not claim is not one: the glyphs stand
// in their cells, and the way back writes no table.
TEST(GemRoundTrip, UnclaimedHorizontalTableIsLeftOutWithANote)
{
    auto b = patterned(0, 15, 8, 8);
    b.hor.assign(16, {1, 1});
    interchange::notes notes;
    const bitmap_font model = model_of_gem(b.bytes(), &notes);
    ASSERT_EQ(notes, interchange::notes{"the horizontal offset table is left out: FLAG_HOR_TABLE is clear"});
    EXPECT_EQ(model.glyphs[3].x_off, 0);
    EXPECT_EQ(model.glyphs[3].advance, 8);
    const auto written =
        interchange::to_gem(interchange::read_bdf(bytes_of(interchange::write_bdf(model)), "t.bdf"), {}, "t.bdf", notes);
    const load_result r = load_bytes(written);
    ASSERT_EQ(r.rc, 0);
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    EXPECT_EQ(r.font.header[hf::hor_table], 0u);
    EXPECT_EQ(r.font.flags & gem::FLAG_HOR_TABLE, 0);
    EXPECT_EQ(glyph_picture(r.font), glyph_picture(load_bytes(b.bytes()).font));
}

// Offsets that a BDF editor changed or broke: the glyphs keep their places
// and the cells follow, a damaged property is ignored with a note.
TEST(GemRoundTrip, EditedHorizontalOffsetsMoveTheCells)
{
    const std::string bdf = interchange::write_bdf(model_of_gem(offset_font().bytes()));
    const std::string property = "ATARI_GEM_HOR_OFFSETS_65 \"010000FEFF01070700000201\"";
    const std::string ignored = " is no value for it and is ignored";
    const struct {
        const char *what;
        std::string value;
        interchange::notes notes;
        std::vector<gem::hor_offset> hor;  // written, none without a table
        std::vector<std::uint16_t> offsets;
    } cases[] = {
        {"A moves the next one left by 1 more", "010100FEFF01070700000201", {},
         {{1, 1}, {0, -2}, {-1, 1}, {7, 7}, {0, 0}, {2, 1}}, {0, 4, 4, 0xFFFF, 8, 10, 15}},
        // Without a table the cells are the advances: A and F lose their
        // first column (left of the pen), C and F their last (past it).
        {"not hex", "0100000ZFF01070700000201",
         {"ATARI_GEM_HOR_OFFSETS_65 \"0100000ZFF01070700000201\"" + ignored, "18 pixels outside the character cells clipped: code 65: 8 on the left; code 67: 1 on the right; code 70: 8 on the left, 1 on the right"},
         {}, {0, 2, 4, 0xFFFF, 8, 10, 12}},
        {"half an entry", "010000FE0",
         {"ATARI_GEM_HOR_OFFSETS_65 \"010000FE0\"" + ignored, "18 pixels outside the character cells clipped: code 65: 8 on the left; code 67: 1 on the right; code 70: 8 on the left, 1 on the right"}, {},
         {0, 2, 4, 0xFFFF, 8, 10, 12}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string edited = bdf;
        ASSERT_NE(edited.find(property), std::string::npos) << bdf;
        edited.replace(edited.find(property), property.size(), "ATARI_GEM_HOR_OFFSETS_65 \"" + c.value + "\"");
        interchange::notes notes;
        const bitmap_font model = interchange::read_bdf(bytes_of(edited), "t.bdf", notes);
        const load_result r = load_bytes(interchange::to_gem(model, {}, "t.bdf", notes));
        ASSERT_EQ(r.rc, 0);
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(r.font.hor_offsets, c.hor);
        EXPECT_EQ(r.font.offsets, c.offsets);
    }
}

namespace {

// The font compressed behind a PC-GEM extended header, as real PC-GEM fonts
// are: its tables from byte 152 and at byte 150 the word W that makes
// T + W - dat_table the compressed length (T the first table).
font_builder compressed_behind_extended_header(font_builder b)
{
    b.form = compress_form(b.form, b.h[hf::form_width], b.h[hf::form_height]);
    b.h[hf::flags] |= gem::FLAG_COMPRESSED;
    b.auto_layout = false;
    std::uint32_t at = gem::EXTENDED_HEADER_SIZE;
    b.h[hf::hor_table] = b.hor.empty() ? 0 : at;
    at += static_cast<std::uint32_t>(gem::HOR_ENTRY_SIZE * b.hor.size());
    b.h[hf::off_table] = at;
    b.h[hf::dat_table] = at + static_cast<std::uint32_t>(2 * b.offsets.size());
    return b;
}

std::vector<std::uint8_t> with_compressed_length(std::vector<std::uint8_t> bytes, const font_builder &b)
{
    const std::uint32_t t = b.hor.empty() ? b.h[hf::off_table] : b.h[hf::hor_table];
    gem::put_uint(bytes, gem::COMPRESSED_SIZE_WORD, 2,
                  static_cast<std::uint32_t>(b.form.size()) + b.h[hf::dat_table] - t, b.order);
    return bytes;
}

// The model of every section of a chained file, as export reads it.
bitmap_font model_of_chain(const std::vector<std::uint8_t> &file)
{
    const load_result r = load_bytes(file);
    EXPECT_EQ(r.rc, 0);
    interchange::notes notes;
    bitmap_font model = interchange::from_gem(r.font, "chain.fnt", notes);
    interchange::add_sections(model, interchange::further_sections(file, r.font, "chain.fnt", notes), "chain.fnt", notes);
    EXPECT_TRUE(notes.empty()) << notes.front();
    return model;
}

}  // namespace

// A PC-GEM font continued in a second section (codes 201 to 225) comes back
// with both sections, their own headers and tables, byte for byte; sections
// compressed behind extended headers and linked from byte 88 (as real PC-GEM
// fonts are) come back uncompressed with the same content.
TEST(GemRoundTrip, ChainedSectionsComeBackByteForByte)
{
    const auto second = [](byte_order order, std::uint16_t height = 8) {
        auto b = patterned(201, 225, 6, height, order);
        b.set_name("Second");
        b.h[hf::point] = 9;
        b.hor.assign(25, {0, 1});
        b.hor[3] = {-1, -2};
        b.h[hf::flags] |= gem::FLAG_HOR_TABLE;
        return b;
    };
    const struct {
        const char *what;
        std::vector<std::uint8_t> file;
        byte_order order;
    } cases[] = {
        {"Motorola", chained(patterned(0, 200, 6, 8), second(byte_order::motorola)), byte_order::motorola},
        {"Intel", chained(patterned(0, 200, 6, 8, byte_order::intel), second(byte_order::intel)), byte_order::intel},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(load_bytes(c.file).warnings.empty());
        const std::string bdf = interchange::write_bdf(model_of_chain(c.file));
        EXPECT_NE(bdf.find("ATARI_GEM_SECTION2_NAME \"5365636F6E64"), std::string::npos) << bdf.substr(0, 2000);
        interchange::notes notes;
        const auto written = interchange::to_gem(interchange::read_bdf(bytes_of(bdf), "t.bdf"), {c.order, {}}, "t.bdf", notes);
        EXPECT_TRUE(notes.empty()) << notes.front();
        EXPECT_EQ(written, c.file);
    }

    // Both sections compressed, the second's length word at byte 150 of its
    // own header, the link in the first's extended header. (Cells of 16
    // rows, most of them blank, so that the forms shrink.)
    const std::vector<std::uint8_t> plain_file =
        chained(patterned(0, 200, 6, 16), second(byte_order::motorola, 16));
    const font_builder head = compressed_behind_extended_header(patterned(0, 200, 6, 16));
    const font_builder tail = compressed_behind_extended_header(second(byte_order::motorola, 16));
    font_builder head_copy = head, tail_copy = tail;
    std::vector<std::uint8_t> compressed = with_compressed_length(head_copy.bytes(), head);
    const auto at = static_cast<std::uint32_t>(compressed.size());
    gem::put_uint(compressed, gem::NEXT_SECTION_LINK, 4, at, byte_order::motorola);
    const std::vector<std::uint8_t> more = with_compressed_length(tail_copy.bytes(), tail);
    ASSERT_TRUE(load_bytes(more).warnings.empty()) << load_bytes(more).warnings.front();
    compressed.insert(compressed.end(), more.begin(), more.end());
    ASSERT_EQ(load_bytes(compressed).rc, 0);
    ASSERT_TRUE(load_bytes(compressed).warnings.empty()) << load_bytes(compressed).warnings.front();
    interchange::notes notes;
    const std::string bdf = interchange::write_bdf(model_of_chain(compressed));
    EXPECT_NE(bdf.find("ENCODING 225\n"), std::string::npos);
    const auto written = interchange::to_gem(interchange::read_bdf(bytes_of(bdf), "t.bdf"), {}, "t.bdf", notes);
    EXPECT_TRUE(notes.empty()) << notes.front();
    EXPECT_EQ(glyph_picture(load_bytes(written).font), glyph_picture(load_bytes(plain_file).font));
    EXPECT_EQ(interchange::write_bdf(model_of_chain(written)), interchange::write_bdf(model_of_chain(plain_file)));
}

// A BDF whose codes of a further section are no range of codes gets one
// section, with a note; the values of that section stay as they were read.
TEST(GemRoundTrip, SectionWithoutCodesIsNotWritten)
{
    std::string bdf = interchange::write_bdf(
        model_of_chain(chained(patterned(0, 200, 6, 8), patterned(201, 225, 6, 8))));
    const std::string last = "ATARI_GEM_SECTION2_LAST_ADE 225\n";
    ASSERT_NE(bdf.find(last), std::string::npos) << bdf.substr(0, 2000);
    bdf.replace(bdf.find(last), last.size(), "ATARI_GEM_SECTION2_LAST_ADE 200\n");
    interchange::notes notes;
    const bitmap_font model = interchange::read_bdf(bytes_of(bdf), "t.bdf", notes);
    EXPECT_EQ(notes, interchange::notes{"ATARI_GEM_SECTION2_FIRST_ADE and _LAST_ADE give no codes; "
                                        "the section is not written"});
    EXPECT_NE(interchange::write_bdf(model).find("ATARI_GEM_SECTION2_LAST_ADE 200\n"), std::string::npos);
    const load_result r = load_bytes(interchange::to_gem(model, {}, "t.bdf", notes));
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.font.header[hf::next_font], 0u);
    EXPECT_EQ(r.font.info.last_ade, 225);
}

// A chain that leaves the file or comes back on itself ends with a note.
TEST(GemRoundTrip, BrokenChainsEndWithANote)
{
    const struct {
        const char *what;
        std::uint32_t link;
        const char *note;
    } cases[] = {
        {"outside", 100000, "the link to a further section, byte 100000, lies outside the file of "},
        {"back to itself", 0, "is linked a second time; the chain ends there"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> file = chained(patterned(0, 200, 6, 8), patterned(201, 225, 6, 8));
        const std::uint32_t second_at = gem::get_uint(file, 84, 4, byte_order::motorola);
        gem::put_uint(file, second_at + 84, 4, c.link ? c.link : second_at, byte_order::motorola);
        const load_result r = load_bytes(file);
        interchange::notes notes;
        const auto sections = interchange::further_sections(file, r.font, "chain.fnt", notes);
        EXPECT_EQ(sections.size(), 1u);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_NE(notes[0].find(c.note), std::string::npos) << notes[0];
    }
}

// Sections that each declare a form within the limit are refused together
// once they would take more than one operation may, before allocating. (A
// compressed form is expanded whole; an uncompressed one that lies past the
// end of the file takes only what the file holds.)
TEST(GemRoundTrip, SectionsShareOneMemoryBudget)
{
    const auto huge = [] {
        font_builder b;
        b.h[hf::first_ade] = 300;
        b.h[hf::last_ade] = 300;
        b.h[hf::max_cell_width] = 8;
        b.h[hf::flags] = gem::FLAG_MOTOROLA | gem::FLAG_COMPRESSED;
        b.offsets = {0, 8};
        b.h[hf::form_width] = 65534;
        b.h[hf::form_height] = static_cast<std::uint32_t>(gem::MAX_IMAGE_BYTES / 65536 * 3 / 10);
        b.form.assign(16, 0);  // a stream that sets no pixel
        return b;
    };
    std::vector<std::uint8_t> file = chained(patterned(0, 200, 6, 8), huge());
    const std::vector<std::uint8_t> third = huge().bytes();
    const std::uint32_t second_at = gem::get_uint(file, 84, 4, byte_order::motorola);
    gem::put_uint(file, second_at + 84, 4, static_cast<std::uint32_t>(file.size()), byte_order::motorola);
    file.insert(file.end(), third.begin(), third.end());
    const load_result r = load_bytes(file);
    ASSERT_EQ(r.rc, 0);
    interchange::notes notes;
    try {
        interchange::further_sections(file, r.font, "many.fnt", notes);
        ADD_FAILURE() << "no refusal";
    } catch (const interchange::font_error &error) {
        EXPECT_EQ(std::string(error.what()), "many.fnt: the sections up to the one at byte " +
                                                 std::to_string(second_at + third.size()) + " would take more than " +
                                                 std::to_string(gem::MAX_IMAGE_BYTES) + " bytes of memory");
    }
    // A header edit refuses such a file and leaves it as it was; a
    // collection names it as a font that cannot be loaded.
    const std::string why = "the sections up to the one at byte " + std::to_string(second_at + third.size()) +
                            " would take more than " + std::to_string(gem::MAX_IMAGE_BYTES) + " bytes of memory";
    std::vector<std::uint8_t> edited = file;
    std::string problem;
    interchange::header_edit edit;
    edit.font_id = 5;
    EXPECT_EQ(interchange::edit_headers(edited, r.font, edit, problem), 0u);
    EXPECT_EQ(problem, why);
    EXPECT_TRUE(edited == file);
    gem::temporary_directory dir("tessor-sections-");
    write_file(gem::utf8_from_path(dir.path() / "MANY.FNT"), file);
    interchange::collection c;
    ASSERT_EQ(interchange::read_folder(gem::utf8_from_path(dir.path()), [](const std::string &, int) { return ""; }, c), 0);
    ASSERT_EQ(c.files.size(), 1u);
    EXPECT_EQ(c.files[0].failure, why);
    EXPECT_TRUE(c.files[0].faces.empty());
}

// A form that reaches past the end of the file: a font whose last bytes are
// lost converts, its missing pixels blank; a header that declares far more
// than the file holds is refused before its glyphs are made.
TEST(GemRoundTrip, FormPastTheEndOfTheFile)
{
    const auto font = [](std::uint32_t rows, std::size_t form_bytes) {
        auto b = font_builder::monospaced(65, 65, 8, 1);
        b.h[hf::form_width] = 4000;
        b.h[hf::form_height] = rows;
        b.offsets = {0, 32000};
        b.form.assign(form_bytes, 0xFF);
        return b.bytes();
    };
    const std::uint64_t missing = 4000ull * 60000 - 100;
    const struct {
        const char *what;
        std::vector<std::uint8_t> file;
        std::string refusal;  // empty: converts
    } cases[] = {
        {"last bytes lost", font(10, 40000 - 3), ""},
        {"more missing than the file has, but little", font(200, 100), ""},
        {"most of a large form there", font(300, 1200000 - 1000), ""},
        {"a large form declared, hardly any there", font(60000, 100),
         "t.fnt: the form of 4000 x 60000 bytes reaches " + std::to_string(missing) +
             " bytes past the end of the file of " + std::to_string(88 + 4 + 100) + " bytes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const load_result r = load_bytes(c.file);
        ASSERT_EQ(r.rc, 0);
        interchange::notes notes;
        try {
            const bitmap_font model = interchange::from_gem(r.font, "t.fnt", notes);
            EXPECT_EQ(c.refusal, "");
            ASSERT_EQ(model.glyphs.size(), 1u);
            EXPECT_EQ(model.glyphs[0].height, r.font.header[hf::form_height]);
            EXPECT_TRUE(model.glyphs[0].pixel(0, 0));
            EXPECT_FALSE(model.glyphs[0].pixel(31999, model.glyphs[0].height - 1));  // lost
        } catch (const interchange::font_error &error) {
            EXPECT_EQ(error.what(), c.refusal);
        }
    }
}

// Each step of an operation takes what it makes from the one budget it is
// given and refuses, naming the budget, when that would take more.
TEST(GemRoundTrip, EveryStepTakesFromTheOperationsBudget)
{
    const std::vector<std::uint8_t> gem = patterned(0, 255, 8, 16).bytes();
    const bitmap_font model = model_of_gem(gem);
    const std::string bdf = "STARTFONT 2.1\nSTARTPROPERTIES 2\nFONT_ASCENT 1\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\n"
                            "STARTCHAR A\nENCODING 65\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\n81\nENDCHAR\nENDFONT\n";
    // PSF 2: one glyph of 8x1 that the Unicode table gives 300 characters.
    std::vector<std::uint8_t> psf{0x72, 0xB5, 0x4A, 0x86};
    for (std::uint32_t v : {0u, 32u, 1u, 1u, 1u, 1u, 8u})
        for (int i = 0; i < 4; ++i)
            psf.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    psf.push_back(0x81);
    psf.insert(psf.end(), 300, 'A');
    psf.push_back(0xFF);
    // A gzip stream whose first (stored) block holds 200 bytes.
    std::vector<std::uint8_t> gz{0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3, 0x01, 200, 0, 0x37, 0xFF};
    gz.resize(gz.size() + 200, 'x');
    const std::uint64_t image = 16 * 256;  // the loaded font's glyph image

    const struct {
        const char *what;
        std::uint64_t budget;
        std::function<void(gem::memory_budget &)> step;
        std::string refusal;
    } cases[] = {
        {"the model of a loaded font", image + 100,
         [&](gem::memory_budget &b) {
             gem::loaded_font font;
             ASSERT_EQ(gem::load_font(gem, "t.fnt", {}, font, &b), 0);
             interchange::notes notes;
             interchange::from_gem(font, "t.fnt", notes, &b);
         },
         "t.fnt: the characters' bitmaps would take more than " + std::to_string(image + 100) + " bytes"},
        {"BDF text", 100, [&](gem::memory_budget &b) { interchange::write_bdf(model, "t", &b); },
         "t: the BDF text would take more than 100 bytes"},
        {"GEM font", 100,
         [&](gem::memory_budget &b) {
             interchange::notes notes;
             interchange::to_gem(model, {byte_order::motorola, std::nullopt, &b}, "t", notes);
         },
         "t: the GEM font would take more than 100 bytes"},
        {"PSF file", 100,
         [&](gem::memory_budget &b) {
             interchange::notes notes;
             interchange::write_psf(model, "t", notes, &b);
         },
         "t: the PSF glyphs would take more than 100 bytes"},
        {"BDF glyphs", interchange::glyph_memory(8, 1) - 1,
         [&](gem::memory_budget &b) {
             interchange::notes notes;
             interchange::read_bdf(bytes_of(bdf), "t.bdf", notes, &b);
         },
         "t.bdf:11: the bitmaps take more than " + std::to_string(interchange::glyph_memory(8, 1) - 1) + " bytes"},
        {"PSF Unicode table", 1000, [&](gem::memory_budget &b) { interchange::read_psf(psf, "t.psf", &b); },
         "t.psf: the Unicode table's 300 characters would take more than 1000 bytes"},
        {"PSF glyphs of the Unicode table", 2000,
         [&](gem::memory_budget &b) { interchange::read_psf(psf, "t.psf", &b); },
         "t.psf: the Unicode table makes 300 glyphs of 1 bytes, more than the limit of 2000 bytes"},
        {"gzip content", 100,
         [&](gem::memory_budget &b) {
             interchange::notes notes;
             interchange::read_font(gz, "t.psf.gz", 0, notes, &b);
         },
         "t.psf.gz: decompresses to more than 100 bytes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        gem::memory_budget budget(c.budget);
        try {
            c.step(budget);
            ADD_FAILURE() << "no refusal";
        } catch (const interchange::font_error &error) {
            EXPECT_EQ(error.what(), c.refusal);
        }
    }
}

TEST(GemRoundTrip, TitleReplacesTheName)
{
    interchange::notes notes;
    const auto written = interchange::to_gem(model_of_gem(patterned(0, 255, 8, 8).bytes()),
                                             {byte_order::motorola, std::string("New title")}, "t", notes);
    const load_result r = load_bytes(written);
    EXPECT_STREQ(r.font.info.name, "New title");
    EXPECT_EQ(r.font.header.name[9], 0);
}

// A model that carries no GEM header values (as one read from a BDF or PSF
// font, or drawn by a rasteriser) gets offsets that match its skew mask: the
// mask's shifts over the cell, split at the baseline row as in the Atari's
// own fonts, so that italic text keeps its baseline under the pen.
TEST(GemRoundTrip, SkewOffsetsSplitAtTheBaseline)
{
    const struct {
        const char *what;
        std::uint16_t w, h, top;
        std::vector<interchange::property> carried;
        std::uint32_t left, right;
    } cases[] = {
        {"8x16, mask 0x5555 (the Atari's 8x16 font)", 8, 16, 13, {}, 1, 7},
        {"8x8, mask 0x5555 (d_kyr_09.fnt)", 8, 8, 6, {}, 1, 3},
        {"a shift on the bottom row goes left", 6, 6, 4, {{"ATARI_GEM_SKEW", "43690", false}}, 1, 2},
        {"the mask repeats every 16 rows", 8, 40, 29, {{"ATARI_GEM_SKEW", "32768", false}}, 1, 2},
        {"the baseline row's shift goes left", 8, 16, 13, {{"ATARI_GEM_SKEW", "8192", false}}, 1, 0},
        {"offsets the model carries stay",
         8,
         16,
         13,
         {{"ATARI_GEM_LEFT_OFFSET", "0", false}, {"ATARI_GEM_RIGHT_OFFSET", "3", false}},
         0,
         3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bitmap_font model = model_of_gem(sample_font(c.w, c.h, c.top).bytes());
        std::erase_if(model.properties, [](const interchange::property &p) { return p.name.rfind("ATARI_GEM_", 0) == 0; });
        model.properties.insert(model.properties.end(), c.carried.begin(), c.carried.end());
        interchange::notes notes;
        const load_result r = load_bytes(interchange::to_gem(model, {}, "t", notes));
        ASSERT_EQ(r.rc, 0);
        EXPECT_EQ(r.font.header[hf::top], c.top);
        EXPECT_EQ(r.font.header[hf::left_offset], c.left);
        EXPECT_EQ(r.font.header[hf::right_offset], c.right);
    }
}

// The point field holds the size the font was made at: a larger one is
// refused, not written as the field's limit.
TEST(GemRoundTrip, PointSizeBeyondTheFieldIsRefused)
{
    bitmap_font model = model_of_gem(sample_font(8, 16, 13).bytes());
    std::erase_if(model.properties, [](const interchange::property &p) { return p.name == "ATARI_GEM_POINT"; });
    interchange::notes notes;
    for (const std::int32_t tenths : {7670, 7674}) {
        model.point_size = tenths;
        EXPECT_EQ(load_bytes(interchange::to_gem(model, {}, "t", notes)).font.header[hf::point], 767u);
    }
    model.point_size = 18000;
    try {
        interchange::to_gem(model, {}, "t", notes);
        ADD_FAILURE() << "no refusal";
    } catch (const interchange::font_error &error) {
        EXPECT_STREQ(error.what(), "t: a font of 1800 points; the point size of a GEM font is at most 767");
    }
}
