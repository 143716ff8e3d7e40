// Keyboard tables: the compiler and decompiler of their sources, the reading
// of tables, the tables made from a PC layout's characters and the picture.
#include "KeyPicture.h"
#include "KeySource.h"
#include "KeyTable.h"
#include "PcLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

using namespace tessor;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A key map's 16 dc.b lines: the bytes `first`, `first` + 1, ... (mod 128),
// each written as $hex, with scancode 0x10 given as the quoted character
// `q`, so that quoted and hex bytes both show.
std::string MapLines(std::uint8_t first, char q = 'q')
{
    std::string text;
    for (int row = 0; row < 16; ++row) {
        text += "\tdc.b\t";
        for (int col = 0; col < 8; ++col) {
            const int k = row * 8 + col;
            char byte[8];
            // The mask makes the values wrap within 7 bits: the map that starts at 1 ends with (1
            // + 127) & 0x7F = 0. The longest text, "$7f", needs 4 of the 8 characters.
            std::snprintf(byte, sizeof byte, "$%02x", (first + k) & 0x7F);
            // Scancode 0x10 is 16, so the quoted character is the first value of the third line.
            text += (col ? "," : "") + (k == 0x10 ? std::string("'") + q + "'" : std::string(byte));
        }
        text += "\n";
    }
    return text;
}

// The bytes that MapLines with the same arguments must compile to. The two have to be changed
// together, or the expected bytes no longer match the sources.
Bytes MapBytes(std::uint8_t first, char q = 'q')
{
    Bytes bytes;
    for (int k = 0; k < 128; ++k)
        bytes.push_back(k == 0x10 ? static_cast<std::uint8_t>(q) : static_cast<std::uint8_t>((first + k) & 0x7F));
    return bytes;
}

// The three maps in the order unshifted, shifted, Caps, each starting one higher so that swapped
// maps would show. The last heading, in small letters and with extra spaces, is still to be
// recognised. The text has 53 lines, on which the line numbers expected from the malformed sources
// depend.
std::string Maps()
{
    return "; Unshifted\n" + MapLines(0) + "\n; Shifted\n" + MapLines(1, 'Q') + "\n;   caps  \n" + MapLines(2, 'Q');
}

// The 384 bytes of Maps(), in the same order and with the same quoted characters.
Bytes MapsBytes()
{
    Bytes b = MapBytes(0);
    for (const Bytes &m : {MapBytes(1, 'Q'), MapBytes(2, 'Q')})
        b.insert(b.end(), m.begin(), m.end());
    return b;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Reports a source that does not compile as a failure with its line, then returns an empty table,
// so that the caller can go on to its comparison instead of reading the wrong alternative of the
// variant.
KeyTable Compiled(const std::string &source)
{
    auto result = CompileKeySource(source);
    if (const auto *problem = std::get_if<SourceProblem>(&result)) {
        ADD_FAILURE() << "line " << problem->line << ": " << problem->expected;
        return {};
    }
    return std::get<KeyTable>(result);
}

// The three forms, with the lists as MiNT's sources write them: a pair
// list out of scancode order, a trailing comma, a quoted ';', dead keys,
// AltGr, code-set words whose first word the table does not keep.
TEST(KeySourceTest, EachFormCompilesToItsBytes)
{
    // The Alternate shifted list gives scancode $29 before $1a on purpose. In the AltGr list, four
    // quotes in a row are the quote character itself, written doubled.
    const std::string lists = "; Alternate\n\tdc.b\t$1a,'@' ; at\n\tdc.b\t$27,';',\n\tdc.b\t$00\n"
                              "; Alternate shifted\n\tdc.b\t$29,$7e\n\tdc.b\t$1a,'{'\n\tdc.b\t$00\n"
                              "; Alternate Caps\n\tdc.b\t0\n"
                              "; AltGr\n\tdc.b\t$10,'''',$00\n"
                              "; Deadkeys\n\tdc.b\t$ba,$98,$e1\n\tdc.b\t$b9,$88,$f4\n\tdc.b\t$ba,$80,$ea\n\tdc.b\t$00\n";
    // Pairs come out sorted by scancode, so 0x1a stands before 0x29 here. The dead keys keep the
    // order of the source (0xba, 0xb9, 0xba), and an empty list is its terminating 0 alone.
    const Bytes listBytes{0x1a, '@', 0x27, ';', 0,  0x1a, '{', 0x29, 0x7e, 0, 0, 0x10, '\'', 0,
                          0xba, 0x98, 0xe1, 0xb9, 0x88, 0xf4, 0xba, 0x80, 0xea, 0};
    // The $2773 header is written as the magic word, 31 (0x001f), a zero word and 737 (0x02e1):
    // the 1 before 737 in the source is not kept. A source may also end early, after the maps or
    // after any list, and the table is then just as short.
    const struct {
        const char *name;
        std::string source;
        Bytes bytes;
    } cases[] = {
        {"magic word alone", "\tdc.w\t$2771\n" + Maps(), Concat({{0x27, 0x71}, MapsBytes()})},
        {"language code, lists", "; Unshifted\n\tDC.W $2772,$0001\n" + Maps() + lists,
         Concat({{0x27, 0x72, 0x00, 0x01}, MapsBytes(), listBytes})},
        {"code set", "\tdc.w\t$2773\n\tdc.w\t31\n\tdc.w 1,737 ; cp737\r\n" + Maps() + "; Alternate\n\tdc.b\t$00\n",
         Concat({{0x27, 0x73, 0x00, 0x1f, 0x00, 0x00, 0x02, 0xe1}, MapsBytes(), {0}})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const KeyTable table = Compiled(c.source);
        EXPECT_EQ(KeyTableBytes(table), c.bytes);
        std::string problem;
        // The bytes must read back to a table equal to the compiled one, so the compiler and the
        // reader have to agree on each field, including how many lists there are.
        const auto read = ReadKeyTable(c.bytes, problem);
        ASSERT_TRUE(read) << problem;
        EXPECT_EQ(*read, table);
        // The decompiled source compiles to the same bytes.
        EXPECT_EQ(KeyTableBytes(Compiled(KeySourceText(table))), c.bytes);
    }
}

TEST(KeySourceTest, DecompiledSourceQuotesPrintableAsciiAndNamesTheSections)
{
    KeyTable table;
    // Maps are indexed by layer and then scancode, and the source has 8 values to a line. 0x10 and
    // 0x28 therefore begin a line, while 0x1a is the third value of its own, which is how the
    // searches below find them.
    table.maps[0][0x10] = 'q';
    // A printable character that is still written as hex: the text is expected to say $27 rather
    // than a doubled quote, although the compiler reads both.
    table.maps[0][0x28] = '\'';
    table.maps[0][0x1a] = 0x81;
    table.pairs[3] = {{0x1a, '@'}, {0x33, ','}};
    // The number of lists the table has, counting the dead keys as the fifth. With 4 the text must
    // end after AltGr; the two empty lists between still belong to the table.
    table.lists = 4;
    const std::string text = KeySourceText(table);
    // A default table has the magic word $2772 and country code 0, as neither was set above.
    EXPECT_NE(text.find("\tdc.w\t$2772\n\tdc.w\t$0000\n"), std::string::npos);
    EXPECT_NE(text.find("\tdc.b\t'q',$00,$00,$00,$00,$00,$00,$00\n"), std::string::npos);
    EXPECT_NE(text.find("$00,$00,$81,$00"), std::string::npos);
    EXPECT_NE(text.find("\tdc.b\t$00,$00,$00,$00,$00,$00,$00,$00\n\tdc.b\t$27,"), std::string::npos);
    EXPECT_NE(text.find("; AltGr\n\n\tdc.b\t$1a,'@'\n\tdc.b\t$33,','\n\tdc.b\t$00\n"), std::string::npos);
    EXPECT_EQ(text.find("Deadkeys"), std::string::npos);  // a table of four lists has none
}

TEST(KeySourceTest, MalformedSourcesNameTheLineAndWhatWasExpected)
{
    const std::string header = "\tdc.w\t$2772,1\n";  // line 1
    const std::string maps = Maps();                 // lines 2 to 54
    const struct {
        const char *name;
        std::string source;
        int line;
        std::string expected;
    } cases[] = {
        {"byte over 255", header + "; Unshifted\n\tdc.b\t$100\n", 3, "a byte from 0 to 255 ($ff), not $100"},
        {"word over 65535", "\tdc.w\t$2772,70000\n", 1, "a word from 0 to 65535 ($ffff), not 70000"},
        {"unknown directive", header + "\tdc.l\t0\n", 2, "a dc.b or dc.w directive, not \"dc.l\""},
        {"not a value", header + "\tdc.b\t$1g\n", 2, "a value ($hex, decimal or a quoted character), not \"$1g\""},
        {"empty value", header + "\tdc.b\t1,,2\n", 2, "a value after dc.b"},
        {"unknown magic", "\tdc.w\t$2774,1\n" + maps, 1, "the magic word $2771, $2772 or $2773, not $2774"},
        {"no header", maps, 2, "dc.w with the magic word $2771, $2772 or $2773 before the key maps"},
        {"header too short", "\tdc.w\t$2773,1\n" + maps, 1,
         "a $2773 header of 4 words, the magic word, the AKP country code and the two code-set words (as 0,2), not 2"},
        {"header too long", "\tdc.w\t$2772,1,0\n" + maps, 1,
         "a $2772 header of 2 words, the magic word and the AKP country code, not 3"},
        {"word among the bytes", header + maps + "\tdc.w\t0\n", 55,
         "the header's dc.w words before the first dc.b, not after it"},
        {"map too short", header + "; Unshifted\n\tdc.b\t1\n; Shifted\n" + MapLines(1), 4,
         "128 bytes in the unshifted table before this heading, not 1"},
        {"map too long", header + "; Unshifted\n" + MapLines(0) + "\tdc.b\t1\n; Shifted\n" + MapLines(1) +
                             "; Caps\n" + MapLines(2), 20, "128 bytes in the unshifted table before this heading, not 129"},
        {"maps end early", header + MapLines(0) + MapLines(1), 33,
         "384 bytes of key maps (128 each for unshifted, shifted and Caps), not 256"},
        {"list not ended at the end", header + maps + "; Alternate\n\tdc.b\t$1a,'@'\n", 56,
         "a terminating 0 at the end of the Alternate list"},
        {"list not ended before a heading", header + maps + "; Alternate\n\tdc.b\t$1a,'@'\n; Alternate shifted\n\tdc.b\t0\n", 57,
         "the terminating 0 of the Alternate list before this heading"},
        {"list missing before a heading", header + maps + "; Alternate shifted\n\tdc.b\t0\n", 55,
         "the terminating 0 of the Alternate list before this heading"},
        {"bytes between a list and a heading", header + maps + "\tdc.b\t0,$1a\n; Alternate shifted\n\tdc.b\t0\n", 55,
         "nothing between the terminating 0 of the Alternate list and the Alternate shifted heading on line 56"},
        {"bytes after the dead keys", header + maps + "\tdc.b\t0,0,0,0\n\tdc.b\t$ba,$98,$e1,0\n\tdc.b\t5\n", 57,
         "nothing after the terminating 0 of the dead-key list"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = CompileKeySource(c.source);
        // The pointer refers into result, so result has to be a named variable that outlives it.
        const auto *problem = std::get_if<SourceProblem>(&result);
        // Stops this test if the source compiled after all, since the lines below read through the
        // pointer.
        ASSERT_NE(problem, nullptr);
        EXPECT_EQ(problem->line, c.line);
        EXPECT_EQ(problem->expected, c.expected);
    }
}

TEST(KeyTableTest, TablesThatCannotBeReadSayWhy)
{
    const Bytes maps(384, 0);
    // The sizes in the messages follow from the header: for 0x2773 it has 8 bytes, so the maps end
    // at 8 + 384 = 392. With the 2-byte header of 0x2771, the maps end at 386 and five zeros close
    // the four pair lists and the dead keys, so the two stray bytes start at 391. In the list cut
    // off, the first 0 ends the Alternate list, and so the next one is blamed.
    const struct {
        const char *name;
        Bytes bytes;
        std::string problem;
    } cases[] = {
        {"no magic", Concat({{0x00, 0x1b}, maps}), "it does not start with the magic word 0x2771, 0x2772 or 0x2773"},
        {"short maps", Bytes{0x27, 0x73, 0, 1, 0, 0, 0, 2, 0}, "it ends after 9 bytes, before its three key maps do (392 bytes)"},
        {"list cut off", Concat({{0x27, 0x72, 0, 1}, maps, {0, 0x1a, '@'}}),
         "it ends inside its Alternate shifted list, without the list's terminating 0"},
        {"pair cut off", Concat({{0x27, 0x72, 0, 1}, maps, {0x1a}}), "it ends inside its Alternate list, without the list's terminating 0"},
        {"after the dead keys", Concat({{0x27, 0x71}, maps, {0, 0, 0, 0, 0, 0xff, 0xff}}),
         "2 bytes follow its dead-key list (from byte 391)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem;
        // On failure the reader returns an empty optional and leaves the reason in problem.
        EXPECT_FALSE(ReadKeyTable(c.bytes, problem));
        EXPECT_EQ(problem, c.problem);
    }
}

TEST(KeyTableTest, CodeSetsByNumber)
{
    // One number space covers both families: small numbers are parts of ISO 8859, the larger ones
    // code pages.
    EXPECT_EQ(CodeSetCharsetName(2), "iso8859-2");
    EXPECT_EQ(CodeSetCharsetName(737), "cp737");
    EXPECT_EQ(CodeSetOfCharsetName("ISO8859-2"), 2u);
    EXPECT_EQ(CodeSetOfCharsetName("cp1250"), 1250u);
    // Names that have no number: sets outside the two families, a part of ISO 8859 that does not
    // exist, and "cp" without digits or with a letter after them.
    for (const char *none : {"atarist", "koi8-r", "iso8859-17", "cp", "cp12x"})
        EXPECT_FALSE(CodeSetOfCharsetName(none)) << none;
}

TEST(PcLayoutTest, LevelsGoToTheirMapsAndListsThroughTheCharset)
{
    const gem::charset &atari = *gem::find_charset("atarist");
    PcLayout layout;
    // Each key has its scancode, four levels (plain, Shift, AltGr, Shift with AltGr) and the
    // character under Caps Lock; 0 means none. The levels are Unicode, and the table gets their
    // codes in the target charset.
    layout.keys = {
        {0x1a, {U'ü', U'Ü', U'[', U'{'}, U'Ü'},
        {0x10, {U'q', U'Q', U'@', 0}, U'Q'},
        {0x08, {U'7', U'/', U'{', U'\\'}, U'7'},        // no letter: Alternate too
        {0x0d, {U'\u00B4', U'`', 0, 0}, U'\u00B4'},   // a dead key's spacing character
        {0x0c, {U'ß', U'?', 0, 0}, U'\u1E9E'},        // capital sharp s: not in Atari ST
        {0x2b, {U'#', U'\u20AC', 0, 0}, U'#'},        // the euro sign is no Atari ST character
        {0x67, {0, U'7', 0, 0}, 0},                   // keypad 7: the Atari's own
    };
    layout.deadKeys = {{U'\u00B4', U'e', U'é'}, {U'\u00B4', U'z', U'\u017A'}};  // ź is none either
    std::u32string missing;
    // Without a code-set number the table takes the $2772 form, which has room for the country
    // code only.
    const KeyTable table = TableOfPcLayout(layout, {&atari, std::nullopt, 1}, missing);
    EXPECT_EQ(table.form->magic, 0x2772);
    EXPECT_EQ(table.akp, 1);
    EXPECT_EQ(table.maps[0][0x1a], 0x81);
    EXPECT_EQ(table.maps[1][0x1a], 0x9a);
    EXPECT_EQ(table.maps[2][0x1a], 0x9a);
    // The capital sharp s is not in the charset, so Caps Lock falls back to the plain character of
    // the key instead of leaving it empty.
    EXPECT_EQ(table.maps[2][0x0c], 0x9e);  // ß under Caps Lock
    EXPECT_EQ(table.maps[0][0x2b], '#');
    // A character that the charset lacks becomes 0, so the key gives nothing on that level; the
    // euro sign is then found in missing.
    EXPECT_EQ(table.maps[1][0x2b], 0);
    // The layout has only the shifted level of this key, yet the unshifted map must give the 7.
    EXPECT_EQ(table.maps[0][0x67], '7');
    EXPECT_EQ(table.maps[0][0x01], 0x1b);  // Esc, not in the layout, keeps the Atari's character
    // Only the key without a letter gets its AltGr characters under Alternate as well. The keys of
    // q and ü have theirs in the AltGr list alone, checked as pairs[3].
    EXPECT_EQ(table.pairs[0], (std::vector<KeyPair>{{0x08, '{'}}));
    EXPECT_EQ(table.pairs[1], (std::vector<KeyPair>{{0x08, '\\'}}));
    EXPECT_EQ(table.pairs[2], table.pairs[0]);
    EXPECT_EQ(table.pairs[3], (std::vector<KeyPair>{{0x08, '{'}, {0x10, '@'}, {0x1a, '['}}));
    // A dead key is stored as the code of its accent, the base letter and the result: 0xba, 'e',
    // 0x82 for é. The entry for z is dropped, as its result is not in the charset.
    EXPECT_EQ(table.deadKeys, (std::vector<DeadKey>{{0xba, 'e', 0x82}}));
    // Only the euro sign is reported; the capital sharp s and the ź are left out without a word.
    // This has to be checked before the second call, which is given the same string.
    EXPECT_EQ(missing, U"\u20AC");

    const gem::charset &latin2 = *gem::find_charset("iso8859-2");
    // The same layout with a code-set number takes the $2773 form: magic word, country code 15, a
    // zero word and the 2 of iso8859-2.
    const KeyTable coded = TableOfPcLayout(layout, {&latin2, 2u, 15}, missing);
    const Bytes codedBytes = KeyTableBytes(coded);
    EXPECT_EQ(Bytes(codedBytes.begin(), codedBytes.begin() + 8),
              (Bytes{0x27, 0x73, 0, 15, 0, 0, 0, 2}));
}

TEST(KeyPictureTest, KeysShowTheirLayersAndDeadKeys)
{
    KeyTable table;
    table.maps[0][0x1e] = 'a';
    table.maps[1][0x1e] = 'A';
    table.maps[2][0x1e] = 'A';
    table.maps[0][0x02] = '1';
    table.maps[1][0x02] = '!';
    table.maps[2][0x02] = '1';                  // Caps differs from Shift: shown
    table.maps[0][0x0d] = 0xba;                 // ´, a dead key
    table.maps[0][0x01] = 0x1b;                 // Esc: a control code, the key's name
    table.maps[1][0x48] = '8';                  // Shift+Up: the keypad's 8
    table.maps[0][0x63] = '(';
    table.maps[1][0x63] = '(';
    table.pairs[0] = {{0x1e, 0x86}};            // Alternate: å
    table.pairs[3] = {{0x1e, 0x86}, {0x02, '|'}};
    table.deadKeys = {{0xba, 'e', 0x82}};
    const gem::charset &atari = *gem::find_charset("atarist");
    const KeyPicture picture = LayOutKeyPicture(table, atari, std::nullopt, "atarist");
    // Collects the role and text of each legend on the keys with this scancode, in the order the
    // picture has them, so the comparisons below check the order as well.
    const auto texts = [&](std::uint8_t scancode) {
        std::vector<std::pair<LegendRole, std::string>> list;
        for (const PictureKey &k : picture.keys)
            if (k.scancode == scancode)
                for (const PictureText &t : k.texts)
                    list.emplace_back(t.role, t.utf8);
        return list;
    };
    using enum LegendRole;
    using List = std::vector<std::pair<LegendRole, std::string>>;
    // Caps gives the same A as Shift and is therefore not shown; a legend appears for it only
    // where the two differ, as on the next key.
    EXPECT_EQ(texts(0x1e), (List{{Plain, "a"}, {Shift, "A"}, {Alternate, "å"}}));  // AltGr as Alternate: once
    EXPECT_EQ(texts(0x02), (List{{Plain, "1"}, {Shift, "!"}, {Caps, "1"}, {AltGr, "|"}}));
    // The accent takes the role Dead in place of Plain, because its code begins an entry of the
    // dead-key list.
    EXPECT_EQ(texts(0x0d), (List{{Dead, "´"}}));
    EXPECT_EQ(texts(0x01), (List{{Name, "Esc"}}));
    // Nothing in the table is set for this scancode, so the key shows its name alone.
    EXPECT_EQ(texts(0x62), (List{{Name, "Help"}}));
    // A character on the shifted level does not push out the name: the cursor key shows both.
    EXPECT_EQ(texts(0x48), (List{{Shift, "8"}, {Name, "↑"}}));
    EXPECT_EQ(texts(0x63), (List{{Plain, "("}}));

    // Given a layer, the picture shows the characters of that layer only, so the 1 key is left
    // with a single legend.
    const KeyPicture shift = LayOutKeyPicture(table, atari, LayerNamed("shift"), "atarist");
    for (const PictureKey &k : shift.keys) {
        if (k.scancode == 0x02) {
            ASSERT_EQ(k.texts.size(), 1u);
            EXPECT_EQ(k.texts[0].utf8, "!");
        }
    }

    const std::string svg = KeyPictureSvg(picture);
    // The title of a key lists its layers with their codes, also those whose legend was left out
    // as a repeat: Caps and AltGr are named here although the key itself shows neither.
    EXPECT_NE(svg.find("<g id=\"key-1e\"><title>scancode $1e\nplain: $61 a\nshift: $41 A\ncaps: $41 A\n"
                       "alternate: $86 å\naltgr: $86 å</title>"),
              std::string::npos);
    EXPECT_NE(svg.find(">Esc</text>"), std::string::npos);
}

}  // namespace
