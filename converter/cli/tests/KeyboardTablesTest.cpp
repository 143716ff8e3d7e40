// The keyboard table commands: sources to tables and back, pictures of a
// layout, and tables from the PC's layouts.
#include "CliFixture.h"

#include "KeySource.h"
#include "PngReader.h"

#include <string>

namespace {

// A $2773 source with Alternate pairs, AltGr and dead keys; byte 0x1e of the
// maps is 'a' / 'A' / 'A', 0x0d the dead key $ba (´ in Atari ST).
std::string SmallSource()
{
    std::string text = "; test keyboard\n\tdc.w\t$2773,15\n\tdc.w\t0,2\n";
    const char *maps[] = {"Unshifted", "Shifted", "Caps"};
    for (int m = 0; m < 3; ++m) {
        text += std::string("; ") + maps[m] + "\n";
        for (int row = 0; row < 16; ++row) {
            text += "\tdc.b\t";
            for (int col = 0; col < 8; ++col) {
                // The index is the key's scan code: 0x1e is 30, so row 3, column 6; 0x0d is 13, so
                // row 1, column 5.
                const int k = row * 8 + col;
                std::string byte = "$00";
                if (k == 0x1e)
                    byte = m == 0 ? "'a'" : "'A'";
                // Only the unshifted map holds the dead key; Shifted and Caps keep $00 there.
                if (k == 0x0d && m == 0)
                    byte = "$ba";
                text += (col ? "," : "") + byte;
            }
            text += "\n";
        }
    }
    // A 0 ends each section, so an empty one is that 0 alone. Alternate and AltGr hold pairs of
    // scan code and character; Deadkeys holds triples of dead key, base letter and result, here
    // $ba and 'e' giving $e9.
    return text + "; Alternate\n\tdc.b\t$1e,$e1,0\n; Alternate shifted\n\tdc.b\t0\n; Alternate Caps\n\tdc.b\t0\n"
                  "; AltGr\n\tdc.b\t$1e,'@',0\n; Deadkeys\n\tdc.b\t$ba,'e',$e9,0\n";
}

Bytes TextBytes(const std::string &text) { return Bytes(text.begin(), text.end()); }

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class KeyboardTablesTest : public CliTest {};

TEST_F(KeyboardTablesTest, SourcesCompileAndComeBackFromTheirTables)
{
    const std::string source = put("small.src", TextBytes(SmallSource()));
    CliResult r = run({"src2tbl", source, at("small.tbl")});
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes table = ReadFile(at("small.tbl"));
    EXPECT_EQ(Bytes(table.begin(), table.begin() + 8), (Bytes{0x27, 0x73, 0, 15, 0, 0, 0, 2}));
    // The header, three maps of 128 bytes, then the five sections with their closing zeros: 404
    // bytes in all.
    EXPECT_EQ(table.size(), 8 + 384 + 3 + 1 + 1 + 3 + 4);

    // The round trip is judged by the tables, not the texts, so the source written back may differ
    // from SmallSource in comments and spacing.
    r = run({"tbl2src", at("small.tbl"), at("back.src")});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(run({"src2tbl", at("back.src"), at("back.tbl")}).status, 0);
    EXPECT_EQ(ReadFile(at("back.tbl")), table);
    // Without an output the source goes to the standard output.
    r = run({"tbl2src", at("small.tbl")});
    EXPECT_EQ(TextBytes(r.out), ReadFile(at("back.src")));
}

TEST_F(KeyboardTablesTest, AMalformedSourceIsNamedByFileAndLineAndNothingIsWritten)
{
    std::string text = SmallSource();
    // The search includes ,'e' because a bare $ba would first match the dead key in the unshifted
    // map. The Deadkeys data is the tenth line after the maps, 54 + 10, and $1ba is 442, too large
    // for a byte.
    text.replace(text.find("$ba,'e'"), 3, "$1ba");  // line 64
    const std::string source = put("bad.src", TextBytes(text));
    const Bytes before{1, 2, 3};
    // An output that already exists shows that a failed run neither empties nor replaces it.
    put("bad.tbl", before);
    const CliResult r = run({"src2tbl", source, at("bad.tbl")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tessor-cli: " + source + ":64: expected a byte from 0 to 255 ($ff), not $1ba\n");
    EXPECT_EQ(ReadFile(at("bad.tbl")), before);
}

TEST_F(KeyboardTablesTest, AnXkrKeyboardFileGivesTheSourceOfTheTableKbd2tblWrites)
{
    const std::string kbd = put("layout.kbd", WithTrailer(770, true, 5));
    // Two routes lead from one keyboard file to a table, directly and through a source; both get
    // --russian and must end in the same bytes.
    ASSERT_EQ(run({"kbd2tbl", kbd, "--russian", at("ru.tbl")}).status, 0);
    ASSERT_EQ(run({"tbl2src", kbd, at("ru.src"), "--russian"}).status, 0);
    ASSERT_EQ(run({"src2tbl", at("ru.src"), at("ru2.tbl")}).status, 0);
    EXPECT_EQ(ReadFile(at("ru2.tbl")), ReadFile(at("ru.tbl")));

    const std::string notTable = put("font.fnt", Pattern(1000, 3));
    const CliResult r = run({"tbl2src", notTable});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("not a MiNT keyboard table or XKR keyboard file"), std::string::npos) << r.err;
}

TEST_F(KeyboardTablesTest, PicturesShowTheKeysLegends)
{
    ASSERT_EQ(run({"src2tbl", put("small.src", TextBytes(SmallSource())), at("small.tbl")}).status, 0);
    CliResult r = run({"kbd-picture", at("small.tbl"), at("small.svg")});
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes bytes = ReadFile(at("small.svg"));
    const std::string svg(bytes.begin(), bytes.end());
    // The table names ISO 8859-2: $e1 is á there, $e9 é.
    const std::size_t key = svg.find("<g id=\"key-1e\">");
    ASSERT_NE(key, std::string::npos);
    // Cuts out this key's group alone, up to the first closing tag, so that a legend on another
    // key cannot satisfy the checks below.
    const std::string group = svg.substr(key, svg.find("</g>", key) - key);
    for (const char *legend : {"class=\"plain\"", ">a</text>", ">A</text>", ">á</text>", ">@</text>"})
        EXPECT_NE(group.find(legend), std::string::npos) << legend;
    // The dead key is 0x0d, outside the group cut out above, so the whole picture is searched.
    EXPECT_NE(svg.find("class=\"dead\""), std::string::npos);
    EXPECT_NE(svg.find("characters as iso8859-2"), std::string::npos);

    font_builder font = gdos_font(1, 10, "Test", 8);
    const std::string fnt = put("test.fnt", font.bytes());
    r = run({"kbd-picture", at("small.tbl"), at("small.png"), "--font", fnt, "--layer", "altgr"});
    ASSERT_EQ(r.status, 0) << r.err;
    const RgbImage png = ReadPng(at("small.png"));
    EXPECT_GT(png.width, 1000u);

    // Wrong calls end with status 2, unlike the status 1 of unreadable input.
    const struct {
        std::vector<std::string> args;
        std::string problem;
    } wrong[] = {
        {{"kbd-picture", at("small.tbl"), at("x.png")}, "a PNG takes its glyphs from a GEM font: name one with --font"},
        {{"kbd-picture", at("small.tbl"), at("x.svg"), "--layer", "meta"},
         "--layer takes plain, shift, caps, alternate, alternate-shift, alternate-caps, altgr"},
        {{"kbd-picture", at("small.tbl"), at("x.jpg")}, "cannot tell the picture's format: name it .svg or .png"},
    };
    for (const auto &w : wrong) {
        r = run(w.args);
        EXPECT_EQ(r.status, 2);
        // Only the first line is compared, and exactly; further lines may follow it.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "tessor-cli: " + w.problem);
    }
}

#ifndef _WIN32
// Debian's xkb-data: the German layout swaps Y and Z, has ü on the key right
// of P, @ on AltGr+Q and a dead acute right of ß.
TEST_F(KeyboardTablesTest, GermanLayoutFromXkb)
{
    CliResult r = run({"xkb2tbl", "de", at("de.tbl")});
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes bytes = ReadFile(at("de.tbl"));
    std::string problem;
    // The result must be tested before it is dereferenced below; on failure the reason is in
    // problem.
    const auto table = tessor::ReadKeyTable(bytes, problem);
    ASSERT_TRUE(table) << problem;
    EXPECT_EQ(table->form->magic, 0x2772);
    EXPECT_EQ(table->akp, 1);
    const auto &plain = table->maps[0], &shift = table->maps[1], &caps = table->maps[2];
    EXPECT_EQ(plain[0x15], 'z');
    EXPECT_EQ(plain[0x2c], 'y');
    EXPECT_EQ(plain[0x1a], 0x81);  // ü
    EXPECT_EQ(caps[0x1a], 0x9a);   // Ü
    // Caps acts on letters but not on digits: key 0x03 gives '"' with Shift yet stays '2' with
    // Caps, while ü becomes Ü.
    EXPECT_EQ(shift[0x03], '"');
    EXPECT_EQ(caps[0x03], '2');
    EXPECT_EQ(plain[0x60], '<');
    EXPECT_EQ(plain[0x63], '(');   // the Atari's own keypad
    EXPECT_EQ(shift[0x39], ' ');   // Space, a key of one level
    EXPECT_EQ(plain[0x0d], 0xba);  // the dead acute as ´
    // AltGr has no map of 128 bytes to index, so the character is looked up by section and scan
    // code.
    EXPECT_EQ(tessor::CharacterOf(*table, tessor::KeySection::AltGr, 0x10), '@');
    EXPECT_NE(std::ranges::find(table->deadKeys, tessor::DeadKey{0xba, 'e', 0x82}), table->deadKeys.end());

    r = run({"xkb2tbl", "cz", at("cz.tbl"), "--charset", "iso8859-2"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes cz = ReadFile(at("cz.tbl"));
    EXPECT_EQ(Bytes(cz.begin(), cz.begin() + 8), (Bytes{0x27, 0x73, 0, 15, 0, 0, 0, 2}));
    // The unshifted map follows the 8 header bytes, so the scan code is added to 8.
    EXPECT_EQ(cz[8 + 0x03], 0xec);  // ě

    r = run({"xkb2tbl", "nosuchlayout", at("x.tbl")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tessor-cli: nosuchlayout: XKB has no layout \"nosuchlayout\"\n");
    // A layout that is not found must leave no output file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(at("x.tbl")));
    EXPECT_EQ(run({"xkb2tbl", "ru", at("x.tbl"), "--charset", "koi8-r"}).status, 2);
}
#endif

}  // namespace
