// The BDF reader on malformed input, and fonts drawn elsewhere (without the
// ATARI_GEM_ properties) into GEM fonts.
#include "bdf_format.h"
#include "fixtures.h"
#include "font_files.h"

using gem::hf;
using interchange::font_error;

namespace {

// A font header, then `chars` as given, then ENDFONT.
std::string bdf(const std::string &chars, const std::string &props = "FONT_ASCENT 6\nFONT_DESCENT 2\n",
                int char_count = 1)
{
    // STARTPROPERTIES must announce the number of property lines, so the newlines in `props` are
    // counted; each property therefore has to end in one. The ++at in the loop steps past the
    // newline just found, or find would return it forever.
    int n = 0;
    for (std::size_t at = 0; (at = props.find('\n', at)) != std::string::npos; ++at)
        ++n;
    return "STARTFONT 2.1\nFONT -x-y\nSIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 -2\nSTARTPROPERTIES " + std::to_string(n) +
           "\n" + props + "ENDPROPERTIES\nCHARS " + std::to_string(char_count) + "\n" + chars + "ENDFONT\n";
}

const std::string letter = "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 2 0 0\nBITMAP\n81\n7E\nENDCHAR\n";

// Goes through read_font, which picks the format from the bytes, so texts without STARTFONT and
// the PSF case reach their messages too. Exceptions other than font_error are not caught and fail
// the test.
std::string read_error(const std::string &text)
{
    try {
        interchange::read_font(bytes_of(text), "in.bdf");
    } catch (const font_error &e) {
        return e.what();
    }
    // No error message reads like this, so malformed input that is accepted shows up as a plain
    // mismatch in the comparison.
    return "(read)";
}

}  // namespace

TEST(BdfReader, MalformedInputNamesLineAndFault)
{
    const struct {
        const char *what;
        std::string text;
        // Compared in full, so any change of wording in the reader has to be repeated here. The
        // PSF text is built with an explicit length of 4, because its zero byte would otherwise
        // end the string early; 4 + 100 bytes give the 104 of its message.
        std::string message;
    } cases[] = {
        {"empty file", "", "in.bdf: not a font of a format that import reads (BDF, PSF, Windows .FNT or .FON, "
                           "TrueType, OpenType, WOFF or PCF)"},
        {"no STARTFONT", "FONT x\n", "in.bdf: not a font of a format that import reads (BDF, PSF, Windows .FNT or .FON, "
                                      "TrueType, OpenType, WOFF or PCF)"},
        {"STARTFONT after the first statement", "FONT x\nSTARTFONT 2.1\n", "in.bdf:1: STARTFONT missing; not a BDF font"},
        {"no ENDFONT", bdf(letter).substr(0, bdf(letter).size() - 8), "in.bdf:19: ENDFONT missing"},
        {"no BITMAP", bdf("STARTCHAR A\nENCODING 65\nDWIDTH 8 0\nBBX 8 2 0 0\nENDCHAR\n"),
         "in.bdf:14: BITMAP missing"},
        {"no BBX", bdf("STARTCHAR A\nENCODING 65\nDWIDTH 8 0\nBITMAP\n81\nENDCHAR\n"), "in.bdf:13: BITMAP before BBX"},
        {"no ENCODING", bdf("STARTCHAR A\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\n81\nENDCHAR\n"),
         "in.bdf:15: ENCODING missing"},
        {"no DWIDTH", bdf("STARTCHAR A\nENCODING 65\nBBX 8 1 0 0\nBITMAP\n81\nENDCHAR\n"), "in.bdf:15: DWIDTH missing"},
        {"row too short", bdf("STARTCHAR A\nENCODING 65\nDWIDTH 9 0\nBBX 9 1 0 0\nBITMAP\n81\nENDCHAR\n"),
         "in.bdf:15: bitmap row \"81\" should be 4 hex digits for BBX width 9"},
        {"row too long", bdf("STARTCHAR A\nENCODING 65\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\n8100\nENDCHAR\n"),
         "in.bdf:15: bitmap row \"8100\" should be 2 hex digits for BBX width 8"},
        {"not hex", bdf("STARTCHAR A\nENCODING 65\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\nG1\nENDCHAR\n"),
         "in.bdf:15: bitmap row \"G1\" is not hexadecimal"},
        {"too few rows", bdf("STARTCHAR A\nENCODING 65\nDWIDTH 8 0\nBBX 8 3 0 0\nBITMAP\n81\nENDCHAR\n"),
         "in.bdf:16: BITMAP has 1 rows; BBX says 3"},
        {"too many rows", bdf("STARTCHAR A\nENCODING 65\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\n81\n81\nENDCHAR\n"),
         "in.bdf:16: BITMAP has more rows than BBX says (1)"},
        {"CHARS lies", bdf(letter, "FONT_ASCENT 6\nFONT_DESCENT 2\n", 2), "in.bdf:19: CHARS says 2 characters; there are 1"},
        // Glyphs past the count are read and counted, not kept.
        {"more glyphs than CHARS", bdf(letter + letter + letter, "FONT_ASCENT 6\nFONT_DESCENT 2\n", 1),
         "in.bdf:37: CHARS says 1 characters; there are 3"},
        {"STARTPROPERTIES lies",
         "STARTFONT 2.1\nSTARTPROPERTIES 3\nFONT_ASCENT 6\nFONT_DESCENT 2\nENDPROPERTIES\nCHARS 0\nENDFONT\n",
         "in.bdf:5: STARTPROPERTIES says 3 properties; there are 2"},
        {"no ENDPROPERTIES", "STARTFONT 2.1\nSTARTPROPERTIES 1\nFONT_ASCENT 6\nCHARS 0\nENDFONT\n",
         "in.bdf:4: ENDPROPERTIES missing"},
        {"no ENDCHAR", bdf("STARTCHAR A\nENCODING 65\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\n81\nSTARTCHAR B\n"),
         "in.bdf:16: ENDCHAR missing"},
        {"absurd BBX", bdf("STARTCHAR A\nENCODING 65\nDWIDTH 8 0\nBBX 100000 1 0 0\nBITMAP\nENDCHAR\n"),
         "in.bdf:13: BBX: 100000 is out of range (0 to 65535)"},
        {"bitmaps past the image limit", bdf("STARTCHAR A\nENCODING 65\nDWIDTH 8 0\nBBX 65535 65535 0 0\nBITMAP\n"),
         "in.bdf:14: the bitmaps take more than 268435456 bytes"},
        {"DWIDTH far below 0", bdf("STARTCHAR A\nENCODING 65\nDWIDTH -70000 0\n"),
         "in.bdf:12: DWIDTH: -70000 is out of range (-65535 to 65535)"},
        {"word for a number", bdf("STARTCHAR A\nENCODING A\n"), "in.bdf:11: ENCODING: \"A\" is not a number"},
        {"no metrics at all", "STARTFONT 2.1\nCHARS 0\nENDFONT\n",
         "in.bdf:3: FONT_ASCENT and FONT_DESCENT missing, and no FONTBOUNDINGBOX to take them from"},
        {"cell of negative height", bdf("", "FONT_ASCENT 2\nFONT_DESCENT -5\n", 0),
         "in.bdf:10: FONT_ASCENT 2 and FONT_DESCENT -5 make no character cell"},
        {"string for a number", bdf(letter, "FONT_ASCENT \"6\"\nFONT_DESCENT 2\n"),
         "in.bdf:6: property FONT_ASCENT needs a number"},
        {"unclosed string", bdf(letter, "FAMILY_NAME \"Open\nFONT_DESCENT 2\n"),
         "in.bdf:6: property FAMILY_NAME: the string has no closing quote"},
        {"truncated PSF 1", std::string("\x36\x04\x00\x10", 4) + std::string(100, 'x'),
         "in.bdf: truncated: 256 glyphs of 16 bytes need 4100 bytes, the file has 104"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(read_error(c.text), c.message) << c.what;
}

TEST(BdfReader, ToleratesWhatRealFilesHold)
{
    // CR LF lines, comments and blank lines, lower-case hex, padding bits
    // set, a font-wide DWIDTH, ENCODING -1 and metrics from the bounding box.
    const std::string text =
        "STARTFONT 2.1\r\nCOMMENT made elsewhere\r\nFONTBOUNDINGBOX 4 3 0 -1\r\nDWIDTH 4 0\r\n\r\nCHARS 2\r\n"
        "STARTCHAR a\r\nENCODING 97\r\nBBX 4 3 0 -1\r\nBITMAP\r\nff\r\n9f\r\nf0\r\nENDCHAR\r\n"
        "STARTCHAR unnamed\r\nENCODING -1\r\nDWIDTH 2 0\r\nBBX 0 0 0 0\r\nBITMAP\r\nENDCHAR\r\nENDFONT\r\n";
    // The box is 3 rows high and starts 1 below the baseline, so with no FONT_ASCENT or
    // FONT_DESCENT the descent becomes 1 and the ascent 3 - 1 = 2.
    const interchange::bitmap_font f = interchange::read_font(bytes_of(text), "in.bdf");
    EXPECT_EQ(f.ascent, 2);
    EXPECT_EQ(f.descent, 1);
    ASSERT_EQ(f.glyphs.size(), 2u);
    // The glyph has no DWIDTH of its own; the 4 comes from the font-wide statement before CHARS.
    EXPECT_EQ(f.glyphs[0].advance, 4);
    // Width 4 uses the upper half of each byte. The lower bits are cleared on reading: ff becomes
    // F0 and 9f becomes 90.
    EXPECT_EQ(f.glyphs[0].bits, (std::vector<std::uint8_t>{0xF0, 0x90, 0xF0}));
    // A glyph without a code stays in the model with -1; leaving it out is the business of to_gem.
    EXPECT_EQ(f.glyphs[1].code, -1);
}

TEST(BdfImport, GlyphsPlacedByTheirBoxesInACellThatHoldsThemAll)
{
    // Ascent 6, descent 2, but 'g' (103) reaches 3 rows below the baseline:
    // a 9-row cell with the baseline on row 5. 'A' (65): 2 rows on the
    // baseline. 'i' (105): 3 wide at x 1, advance 4, one pixel right of its
    // advance, which the horizontal offset table holds: its cell is 5 wide
    // and the next glyph moves 1 left. 66 to 102 and 104 are missing.
    const std::string chars =
        letter +
        "STARTCHAR g\nENCODING 103\nDWIDTH 5 0\nBBX 1 4 2 -3\nBITMAP\n80\n80\n80\n80\nENDCHAR\n"
        "STARTCHAR i\nENCODING 105\nDWIDTH 4 0\nBBX 4 1 1 3\nBITMAP\n90\nENDCHAR\n";
    write_seed("placed.bdf", bytes_of(bdf(chars, "FONT_ASCENT 6\nFONT_DESCENT 2\n", 3)));
    interchange::notes notes;
    // Both steps write into one `notes`, so the comparison below also shows that reading itself
    // had nothing to report.
    const auto gem = interchange::to_gem(interchange::read_bdf(bytes_of(bdf(chars, "FONT_ASCENT 6\nFONT_DESCENT 2\n", 3)),
                                                               "in.bdf", notes),
                                         {}, "in.bdf", notes);
    // The 6 is the font's own ascent, as the highest glyph, 'i', ends 4 rows above the baseline.
    // The 3 comes from the box of 'g', which starts at -3. Together they make the 9 rows of the
    // cell.
    EXPECT_EQ(notes, (interchange::notes{
                         "the glyphs reach 6 rows above the baseline and 3 below, beyond the font's ascent of 6 and "
                         "descent of 2; the cell is made to hold them"}));
    const load_result r = load_bytes(gem);
    ASSERT_EQ(r.rc, 0);
    // The streamed front() is evaluated only when the check fails, that is when there is a warning
    // to show; on an empty list it would be undefined.
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    const gem::FontInfo &fi = r.font.info;
    EXPECT_EQ(fi.first_ade, 65);
    EXPECT_EQ(fi.last_ade, 105);
    // Rows count from 0 at the top of the cell, so 6 rows above the baseline put the lowest of
    // them on row 5.
    EXPECT_EQ(fi.top, 5);
    EXPECT_EQ(fi.cellheight, 9);
    EXPECT_EQ(fi.monospaced, 0);
    EXPECT_EQ(fi.width, 8);
    EXPECT_EQ(r.font.header[hf::descent], 3u);
    // Missing codes are present characters of width 0.
    EXPECT_TRUE(r.font.has_char(66 - 65));
    EXPECT_EQ(fi.chars[66 - 65].width, 0);
    // The last offset is the total width: 8 for 'A', 5 for 'g' and 5 for 'i', whose box of 4
    // columns starts at x 1. The missing codes add nothing.
    EXPECT_EQ(r.font.offsets.back(), 8 + 5 + 5);
    EXPECT_EQ(r.font.header[hf::form_width], 4u);  // 18 pixels: two words
    // The cell is 5 wide, and the table entry takes the next glyph back by 1, which restores the
    // DWIDTH of 4.
    EXPECT_EQ(gem::place_of(r.font, 105 - 65).advance, 4);
    const std::string expected =
        "char 65 width 8\n........\n........\n........\n........\n#......#\n.######.\n........\n........\n........\n"
        "char 103 width 5\n.....\n.....\n.....\n.....\n.....\n..#..\n..#..\n..#..\n..#..\n"
        "char 105 width 5\n.....\n.....\n.#..#\n.....\n.....\n.....\n.....\n.....\n.....\n";
    std::string picture = glyph_picture(r.font);
    // Only the characters drawn here; the empty ones in between say nothing.
    std::string drawn;
    // Splits the picture at the "char " headings. The search starts at at + 1 so that it finds the
    // next heading and not the current one; with none left, the block runs to the end of the text
    // and the loop stops.
    for (std::size_t at = 0; at < picture.size();) {
        const std::size_t next = picture.find("char ", at + 1);
        const std::string block = picture.substr(at, next == std::string::npos ? std::string::npos : next - at);
        if (block.find(" width 0\n") == std::string::npos)
            drawn += block;
        at = next == std::string::npos ? picture.size() : next;
    }
    EXPECT_EQ(drawn, expected);
}

TEST(BdfImport, CodesAndSizesAGemFontCannotHold)
{
    // A glyph of one pixel on the baseline. Its cell is as wide as `dwidth`, so a test can ask for
    // a huge width without a huge bitmap.
    const auto glyph_at = [](long code, int dwidth) {
        return "STARTCHAR c\nENCODING " + std::to_string(code) + "\nDWIDTH " + std::to_string(dwidth) +
               " 0\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n";
    };
    {
        SCOPED_TRACE("codes out of range are left out, first code at most 8191");
        interchange::notes notes;
        const auto gem = interchange::to_gem(
            interchange::read_bdf(bytes_of(bdf(glyph_at(-1, 1) + glyph_at(9000, 2) + glyph_at(70000, 1), 
                                              "FONT_ASCENT 6\nFONT_DESCENT 2\n", 3)),
                                  "in.bdf"),
            {}, "in.bdf", notes);
        // The two are -1 and 70000. The note gives one count for codes below and above the range.
        EXPECT_EQ(notes, interchange::notes{"2 characters with codes outside 0 to 65279 left out"});
        const load_result r = load_bytes(gem);
        ASSERT_EQ(r.rc, 0);
        EXPECT_TRUE(r.warnings.empty());
        // The one glyph kept has code 9000, but the font starts at 8191, the highest first code,
        // and the codes between are filled up.
        EXPECT_EQ(r.font.info.first_ade, 8191);
        EXPECT_EQ(r.font.info.last_ade, 9000);
        EXPECT_EQ(r.font.info.monospaced, 1);
        // Ascent 6 puts the baseline on row 5. The pixel stands in column 0 of the form, so the
        // filled-up codes before 9000 take no columns.
        EXPECT_TRUE(r.font.pixel(0, 5));
    }
    // The widths pass the reader, whose own limit for DWIDTH is 65535; the conversion is what
    // refuses them. The last case shows that the limit holds for the sum: 40000 and 30000 would
    // each fit alone.
    const struct {
        const char *what;
        std::string chars;
        int count;
        std::string message;
    } refused[] = {
        {"no characters", "", 0, "in.bdf: the font has no characters"},
        {"65535 pixels wide", glyph_at(1, 65535), 1,
         "in.bdf: the characters are 65535 pixels wide together; a GEM font holds at most 65534"},
        {"wide in sum", glyph_at(1, 40000) + glyph_at(2, 30000), 2,
         "in.bdf: the characters are 70000 pixels wide together; a GEM font holds at most 65534"},
    };
    for (const auto &c : refused) {
        interchange::notes notes;
        try {
            interchange::to_gem(interchange::read_bdf(bytes_of(bdf(c.chars, "FONT_ASCENT 6\nFONT_DESCENT 2\n", c.count)),
                                                      "in.bdf"),
                                {}, "in.bdf", notes);
            // Reached only if nothing was thrown; without it a font that is wrongly converted
            // would pass unnoticed.
            ADD_FAILURE() << c.what << ": converted";
        } catch (const font_error &e) {
            EXPECT_EQ(e.what(), c.message) << c.what;
        }
    }
}
