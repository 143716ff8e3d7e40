// tessor-cli run in process: each command's output against the desktop
// program's for the same inputs, and every exit status with its message.
#include "CliFixture.h"
#include "Interchange.h"
#include "Checks.h"
#include "PngReader.h"
#include "Interchange.h"
#include "Progress.h"
#include "Reasons.h"

#include "fifo_feeder.h"
#include "font_builder.h"
#include "font_report.h"
#include "gem_loader.h"
#include "grid_render.h"

#include <cstring>
#include <optional>

using tessor::FontMain;

namespace {

// Titles of the desktop program's file dialogs. The tests use them as keys in the answers map
// passed to runGui, which pairs each title with the path chosen in that dialog. The same strings
// are used for opening and saving, so a title that changes in the program has to change here too.
const std::string openXkr = "Open Atari XKR font file";
const std::string saveGdos = "Save Atari XKR font file as GDOS font";
const std::string openGdos = "Open Atari GDOS font file";
const std::string saveXkr = "Save Atari GDOS font file as XKR font";
const std::string openKbd = "Open Atari XKR keyboard file";
const std::string saveEnglish = "Save English part of XKR keyboard layout file as MiNT TBL file";
const std::string saveRussian = "Save Russian part of XKR keyboard layout file as MiNT TBL file";
const std::string openEnglishTbl = "Open Atari MiNT English keyboard file";
const std::string openRussianTbl = "Open Atari MiNT Russian keyboard file";
const std::string saveKbd = "Save English and Russian MiNT TBL files as XKR keyboard layout file";

// `text` with the first `word` in it replaced by `with`.
std::string Replaced(std::string text, const std::string &word, const std::string &with)
{
    // Only the first occurrence is replaced, and a text without the word comes back as it was.
    // Callers rely on both: an empty expected message stays empty, and the path put in is never
    // searched again, even if it happens to contain the word.
    if (const auto at = text.find(word); at != std::string::npos)
        text.replace(at, word.size(), with);
    return text;
}

}  // namespace

// ---- Conversions: the same bytes as the desktop program --------------------

TEST_F(CliTest, XkrToGdosWritesWhatTheConverterWritesForEverySizeAndTitle)
{
    // One conversion, described for both programs. A missing title means that no --title is given,
    // and then the desktop program's dialog is fed the default that depends on the size, for
    // example "GDOS 6x6 font" for 1,154 bytes.
    struct Case {
        std::size_t size;
        std::optional<std::string> title;  // UTF-8 on the command line
        std::u16string typed;              // the same title typed into the dialog
        std::string nameField;             // bytes 4 to 35 of the output, up to the zeros
    };
    // The sizes are 256 glyphs plus the two bytes of CR LF: a 6x6 font has rows of 256 * 6 / 8 =
    // 192 bytes, six of them make 1,152, and the trailer makes 1,154. Likewise 256 * 8 + 2 = 2,050
    // and 256 * 16 + 2 = 4,098. The title of 32 letters fills the name field to its last byte,
    // leaving no zero after it.
    const Case cases[] = {
        {1154, std::nullopt, u"GDOS 6x6 font", "GDOS 6x6 font"},
        {2050, std::nullopt, u"GDOS 8x8 font", "GDOS 8x8 font"},
        {4098, std::nullopt, u"GDOS 8x16 font", "GDOS 8x16 font"},
        {4098, "My font", u"My font", "My font"},
        {2050, "", u"", ""},
        {2050, std::string(32, 'x'), std::u16string(32, u'x'), std::string(32, 'x')},
        // 32 Cyrillic letters are 64 bytes of UTF-8 but 32 UTF-16 code units;
        // each keeps the low byte of its code (U+0416 gives 0x16).
        {1154, "\xd0\x96\xd0\x96", u"\u0416\u0416", "\x16\x16"},
    };
    // Counts the cases, and serves three ends: it labels failures, keeps the file names of the
    // cases apart, and varies the data, since it is also passed to WithTrailer.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(n);
        const std::string in = put("in" + std::to_string(n) + ".fnt", WithTrailer(c.size, true, n));
        const std::string out = at("out" + std::to_string(n));
        std::vector<std::string> args{"xkr2gdos", in, out, "--template", templ.string()};
        // This asks whether a title is present, not whether it has text. The case with an empty
        // title therefore still passes --title with an empty argument and must give an empty name,
        // not the default one.
        if (c.title)
            args.insert(args.end(), {"--title", *c.title});
        const CliResult r = run(args);
        EXPECT_EQ(r.status, 0);
        // Both sides are booleans: the error stream has to be empty exactly when the typed title
        // has no U+0416. A note that is missing and a note that is not called for both fail here.
        EXPECT_EQ(r.err.empty(), c.typed.find(u'\u0416') == std::u16string::npos) << r.err;  // a note for U+0416
        EXPECT_EQ(r.out, "");

        // The desktop program reads the same input but saves under guiAt, so the two results lie
        // side by side and neither run can overwrite the other's.
        runGui(&FontMain::btnXKR2GDOSClick, {{openXkr, in}, {saveGdos, guiAt("out" + std::to_string(n))}},
               c.typed);
        const Bytes written = ReadFile(out);
        EXPECT_EQ(written, ReadFile(guiAt("out" + std::to_string(n))));
        // A GDOS file here is a 602-byte block followed by the glyph bytes without CR LF, so 1,154
        // gives 1,754, 2,050 gives 2,650 and 4,098 gives 4,698. The 602 bytes are an 88-byte
        // header and 257 offsets of two bytes, one more than there are characters. This is an
        // ASSERT because the iterators below reach byte 36.
        ASSERT_EQ(written.size(), 602 + c.size - 2);
        // Starting from 32 zeros makes the comparison cover the padding too: after a short title
        // the rest of the field must be zero. No nameField above is longer than 32 bytes, which
        // keeps the copy within the buffer.
        Bytes name(32, 0);
        std::memcpy(name.data(), c.nameField.data(), c.nameField.size());
        EXPECT_EQ(Bytes(written.begin() + 4, written.begin() + 36), name);
        ++n;
    }
}

// Runs the conversion in the other direction for the three sizes that have an XKR counterpart, and
// compares the command's file with the desktop program's.
TEST_F(CliTest, GdosToXkrWritesWhatTheConverterWrites)
{
    for (std::size_t size : {1754u, 2650u, 4698u}) {
        SCOPED_TRACE(size);
        const std::string in = put("gdos.fnt", Pattern(size, static_cast<std::uint32_t>(size)));
        const CliResult r = run({"gdos2xkr", in, at("xkr")});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        runGui(&FontMain::btnGDOS2XKRClick, {{openGdos, in}, {saveXkr, guiAt("xkr")}});
        EXPECT_EQ(ReadFile(at("xkr")), ReadFile(guiAt("xkr")));
        // The block of 602 bytes goes and the two bytes of CR LF come, so the file shrinks by 600:
        // 1,754 becomes 1,154. The check also keeps the comparison above from passing on two empty
        // results.
        EXPECT_EQ(ReadFile(at("xkr")).size(), size - 600);
    }
}

// Gives both programs the same choice of tables: each option on the command line is matched by an
// answer to the save dialog of that table. The files expected are listed separately from the
// options, because asking for a table does not mean that it can be written.
TEST_F(CliTest, KeyboardToTablesAnswersEachSaveDialogByItsOption)
{
    struct Case {
        const char *name;
        // The three forms of a keyboard file: 770 bytes are two parts of 384 and CR LF, 768 bytes
        // are the two parts alone, and 384 bytes are the Russian part alone. Each part is three
        // key maps of 128 bytes.
        Bytes kbd;
        bool english, russian;  // which options are given
        std::string note;       // printed on the error stream
        bool englishWritten, russianWritten;
        // Defaults to success, so only the refused case at the end of the table names a status.
        int status = 0;
    };
    const std::string russianOnly =
        "tessor-cli: Attention! This special XKR keyboard file contains only Russian part.\n";
    const Case cases[] = {
        // The prompt that names the two save dialogs is not printed.
        {"both parts", WithTrailer(770), true, true, "", true, true},
        {"English only", WithTrailer(770), true, false, "", true, false},
        {"Russian only", Pattern(768, 4), false, true, "", false, true},
        {"Russian-only form", Pattern(384, 5), false, true, russianOnly, false, true},
        // A part that is not there: nothing is written, not even the other part.
        {"Russian-only form asked for English", Pattern(384, 6), true, true,
         "tessor-cli: KBD: the keyboard file holds only the Russian part; nothing written\n", false, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both folders are emptied for every case because the checks below ask whether a table
        // exists. The names are the same in each case, so an en.tbl left by the first would make
        // "Russian only" fail. The folders are made anew at once, since the input is put there
        // next.
        std::filesystem::remove_all(files);
        std::filesystem::remove_all(gui);
        std::filesystem::create_directories(files);
        std::filesystem::create_directories(gui);
        const std::string kbd = put("layout.kbd", c.kbd);

        std::vector<std::string> args{"kbd2tbl", kbd};
        // The dialog that opens the keyboard file is always answered. The two save dialogs get an
        // entry only together with their option, which keeps the choices of the two programs in
        // step.
        std::map<std::string, std::string> answers{{openKbd, kbd}};
        if (c.english) {
            args.insert(args.end(), {"--english", at("en.tbl")});
            answers[saveEnglish] = guiAt("en.tbl");
        }
        if (c.russian) {
            args.insert(args.end(), {"--russian", at("ru.tbl")});
            answers[saveRussian] = guiAt("ru.tbl");
        }
        const CliResult r = run(args);
        EXPECT_EQ(r.status, c.status);
        // The note spells the input as KBD, since its path is known only at run time. Notes
        // without that word, such as the one about the Russian part, pass through Replaced
        // unchanged.
        EXPECT_EQ(r.err, Replaced(c.note, "KBD", kbd));
        runGui(&FontMain::btnKbdToTblClick, answers);

        // Compared with a flag and not just asserted, so that a table that was not asked for fails
        // the test as surely as one that is missing. In the refused case both flags are false,
        // which shows that the Russian table is held back as well.
        EXPECT_EQ(std::filesystem::exists(at("en.tbl")), c.englishWritten);
        EXPECT_EQ(std::filesystem::exists(at("ru.tbl")), c.russianWritten);
        // The contents are compared just where the command is expected to write. For the refused
        // case nothing is asked of what the desktop program leaves in its folder.
        if (c.englishWritten) {
            EXPECT_EQ(ReadFile(at("en.tbl")), ReadFile(guiAt("en.tbl")));
        }
        if (c.russianWritten) {
            EXPECT_EQ(ReadFile(at("ru.tbl")), ReadFile(guiAt("ru.tbl")));
        }
    }
}

// Splits a keyboard file and joins the two tables again. The result must be the file it began
// with, byte for byte, first from the command and then from the desktop program.
TEST_F(CliTest, TablesToKeyboardJoinsTheTablesAsTheConverterDoes)
{
    const Bytes original = WithTrailer(770, true, 7);
    const std::string kbd = put("orig.kbd", original);
    // An ASSERT, since the two tables written here are the input of everything that follows.
    // Without them the later failures would say nothing about joining.
    ASSERT_EQ(run({"kbd2tbl", kbd, "--english", at("en.tbl"), "--russian", at("ru.tbl")}).status, 0);

    // The prompt that asks for the two tables is not printed.
    const CliResult r = run({"tbl2kbd", at("en.tbl"), at("ru.tbl"), at("joined.kbd")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Comparing with the original, not just with the other program's file, proves that nothing is
    // lost on the way: the two parts come back in their order and the CR LF at the end is there
    // again.
    EXPECT_EQ(ReadFile(at("joined.kbd")), original);

    // The desktop program reads the tables that the command split off, under at and not guiAt.
    // Only its output goes to its own folder, so the comparison is about joining alone.
    runGui(&FontMain::btnMiNTToXKRClick,
           {{openEnglishTbl, at("en.tbl")}, {openRussianTbl, at("ru.tbl")}, {saveKbd, guiAt("joined.kbd")}});
    EXPECT_EQ(ReadFile(guiAt("joined.kbd")), original);
}

TEST_F(CliTest, TablesToKeyboardNotesWhatATableHoldsAfterTheKeyMaps)
{
    // A sound Russian table that ends where its key maps do: 388 bytes are 4 before the maps and
    // 384 of maps. It can cause no note itself, so every note expected below comes from the
    // English table.
    const std::string russian = put("ru.tbl", MintTable(388));
    struct Case {
        const char *name;
        // The magic decides how many bytes come before the maps. With 384 bytes of maps the ends
        // follow: 2 + 384 = 386 for 0x2771, 4 + 384 = 388 for 0x2772 and 8 + 384 = 392 for 0x2773.
        std::uint16_t magic;  // its key maps end at 386, 388 or 392
        std::size_t size;
        Bytes tail;           // after the key maps
        std::string note;
    };
    // A tail of zeros is passed over in silence, whatever its length. Once one byte in it is not
    // zero, the whole tail is counted, zeros included: 0, 0, 0x41, 0x5e, 0x80, 0 is reported as 6
    // bytes, not as 3.
    const Case cases[] = {
        {"nothing", 0x2772, 388, {}, ""},
        {"zero bytes only", 0x2772, 388, Bytes(20, 0), ""},
        {"dead keys", 0x2772, 388, {0, 0, 0x41, 0x5e, 0x80, 0}, "tessor-cli: note: TABLE: 6 bytes after the key maps are not carried over\n"},
        {"dead keys behind a bare magic", 0x2771, 386, {0, 0x41, 0}, "tessor-cli: note: TABLE: 3 bytes after the key maps are not carried over\n"},
        {"character-set form, nothing", 0x2773, 392, Bytes(4, 0), ""},
        {"character-set form, dead keys", 0x2773, 392, {0x41, 0}, "tessor-cli: note: TABLE: 2 bytes after the key maps are not carried over\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The table is made exactly as long as its form needs and the tail is added after it, so
        // the number of bytes in the note is the length of the tail.
        Bytes table = MintTable(c.size, c.magic);
        table.insert(table.end(), c.tail.begin(), c.tail.end());
        const std::string path = put("extended.tbl", table);
        const CliResult r = run({"tbl2kbd", path, russian, at("joined.kbd")});
        // A tail is worth a note but is no reason to refuse the table: the status stays 0.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, Replaced(c.note, "TABLE", path));
        EXPECT_TRUE(std::filesystem::exists(at("joined.kbd")));
    }
}

TEST_F(CliTest, NamesAreTakenLiterally)
{
#ifdef _WIN32
    // GTEST_SKIP returns from the test body, so on Windows nothing below it runs, although it is
    // still compiled.
    GTEST_SKIP() << "Windows names files in UTF-16: bytes that are no UTF-8 name no file there";
#endif
    // No default extension, and a name that is not valid UTF-8 stays as it is.
    const std::string in = put("in", WithTrailer(2050));
    // The bytes 0xFF and 0xFE occur nowhere in valid UTF-8, so a command that converted its
    // arguments to Unicode and back could not keep this name.
    const std::string out = at("out\xff\xfe");
    EXPECT_EQ(run({"xkr2gdos", in, out, "--template", templ.string()}).status, 0);
    // The whole folder is compared, not just the one name: an extension added to the name, a name
    // that was repaired, or a temporary file left behind would each show up as a difference.
    EXPECT_EQ(filesIn(files), (std::vector<std::string>{"in", "out\xff\xfe"}));
    EXPECT_EQ(run({"gdos2xkr", out, at("back")}).status, 0);
    // Going to GDOS and back must return the input with its CR LF, and it also proves that the
    // oddly named file could be opened for reading.
    EXPECT_EQ(ReadFile(at("back")), ReadFile(in));
}

// Tries the sources of a template from the weakest to the strongest within one test: first the
// built-in one, then 08.qtv in the start directory, then --template. The order of the steps
// matters, as each leaves in place what the next one has to override.
TEST_F(CliTest, TemplateIsFoundAsTessorFindsIt)
{
    const std::string in = put("in.fnt", WithTrailer(1154));
    // Found nowhere: the one built into the program, the converter's data file.
    CliResult r = run({"xkr2gdos", in, at("out")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const Bytes builtIn = ReadFile(TESSOR_TEMPLATE_FILE);
    // The slices below take bytes up to 602 from the template file, so its size has to be certain
    // first.
    ASSERT_EQ(builtIn.size(), tessor::templateSize);
    Bytes withBuiltIn = ReadFile(at("out"));
    ASSERT_EQ(withBuiltIn.size(), 1754u);
    // Bytes 4 to 35 are left out of the comparison because they hold the title, which the command
    // sets itself. Everything else in the first 602 bytes must be the template's. The 6x6 input
    // uses the first block, so the offsets in the output and in the template file agree.
    EXPECT_EQ(Bytes(withBuiltIn.begin(), withBuiltIn.begin() + 4), Bytes(builtIn.begin(), builtIn.begin() + 4));
    EXPECT_EQ(Bytes(withBuiltIn.begin() + 36, withBuiltIn.begin() + 602), Bytes(builtIn.begin() + 36, builtIn.begin() + 602));

    WriteFile(start / "08.qtv", templateBytes);
    r = run({"xkr2gdos", in, at("out")});
    EXPECT_EQ(r.status, 0);
    // From here on both programs have the same template to find in the start directory, and no
    // --template is given, so equal files mean that both looked it up with the same result.
    runGui(&FontMain::btnXKR2GDOSClick, {{openXkr, in}, {saveGdos, guiAt("out")}});
    EXPECT_EQ(ReadFile(at("out")), ReadFile(guiAt("out")));
    // The commands' temporary font never lands in the start directory.
    EXPECT_EQ(filesIn(start), std::vector<std::string>{"08.qtv"});

    // --template wins over the one in the start directory.
    Bytes other = LoadableTemplate();
    // Byte 1 is the low byte of the id word, which is stored high byte first. Changing it marks
    // the output, since the first four bytes are copied from the template used. 08.qtv is still in
    // the start directory when this template is named.
    other[1] = 77;  // another font id
    WriteFile(root / "other.qtv", other);
    EXPECT_EQ(run({"xkr2gdos", in, at("out2"), "--template", (root / "other.qtv").string()}).status, 0);
    const Bytes withOther = ReadFile(at("out2"));
    ASSERT_EQ(withOther.size(), 1754u);
    EXPECT_EQ(Bytes(withOther.begin(), withOther.begin() + 4), Bytes(other.begin(), other.begin() + 4));
}

// Goes through the reasons for refusing a template from the outside in: the file cannot be read,
// it is too short, one of its blocks does not fit its font size. Each message has to name the
// file, and no output may appear.
TEST_F(CliTest, ATemplateThatCannotServeIsRefusedByName)
{
    const std::string in = put("in.fnt", WithTrailer(1154));
    // One byte less than the smallest template: three blocks of 602 bytes make 1,806.
    const std::string shortOne = put("short.qtv", Pattern(1805, 1));
    std::filesystem::create_directory(files / "dir");
    struct Case {
        std::string templateFile, err;
    };
    const Case cases[] = {
        {at("none.qtv"), "template " + at("none.qtv") + ": No such file or directory"},
        {shortOne, "template " + shortOne + ": not a template (1805 bytes, 1806 or more needed)"},
        {at("dir"), "template " + at("dir") + ": Is a directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.templateFile);
        const CliResult r = run({"xkr2gdos", in, at("out"), "--template", c.templateFile});
        // The three cases share the loop but not the status. The short file was read and its
        // content refused, which is 1; the missing file and the directory could not be read, which
        // is 3.
        EXPECT_EQ(r.status, c.templateFile == shortOne ? 1 : 3);  // refused content; a file that cannot be read
        EXPECT_EQ(r.err, "tessor-cli: " + c.err + "\n");
        EXPECT_FALSE(std::filesystem::exists(at("out")));
    }
    // Blocks that are no GEM headers of their XKR size, each named.
    const auto setWord = [](Bytes bytes, std::size_t at, std::uint16_t value) {
        // The lambda takes its bytes by value, so this changes a copy. Each case below starts from
        // an intact template with a single word altered, and the original is still whole for the
        // check at the end.
        bytes[at] = static_cast<std::uint8_t>(value >> 8);  // Motorola order
        bytes[at + 1] = static_cast<std::uint8_t>(value);
        return bytes;
    };
    const Bytes good = LoadableTemplate();
    // A complete 8x8 font of 2,650 bytes. It is longer than the 1,806 needed, so it gets past the
    // size check and is refused for its first block, which describes cells 8 wide where 6 are
    // required.
    const Bytes gemFont = font_builder::monospaced(0, 255, 8, 8).bytes();
    struct BlockCase {
        const char *name;
        Bytes templ;
        std::string err;
    };
    // The positions are the start of a block plus the offset of a field in the header: 602 + 82 is
    // form_height in the second block, 1204 + 82 the same field in the third. The offset table
    // begins at 88 with two bytes an entry, so 88 + 2 * 5 is entry 5. In an 8-wide font it must be
    // 5 * 8 = 40, and 41 breaks that by one.
    const BlockCase blockCases[] = {
        {"a GEM font", gemFont, "block 0 (bytes 0 to 601, for 6x6 fonts): max_cell_width is 8, not 6"},
        {"8x8 block of 8x16", setWord(good, 602 + 82, 16), "block 1 (bytes 602 to 1203, for 8x8 fonts): form_height is 16, not 8"},
        {"no GEM header", Pattern(tessor::templateSize, 5),
         "block 0 (bytes 0 to 601, for 6x6 fonts): not a GEM font header: it fails the format's checks"},
        {"8x16 block of 8x8", setWord(good, 1204 + 82, 8), "block 2 (bytes 1204 to 1805, for 8x16 fonts): form_height is 8, not 16"},
        {"first character 32", setWord(good, 36, 32), "block 0 (bytes 0 to 601, for 6x6 fonts): first_ade is 32, not 0"},
        {"compressed", setWord(good, 602 + 66, 0x0004 | 0x0020), "block 1 (bytes 602 to 1203, for 8x8 fonts): "
                                                               "its flags mark a horizontal offset table or a compressed form"},
        {"uneven offsets", setWord(good, 1204 + 88 + 2 * 5, 41),
         "block 2 (bytes 1204 to 1805, for 8x16 fonts): offset table entry 5 is 41, not 40"},
    };
    for (const BlockCase &c : blockCases) {
        SCOPED_TRACE(c.name);
        WriteFile(root / "bad.qtv", c.templ);
        // The input is a 6x6 font, which needs just the first block. Faults in the second and
        // third block are refused all the same, so the command checks the entire template and not
        // only the part it is about to use.
        const CliResult r = run({"xkr2gdos", in, at("out"), "--template", (root / "bad.qtv").string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "tessor-cli: template " + (root / "bad.qtv").string() + ": " + c.err + "\n");
        EXPECT_FALSE(std::filesystem::exists(at("out")));
    }
    // The template built into the program serves every size.
    EXPECT_EQ(tessor::cli::TemplateBlocksProblem(tessor::cli::BuiltInTemplate()), "");
    // TemplateBlocksProblem returns the reason as text, and an empty text when every block fits.
    // Checking the unaltered template shows that the refusals above come from the altered words
    // and not from the template they started from.
    EXPECT_EQ(tessor::cli::TemplateBlocksProblem(good), "");

    // One found in the start directory is checked the same way.
    WriteFile(start / "08.qtv", Pattern(100, 2));
    // Without --template the command falls back on the start directory. A file found there that is
    // too short is an error of its own: the command does not pass over it and use the built-in
    // template.
    const CliResult r = run({"xkr2gdos", in, at("out")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tessor-cli: template " + (start / "08.qtv").string() + ": not a template (100 bytes, 1806 or more needed)\n");
}

// Covers an output that would destroy something else the command uses. Files are compared by
// identity and not by spelling, and the refusal has to come before any output is opened, since
// opening one for writing would already empty it.
TEST_F(CliTest, AnOutputThatIsAnInputOrAnotherOutputIsRefused)
{
    const std::string gdos = put("font.gdos", Pattern(2650, 1));
    const std::string kbd = put("k.kbd", WithTrailer(770));
    const std::string table = put("t.tbl", MintTable(393));
    const std::string shortGdos = "./files/../files/font.gdos";
    // A second name for the same file. The two paths differ in every way a comparison of strings
    // could see, so only asking the file system can tell that writing to one overwrites the other.
    std::filesystem::create_hard_link(files / "font.gdos", files / "hard.gdos");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Besides inputs, the cases cover a template named as the output and two outputs that are one
    // file. For t.out that has to be noticed before the file exists. The same table given twice as
    // input is no error in itself; what is refused in the last case is writing to it.
    const Case cases[] = {
        {{"gdos2xkr", gdos, gdos}, gdos + " is the same file as the input " + gdos},
        {{"gdos2xkr", gdos, at("hard.gdos")}, at("hard.gdos") + " is the same file as the input " + gdos},
        {{"render", gdos, gdos}, gdos + " is the same file as the input " + gdos},
        {{"xkr2gdos", put("x.fnt", WithTrailer(1154)), templ.string(), "--template", templ.string()},
         templ.string() + " is the same file as the input " + templ.string()},
        {{"kbd2tbl", kbd, "--english", at("t.out"), "--russian", at("t.out")}, at("t.out") + " and " + at("t.out") + " are the same file"},
        {{"kbd2tbl", kbd, "--english", table, "--russian", at("./t.tbl")}, at("./t.tbl") + " and " + table + " are the same file"},
#ifdef _WIN32
        // Names that differ in case only are one file there, made or not.
        {{"kbd2tbl", kbd, "--english", at("OUT.tbl"), "--russian", at("out.tbl")},
         at("out.tbl") + " and " + at("OUT.tbl") + " are the same file"},
#endif
        {{"tbl2kbd", table, table, table}, table + " is the same file as the input " + table},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.err);
        // Read anew for each case and compared after the run. The message alone would not show
        // that the input was left alone.
        const Bytes before = ReadFile(gdos);
        const CliResult r = run(c.args);
        // Naming the same file twice counts as wrong usage, not as a fault of the content, hence 2
        // and not 1.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "tessor-cli: " + c.err + "; nothing written\n");
        EXPECT_EQ(ReadFile(gdos), before);
        EXPECT_FALSE(std::filesystem::exists(at("t.out")));
    }
}

// ---- Refused inputs and I/O errors ------------------------------------------

TEST_F(CliTest, RefusedInputsPrintTheConvertersMessageAndWriteNothing)
{
    // One refusal with its exact text. The words are placeholders because the paths are known only
    // when the test runs; besides the two named below, TABLE stands for a sound MiNT table.
    struct Case {
        const char *name;
        Bytes input;
        std::vector<std::string> args;  // "IN" and "OUT" stand for the files
        int status;
        std::string err;
    };
    const std::string t = templ.string();
    // A refused file gets two lines: the desktop program's message, then one of the command's own
    // with the sizes it takes, the size it was given and, where the content is recognized, the
    // command to use instead. The refused titles have the first message alone, since nothing is
    // wrong with the file. Sizes are printed with a comma at the thousands.
    const Case cases[] = {
        {"XKR font of a wrong size", Pattern(1754, 1), {"xkr2gdos", "IN", "OUT", "--template", t}, 1,
         "tessor-cli: This is corrupted XKR-font\n"
         "tessor-cli: xkr2gdos takes XKR fonts of 1,154, 2,050 or 4,098 bytes ending in CR LF; IN has 1,754 bytes: use `import` for BDF and PSF fonts\n"},
        {"GEM font as an XKR font", font_builder::monospaced(0, 255, 8, 8).bytes(), {"xkr2gdos", "IN", "OUT", "--template", t}, 1,
         "tessor-cli: This is corrupted XKR-font\n"
         "tessor-cli: xkr2gdos takes XKR fonts of 1,154, 2,050 or 4,098 bytes ending in CR LF; IN has 2,650 bytes: it is a GEM font already: use `gdos2xkr` or `export`\n"},
        {"XKR font without CR LF", WithTrailer(1154, false), {"xkr2gdos", "IN", "OUT", "--template", t}, 1,
         "tessor-cli: This is corrupted 6x6 XKR-font\n"
         "tessor-cli: xkr2gdos takes XKR fonts of 1,154, 2,050 or 4,098 bytes ending in CR LF; IN has 1,154 bytes but does not end in CR LF\n"},
        {"8x16 XKR font without CR LF", WithTrailer(4098, false), {"xkr2gdos", "IN", "OUT", "--template", t}, 1,
         "tessor-cli: This is corrupted 8x8 XKR-font\n"
         "tessor-cli: xkr2gdos takes XKR fonts of 1,154, 2,050 or 4,098 bytes ending in CR LF; IN has 4,098 bytes but does not end in CR LF\n"},
        {"title of 33 characters", WithTrailer(2050), {"xkr2gdos", "IN", "OUT", "--template", t, "--title", std::string(33, 'a')},
         1, "tessor-cli: Font title length is limited to 32 letters.\nPlease enter it again!\n"},
        // 31 letters and one character outside the BMP: 33 UTF-16 code units.
        {"title of 33 code units", WithTrailer(2050),
         {"xkr2gdos", "IN", "OUT", "--template", t, "--title", std::string(31, 'a') + "\xf0\x9f\x98\x80"}, 1,
         "tessor-cli: Font title length is limited to 32 letters.\nPlease enter it again!\n"},
        {"16x32 GDOS font", Pattern(16986, 2), {"gdos2xkr", "IN", "OUT"}, 1,
         "tessor-cli: This is 16x32 Atari GDOS font.\n\nFor the moment relevant XKR-family font is not exist.\n"
         "tessor-cli: gdos2xkr takes 256-character GDOS fonts of 1,754, 2,650 or 4,698 bytes; IN has 16,986 bytes: use `export`\n"},
        {"128-character GDOS font", Pattern(1370, 3), {"gdos2xkr", "IN", "OUT"}, 1,
         "tessor-cli: This is corrupted Atari GDOS font.\n"
         "tessor-cli: gdos2xkr takes 256-character GDOS fonts of 1,754, 2,650 or 4,698 bytes; IN has 1,370 bytes: use `export`\n"},
        {"keyboard file of a wrong size", Pattern(769, 4), {"kbd2tbl", "IN", "--english", "OUT"}, 1,
         "tessor-cli: This is corrupted XKR Keyboard layout file!\n"
         "tessor-cli: kbd2tbl takes XKR keyboard files of 770 bytes ending in CR LF, of 768 or of 384 bytes; IN has 769 bytes\n"},
        {"MiNT table as a keyboard file", MintTable(393), {"kbd2tbl", "IN", "--english", "OUT"}, 1,
         "tessor-cli: This is corrupted XKR Keyboard layout file!\n"
         "tessor-cli: kbd2tbl takes XKR keyboard files of 770 bytes ending in CR LF, of 768 or of 384 bytes; IN has 393 bytes: it is a MiNT table: use `tbl2kbd`\n"},
        {"keyboard file without CR LF", WithTrailer(770, false), {"kbd2tbl", "IN", "--russian", "OUT"}, 1,
         "tessor-cli: This is corrupted XKR Keyboard layout file!\n"
         "tessor-cli: kbd2tbl takes XKR keyboard files of 770 bytes ending in CR LF, of 768 or of 384 bytes; IN has 770 bytes but does not end in CR LF\n"},
        {"short English table", MintTable(300), {"tbl2kbd", "IN", "TABLE", "OUT"}, 1,
         "tessor-cli: This is corrupted Atari MiNT English keyboard file!\n\n"
         "\"input\" is marked 0x2772 and so needs 388 bytes, but has 300.\n"
         "tessor-cli: tbl2kbd takes MiNT keyboard tables that start with 0x2771, 0x2772 or 0x2773 and hold three key maps; IN has 300 bytes\n"},
        {"Russian table of the 0x2773 form cut short", MintTable(391, 0x2773), {"tbl2kbd", "TABLE", "IN", "OUT"}, 1,
         "tessor-cli: This is corrupted Atari MiNT Russian keyboard file!\n\n"
         "\"input\" is marked 0x2773 and so needs 392 bytes, but has 391.\n"
         "tessor-cli: tbl2kbd takes MiNT keyboard tables that start with 0x2771, 0x2772 or 0x2773 and hold three key maps; IN has 391 bytes\n"},
        {"GEM font as a table", Pattern(2650, 1), {"tbl2kbd", "TABLE", "IN", "OUT"}, 1,
         "tessor-cli: This is not Atari MiNT Russian keyboard file!\n\n"
         "\"input\" does not start with 0x2771, 0x2772 or 0x2773, the marks of MiNT keyboard tables.\n"
         "tessor-cli: tbl2kbd takes MiNT keyboard tables that start with 0x2771, 0x2772 or 0x2773 and hold three key maps; IN has 2,650 bytes\n"},
        {"keyboard file as a table", WithTrailer(770), {"tbl2kbd", "IN", "TABLE", "OUT"}, 1,
         "tessor-cli: This is not Atari MiNT English keyboard file!\n\n"
         "\"input\" does not start with 0x2771, 0x2772 or 0x2773, the marks of MiNT keyboard tables.\n"
         "tessor-cli: tbl2kbd takes MiNT keyboard tables that start with 0x2771, 0x2772 or 0x2773 and hold three key maps; IN has 770 bytes: use `kbd2tbl` for XKR keyboard files\n"},
    };
    // Kept in root and not in files, because the check at the end of the loop expects the input to
    // be alone in files. With the mark 0x2773 a table needs 392 bytes, so 393 are enough, and a
    // refusal can only be about the other table.
    const std::filesystem::path table = root / "good.tbl";
    WriteFile(table, MintTable(393, 0x2773));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = put("input", c.input);
        std::vector<std::string> args = c.args;
        // Only an argument that is a placeholder as a whole is replaced. Options and titles pass
        // through untouched. The loop works on a copy of the arguments, taken by reference so that
        // the assignment sticks.
        for (auto &a : args)
            a = a == "IN" ? in : a == "OUT" ? at("output") : a == "TABLE" ? table.string() : a;
        const CliResult r = run(args);
        EXPECT_EQ(r.status, c.status);
        // Replaced changes the first IN it meets, and the search minds the case, so "MiNT" is not
        // touched. A new message with a capital IN ahead of the file's name would be filled in at
        // the wrong place.
        EXPECT_EQ(r.err, Replaced(c.err, "IN", in));
        EXPECT_EQ(r.out, "");
        // Looks at the whole folder, so a temporary file left behind fails the test just as an
        // output would.
        EXPECT_EQ(filesIn(files), std::vector<std::string>{"input"});
    }
}

TEST_F(CliTest, InputsThatAreNoFilesAreSaidToBeSo)
{
    // Not a "corrupted" font or table: the name and what is wrong with it.
    std::filesystem::create_directory(files / "dir");
    // A sound first table, so that in the tbl2kbd case the second argument is what gets refused.
    const std::string table = put("t.tbl", MintTable(393));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // The desktop program's words about corrupted files are expected nowhere here. The path
    // /dev/null is worth its own case: it exists and can be opened, but it is not a regular file,
    // and it must not be taken for an empty table.
    const Case cases[] = {
        {{"gdos2xkr", at("missing"), at("out")}, at("missing") + ": No such file or directory"},
        {{"xkr2gdos", at("dir"), at("out")}, at("dir") + ": Is a directory"},
        {{"kbd2tbl", at("missing"), "--english", at("out")}, at("missing") + ": No such file or directory"},
#ifndef _WIN32
        {{"tbl2kbd", table, "/dev/null", at("out")}, "/dev/null: not a regular file"},
#endif
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[0]);
        const CliResult r = run(c.args);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, "tessor-cli: " + c.err + "\n");
        EXPECT_FALSE(std::filesystem::exists(at("out")));
    }
}

// The inputs here are sound, so every failure comes from writing. The system's reason must be
// printed with the name of the output, not of the input.
TEST_F(CliTest, IoErrorsPrintTheErrorReportAndExitWith3)
{
    const std::string xkr = put("font.xkr", WithTrailer(2050));
    const std::string gdos = put("font.gdos", Pattern(2650, 1));
    std::filesystem::create_directory(files / "dir");
    // Three folders on this path do not exist. The commands do not make the folders above a file
    // they are told to write, so this fails on opening.
    const std::string noDir = at("no/such/dir/out");
    // A path on which writing fails for lack of space. It may be empty where the system offers no
    // such place, and the loop then leaves out the cases that need it.
    const std::string full = full_disk_path();

    struct Case {
        const char *name;
        std::vector<std::string> args;
        std::string err;
    };
    // Every message names the file it concerns, as given on the command line.
    const Case cases[] = {
        {"output in a missing directory", {"gdos2xkr", gdos, noDir}, "tessor-cli: " + noDir + ": No such file or directory\n"},
        {"output is a directory", {"xkr2gdos", xkr, at("dir"), "--template", templ.string()},
         "tessor-cli: " + at("dir") + ": Is a directory\n"},
        {"table in a missing directory", {"kbd2tbl", put("k.kbd", Pattern(768, 4)), "--russian", noDir},
         "tessor-cli: " + noDir + ": No such file or directory\n"},
        {"full disk", {"gdos2xkr", gdos, full}, "tessor-cli: " + full + ": No space left on device\n"},
        {"full disk for the picture", {"render", put("s.fnt", font_builder::monospaced(0, 255, 8, 8).bytes()), full},
         "tessor-cli: " + full + ": No space left on device\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The full disk's path is the last argument in both cases that use it, so an empty last
        // argument marks exactly those two. A new case has to keep the path last to be skipped in
        // the same way.
        if (full.empty() && c.args.back().empty())
            continue;  // no full disk here
        const CliResult r = run(c.args);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(std::filesystem::exists(at("out.kbd")));
        EXPECT_FALSE(std::filesystem::exists(at("out")));
    }
}

// A title character outside Latin-1 is stored as its low byte, with a note.
TEST_F(CliTest, TitleCharactersAGemTitleCannotHoldAreNoted)
{
    const std::string in = put("in.fnt", WithTrailer(1154));
    // Makes a BDF file for import to read. Both commands that take --title can then be tried with
    // the same titles.
    ASSERT_EQ(run({"export", put("g.fnt", font_builder::monospaced(0, 255, 8, 8).bytes()), at("f.bdf")}).status, 0);
    const std::string note = "tessor-cli: note: --title: a GEM title holds Latin-1 characters only; stored as their low bytes: ";
    struct Case {
        std::string title, note;
        Bytes stored;
    };
    // U+00E9 fits in one byte and needs no note. U+0428 keeps 0x28 and U+044F keeps 0x4F. U+1F600
    // is two code units in UTF-16, 0xD83D and 0xDE00, so it leaves two low bytes, 0x3D and 0x00,
    // which is why its note lists both.
    const Case cases[] = {
        {"Caf\xc3\xa9", "", {'C', 'a', 'f', 0xE9}},
        {"\xd0\xa8 x\xd1\x8f", note + "\"\xd0\xa8\" (U+0428) as 0x28, \"\xd1\x8f\" (U+044F) as 0x4F\n", {0x28, ' ', 'x', 0x4F}},
        {"a\xf0\x9f\x98\x80", note + "\"\xf0\x9f\x98\x80\" (U+1F600) as 0x3D 0x00\n", {'a', 0x3D}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // The same title goes through xkr2gdos and import. The note and the bytes stored must not
        // depend on which command writes the font.
        for (const std::vector<std::string> &args : {std::vector<std::string>{"xkr2gdos", in, at("out"), "--title", c.title},
                                                     {"import", at("f.bdf"), at("out"), "--title", c.title}}) {
            // Both commands write to the same name, so the earlier file is removed to make sure
            // that the bytes examined come from this run.
            std::filesystem::remove(at("out"));
            const CliResult r = run(args);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, c.note);
            const Bytes out = ReadFile(at("out"));
            ASSERT_GE(out.size(), 36u);
            // Compares as many bytes as the case lists, beginning at the title's place in the
            // header, byte 4. The size check before it makes sure that the whole name field is
            // there.
            EXPECT_EQ(Bytes(out.begin() + 4, out.begin() + 4 + static_cast<std::ptrdiff_t>(c.stored.size())), c.stored);
        }
    }
}

// One rule for every command: 3 when a file cannot be opened, read or
// written (a missing one too), 1 when its content is refused, 2 for wrong
// usage. Each case also says why on the error stream and writes nothing.
TEST_F(CliTest, EveryCommandKeepsTheOneStatusRule)
{
    const std::string xkr = put("x.fnt", WithTrailer(2050));
    const std::string gdos = put("g.fnt", font_builder::monospaced(0, 255, 8, 8).bytes());
    const std::string kbd = put("k.kbd", WithTrailer(770));
    const std::string table = put("t.tbl", MintTable(393));
    // The BDF file for the import cases is made by the export command itself, so a failure there
    // ends the test at once.
    ASSERT_EQ(run({"export", gdos, at("f.bdf")}).status, 0);
    const std::string bdf = at("f.bdf");
    const std::string junk = put("junk", Pattern(1000, 3));  // no font, table or keyboard file
    const std::string missing = at("missing");
    const std::string out = at("no/such/dir/out");
    // Written as one argument with an equals sign, so that a case can add it as a single item.
    const std::string xkrTempl = "--template=" + templ.string();
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // For each command the table tries the same faults: an input that is missing, one with the
    // wrong content, an output that cannot be made, and wrong usage. The other arguments of a case
    // are sound, so one fault at a time decides the status. With several fonts the statuses rank
    // 2, 3, 1: junk together with a missing font gives 3, although the junk comes first.
    const Case cases[] = {
        {{"info", missing}, 3}, {{"info", junk}, 1}, {{"info"}, 2},
        {{"render", missing, at("o.png")}, 3}, {{"render", junk, at("o.png")}, 1}, {{"render", gdos, out}, 3},
        {{"render", gdos, at("o.png"), "--zoom", "0"}, 2},
        {{"xkr2gdos", missing, at("o")}, 3}, {{"xkr2gdos", junk, at("o"), xkrTempl}, 1}, {{"xkr2gdos", xkr, out, xkrTempl}, 3},
        {{"xkr2gdos", xkr, at("o"), "--template", missing}, 3}, {{"xkr2gdos", xkr, at("o"), "--template", junk}, 1},
        {{"xkr2gdos", xkr, at("o"), "--bold"}, 2},
        {{"gdos2xkr", missing, at("o")}, 3}, {{"gdos2xkr", junk, at("o")}, 1}, {{"gdos2xkr", gdos, out}, 3},
        {{"gdos2xkr", gdos, gdos}, 2},
        {{"kbd2tbl", missing, "--english", at("o")}, 3}, {{"kbd2tbl", junk, "--english", at("o")}, 1},
        {{"kbd2tbl", kbd, "--english", out}, 3}, {{"kbd2tbl", kbd}, 2},
        {{"tbl2kbd", missing, table, at("o")}, 3}, {{"tbl2kbd", table, junk, at("o")}, 1}, {{"tbl2kbd", table, table, out}, 3},
        {{"tbl2kbd", table, at("o")}, 2},
        {{"export", missing, at("o.bdf")}, 3}, {{"export", junk, at("o.bdf")}, 1}, {{"export", gdos, out + ".bdf"}, 3},
        {{"export", gdos, at("o.txt")}, 2},
        {{"import", missing, at("o")}, 3}, {{"import", junk, at("o")}, 1}, {{"import", bdf, out}, 3},
        {{"import", bdf, at("o"), "--to", "png"}, 2},
        // Several fonts: the worst status of them, wrong usage before I/O before content.
        {{"info", gdos, missing}, 3}, {{"info", junk, gdos}, 1}, {{"info", junk, missing, gdos}, 3},
        {{"export", junk, missing, files.string() + "/", "--format", "bdf"}, 3},
        {{"export", junk, files.string() + "/", "--format", "bdf"}, 1},
        {{"export", gdos, junk, at("o.bdf")}, 2}, {{"export", gdos, files.string() + "/"}, 2},
        // An output folder is made as needed; one under a file cannot be.
        {{"export", gdos, junk + "/dir/", "--format", "bdf"}, 3},
        {{"frobnicate"}, 2},
#ifdef __linux__
        // A file that opens but cannot be read: the same status and words everywhere.
        {{"import", "/proc/self/mem", at("o")}, 3}, {{"tbl2kbd", "/proc/self/mem", table, at("o")}, 3},
        {{"info", "/proc/self/mem"}, 3}, {{"render", "/proc/self/mem", at("o.png")}, 3},
        {{"xkr2gdos", "/proc/self/mem", at("o"), xkrTempl}, 3}, {{"gdos2xkr", "/proc/self/mem", at("o")}, 3},
        {{"kbd2tbl", "/proc/self/mem", "--english", at("o")}, 3}, {{"export", "/proc/self/mem", at("o.bdf")}, 3},
#endif
    };
    for (const Case &c : cases) {
        std::string line;
        for (const std::string &a : c.args)
            line += a + " ";
        SCOPED_TRACE(line);
        // The folder holds the inputs from the start, so it is compared with its own state before
        // the run. That catches new files whatever they are called.
        const auto before = filesIn(files);
        const CliResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        // Only that there is a message is checked here. Most of the exact wordings have tests of
        // their own.
        EXPECT_NE(r.err, "");
        EXPECT_EQ(filesIn(files), before) << "nothing written";
#ifdef __linux__
        // Opening this path succeeds, but reading from its beginning fails, because the lowest
        // addresses of a process are not mapped. The length is tested first since some cases have
        // just one argument and args[1] would not exist.
        if (c.args.size() > 1 && c.args[1] == "/proc/self/mem") {
            EXPECT_EQ(r.err, "tessor-cli: /proc/self/mem: Input/output error\n");
        }
#endif
    }
}

// ---- Usage --------------------------------------------------------------------

TEST_F(CliTest, WrongUsageExitsWith2AndAUsageLine)
{
    struct Case {
        std::vector<std::string> args;
        std::string err;  // the whole error stream
    };
    // Shared by all the render cases, so a change to this command's usage has to be made in one
    // place in this test.
    const std::string renderUsage =
        "Usage: tessor-cli render FONT OUT.png [--zoom N] [--no-grid]\n"
        "       tessor-cli render FONT... OUT.png --text TEXT [--effects bold,light,italic,underline,outline,shadow]\n"
        "                         [--zoom N] [--charset NAME]\n";
    const std::string xkr2gdosUsage = "Usage: tessor-cli xkr2gdos XKR OUT [--title TEXT] [--template FILE]\n";
    // Names such as "a" and "f" are no files of the test. That the status is 2 and not 3 shows
    // that the arguments are judged before any file is opened.
    const Case cases[] = {
        {{"info"}, "tessor-cli: missing arguments\nUsage: tessor-cli info FONT [FONT...]\n"},
        {{"gdos2xkr", "a", "b", "c"}, "tessor-cli: too many arguments\nUsage: tessor-cli gdos2xkr GDOS OUT\n"},
        // Several fonts go into a folder, in a format named.
        {{"export", "a", "b", "c.bdf"}, "tessor-cli: to export several fonts, name a folder last\nUsage: " +
                                            std::string(tessor::cli::exportUsage) + "\n"},
        {{"export", "a", "b", "dir/"}, "tessor-cli: exporting into a folder needs --format\nUsage: " +
                                           std::string(tessor::cli::exportUsage) + "\n"},
        {{"tbl2kbd", "a", "b"}, "tessor-cli: missing arguments\nUsage: tessor-cli tbl2kbd ENGLISH.tbl RUSSIAN.tbl OUT.kbd\n"},
        {{"render", "f", "o", "--zoom", "0"}, "tessor-cli: --zoom takes a whole number of 1 or more\n" + renderUsage},
        {{"render", "f", "o", "--zoom", "2x"}, "tessor-cli: --zoom takes a whole number of 1 or more\n" + renderUsage},
        {{"render", "f", "o", "--zoom"}, "tessor-cli: Missing value after '--zoom'.\n" + renderUsage},
        // Text: several fonts make a waterfall of it; its options go with it.
        {{"render", "f", "g", "o"}, "tessor-cli: several fonts make a waterfall of text, which needs --text\n" + renderUsage},
        {{"render", "f", "o", "--effects", "bold"}, "tessor-cli: --effects and --charset go with --text\n" + renderUsage},
        {{"render", "f", "o", "--text", "x", "--no-grid"}, "tessor-cli: --no-grid is for the grid, not for --text\n" + renderUsage},
        {{"render", "f", "o", "--text", "x", "--effects", "bold,wavy"},
         "tessor-cli: unknown effect \"wavy\"; the effects are bold, light, italic, underline, outline, shadow\n" +
             renderUsage},
        {{"render", "f", "o", "--text", "x", "--charset", "ebcdic"},
         "tessor-cli: unknown charset \"ebcdic\"; the charsets are atarist, iso8859-1, iso8859-2, iso8859-3, "
         "iso8859-4, iso8859-5, iso8859-6, iso8859-7, iso8859-8, iso8859-9, iso8859-10, iso8859-11, iso8859-13, "
         "iso8859-14, iso8859-15, iso8859-16, cp437, cp850, cp866, cp874, cp1250, cp1251, cp1252, cp1253, cp1254, cp1255, cp1256, cp1257, koi8-r, koi8-u\n" +
             renderUsage},
        {{"render", "f", "o", "--text", "\xC3("}, "tessor-cli: --text is not valid UTF-8\n" + renderUsage},
        // Options belong to their command.
        {{"gdos2xkr", "a", "b", "--title", "x"}, "tessor-cli: Unknown option 'title'.\nUsage: tessor-cli gdos2xkr GDOS OUT\n"},
        {{"gdos2xkr", "a", "b", "--title=x", "-q"}, "tessor-cli: Unknown options: title, q.\nUsage: tessor-cli gdos2xkr GDOS OUT\n"},
        // A title that is not UTF-8: an overlong NUL (which would empty the
        // title), an encoded surrogate, a value above U+10FFFF, a sequence cut
        // short, a stray continuation byte.
        {{"xkr2gdos", "a", "b", "--title", "\xc0\x80"}, "tessor-cli: --title is not valid UTF-8\n" + xkr2gdosUsage},
        {{"xkr2gdos", "a", "b", "--title", "x\xed\xa0\x80"}, "tessor-cli: --title is not valid UTF-8\n" + xkr2gdosUsage},
        {{"xkr2gdos", "a", "b", "--title", "\xf4\x90\x80\x80"}, "tessor-cli: --title is not valid UTF-8\n" + xkr2gdosUsage},
        {{"xkr2gdos", "a", "b", "--title", "ab\xe2\x82"}, "tessor-cli: --title is not valid UTF-8\n" + xkr2gdosUsage},
        {{"import", "a", "b", "--title", "\x80x"}, "tessor-cli: --title is not valid UTF-8\nUsage: " + std::string(tessor::cli::importUsage) + "\n"},
        // A keyboard file split into no table at all.
        {{"kbd2tbl", "k"}, "tessor-cli: name a table to write: --english, --russian or both\n"
                           "Usage: tessor-cli kbd2tbl KBD [--english OUT.tbl] [--russian OUT.tbl]\n"},
    };
    // The number of arguments is added to the trace because many cases share a command and would
    // look alike.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[0] + " " + std::to_string(c.args.size()));
        const CliResult r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    // With no command, or one that does not exist, there is no single usage to show, so the list
    // of all commands is printed. Two of its lines are looked for anywhere in the text, its first
    // entry and its last form, so that new commands do not break the test.
    for (const std::vector<std::string> &args : {std::vector<std::string>{}, {"frobnicate", "x"}}) {
        const CliResult r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("Usage:\n  tessor-cli info FONT [FONT...]\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("  tessor-cli --help | --version\n"), std::string::npos);
    }
}

// Help that was asked for is a result and not an error: it goes to the standard output, with
// status 0 and an empty error stream.
TEST_F(CliTest, HelpAndVersionGoToTheStandardOutput)
{
    for (const std::vector<std::string> &args : {std::vector<std::string>{"--help"}, {"-h"}}) {
        const CliResult r = run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // Searching backwards from position 0 can match nowhere but at the very start, so this
        // asks whether the text begins with the usage. The same idiom is used below.
        EXPECT_EQ(r.out.rfind("Usage:\n  tessor-cli info FONT [FONT...]\n", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("  3  a file could not be opened, read or written"), std::string::npos) << r.out;
    }
    // A command's own help: its usage and what it does, not the others'.
    const CliResult r = run({"render", "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Usage: tessor-cli render FONT OUT.png [--zoom N] [--no-grid]\n", 0), 0u) << r.out;
    // The piece searched for spans the end of the usage, an empty line and the first words of the
    // description, which fixes the order of the two parts and the gap between them.
    EXPECT_NE(r.out.find("[--charset NAME]\n\n  render write"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("tessor-cli info FONT"), std::string::npos) << r.out;
    EXPECT_EQ(run({"kbd2tbl", "-h"}).out.rfind("Usage: tessor-cli kbd2tbl KBD [--english OUT.tbl] [--russian OUT.tbl]\n", 0), 0u);

    const CliResult v = run({"--version"});
    EXPECT_EQ(v.status, 0);
    // Holds the version in full, so the test has to be changed along with every new version.
    EXPECT_EQ(v.out, "tessor-cli 4.2.0\n");
}

// ---- info and render ----------------------------------------------------------

namespace {

// An 8 x 16 font of codes 32 to 127 with a few pixels, so the picture has
// glyphs, white cells and red crosses.
Bytes SampleFont(bool wrongEndianFlag = false)
{
    auto b = font_builder::monospaced(32, 127, 8, 16);
    b.set_name("Sample");
    // The first two pixels are opposite corners of the cell, column 0 of row 0 and column 7 of row
    // 15. A picture that is shifted or mirrored would therefore put them in the wrong place.
    b.set_pixel('A', 0, 0);
    b.set_pixel('A', 7, 15);
    b.set_pixel('~', 3, 8);
    // Clears the flag in the header and leaves the rest as the builder makes it, so the flag
    // contradicts the order the bytes are really in. Such a font still loads, with a warning.
    if (wrongEndianFlag)
        b.h[gem::hf::flags] &= static_cast<std::uint16_t>(~gem::FLAG_MOTOROLA);
    return b.bytes();
}

// Loads a font within the test, to have something to compare the command's output with. Warnings
// are dropped because the tests look for them on the command's error stream. A failed load is
// recorded as a failure, but the font is returned all the same.
gem::loaded_font Load(const Bytes &bytes, const std::string &path)
{
    gem::loaded_font font;
    EXPECT_EQ(gem::load_font(bytes, path, gem::warning_sink{"x", [](const std::string &) {}}, font), 0);
    return font;
}

}  // namespace

// The first part of the output is not spelled out here but taken from metrics_report, the function
// behind the viewer's report, so the two can't drift apart unnoticed. The lines that the command
// adds are given in full.
TEST_F(CliTest, InfoPrintsTheViewersReportWithWarningsUnderItsOwnName)
{
    const Bytes bytes = SampleFont(true);
    const std::string path = put("sample.fnt", bytes);
    const CliResult r = run({"info", path});
    EXPECT_EQ(r.status, 0);
    // The viewer's report first and unchanged, then what it leaves out.
    EXPECT_EQ(r.out, gem::metrics_report(path, Load(bytes, path).info) +
                         " characters  : 32 to 127 (0x20 to 0x7F)\n"
                         " byte order  : Motorola\n"
                         " flags       : monospaced\n"
                         " file size   : " + tessor::cli::Thousands(bytes.size()) + " bytes\n\n");
    // The 10 characters after the path are ": Sample:" and the line end: 2 + 6 + 1 + 1. This fixes
    // the first line literally, independent of metrics_report.
    EXPECT_EQ(r.out.substr(0, path.size() + 10), path + ": Sample:\n");
    // A wrong flag is no reason to refuse the font. The warning goes to the error stream, so the
    // report can be piped on without it.
    EXPECT_EQ(r.err, "tessor-cli: warning: " + path + ": wrong endian flag in header\n");
}

// A name's bytes are characters of the Atari ST charset, printed in UTF-8.
TEST_F(CliTest, InfoPrintsTheNameInUtf8)
{
    // The literal is split before the last letter because a hex escape takes every hex digit that
    // follows: "\x9ee" would be one number too large for a char. In the Atari ST charset 0x81 is u
    // with diaeresis and 0x9E is sharp s.
    const std::string path = put("gruesse.fnt", gdos_font(3, 10, "Gr\x81\x9e" "e", 14).bytes());
    const CliResult r = run({"info", path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), path + ": Gr\u00fc\u00dfe:\n");
}

// --name gives the font written a family of its own, so that a GEM font
// made from a face can be installed beside that face.
TEST_F(CliTest, ExportNameSetsTheFamily)
{
    const std::string font = put("sans.fnt", gdos_font(5012, 10, "DejaVu Sans", 14).bytes());
    // Puts a zero byte before each ASCII letter, which is UTF-16 with the high byte first, the
    // form a TrueType file uses for its names on Windows. The zero is written as a char in a list,
    // since it would end a string literal.
    const auto utf16 = [](const std::string &ascii) {
        std::string out;
        for (const char c : ascii)
            out += std::string{'\0', c};
        return out;
    };
    // Each case names a text that the file must hold. In the BDF cases the closing quote is part
    // of it: without the quote, "DejaVu Sans" would also be found in "DejaVu Sans GEM", and the
    // plain export would prove nothing.
    const struct {
        const char *out;
        std::vector<std::string> options;
        std::string holds;
    } cases[] = {
        {"plain.bdf", {}, "FAMILY_NAME \"DejaVu Sans\""},
        {"named.bdf", {"--name", "DejaVu Sans GEM"}, "FAMILY_NAME \"DejaVu Sans GEM\""},
        {"named.ttf", {"--name", "DejaVu Sans GEM"}, utf16("DejaVu Sans GEM")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.out);
        std::vector<std::string> args{"export", font, at(c.out)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliResult r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // Read as bytes and searched as one string, which works for the text of a BDF file and for
        // the binary TrueType file alike. A std::string may hold zeros, so the search does not
        // stop at them.
        const Bytes bytes = ReadFile(files / c.out);
        EXPECT_NE(std::string(bytes.begin(), bytes.end()).find(c.holds), std::string::npos);
    }
    // An empty name is refused as wrong usage and does not fall back on the font's own name. Only
    // the first line is compared, up to the line end.
    const CliResult empty = run({"export", font, at("empty.bdf"), "--name", ""});
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.err.substr(0, empty.err.find('\n')), "tessor-cli: --name takes a family name in UTF-8");
}

// An XKR font has no header of its own, so info and render must show it as if the matching
// template block stood before its glyphs. The test puts that font together by hand and expects the
// same report and the same pixels.
TEST_F(CliTest, XkrFontsAreShownThroughTheirTemplateBlockAsTheViewCommandShowsThem)
{
    const Bytes templ = LoadableTemplate();
    WriteFile(start / "08.qtv", templ);
    struct Case {
        // Where the block for this size begins in the template: 0 for 6x6, 602 for 8x8 and 1204
        // for 8x16.
        std::size_t size, block;
    };
    for (const Case c : {Case{1154, 0}, Case{2050, 602}, Case{4098, 1204}}) {
        SCOPED_TRACE(c.size);
        const Bytes xkr = WithTrailer(c.size, true, static_cast<std::uint32_t>(c.size));
        const std::string path = put("font.xkr", xkr);
        // Header block first, then the glyphs without the two bytes of CR LF. That makes a
        // complete GEM font; for 8x8 it has 602 + 2,048 = 2,650 bytes.
        Bytes gem(templ.begin() + static_cast<std::ptrdiff_t>(c.block), templ.begin() + static_cast<std::ptrdiff_t>(c.block + 602));
        gem.insert(gem.end(), xkr.begin(), xkr.end() - 2);
        const gem::loaded_font font = Load(gem, path);

        CliResult r = run({"info", path});
        EXPECT_EQ(r.status, 0) << r.err;
        // Cuts off the lines that the command adds after the viewer's report. Adding 1 keeps the
        // line end that belongs to the report. If the added lines were missing, the position not
        // found plus 1 would wrap around to 0, and the empty text left would fail the comparison.
        EXPECT_EQ(r.out.substr(0, r.out.find("\n characters  :") + 1), gem::metrics_report(path, font.info));

        r = run({"render", path, at("x.png"), "--zoom", "1"});
        ASSERT_EQ(r.status, 0) << r.err;
        const gem::grid_size size = gem::layout_size(font.info, {1, false});
        const RgbImage png = ReadPng(at("x.png"));
        // The row comparison below takes its row length from the layout, so the picture has to be
        // that wide before its rows are read.
        ASSERT_EQ(png.width, size.width) << png.error;
        // Three bytes a pixel with no padding between rows, which is also why the renderer is
        // given width * 3 as the distance from one row to the next.
        std::vector<std::uint8_t> expected(static_cast<std::size_t>(size.width * size.height * 3));
        gem::render_grid(font, {1, false}, {0, 0, static_cast<int>(size.width), static_cast<int>(size.height)}, expected.data(),
                    static_cast<std::size_t>(size.width) * 3);
        // Counts the rows that differ and checks once at the end. A broken picture then gives one
        // failure with a number, not one for every row.
        int wrongRows = 0;
        for (int y = 0; y < png.height; ++y)
            wrongRows += std::memcmp(png.row(y), expected.data() + static_cast<std::size_t>(y) * size.width * 3,
                                     static_cast<std::size_t>(size.width) * 3) != 0;
        EXPECT_EQ(wrongRows, 0);
    }

    // Without CR LF it is no XKR font, and not a GEM font either.
    const std::string broken = put("broken.xkr", WithTrailer(2050, false));
    // The size is that of an 8x8 XKR font, but the trailer is missing. The file is then judged as
    // a GEM font, and the message is about its header.
    CliResult r = run({"info", broken});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tessor-cli: " + broken + ": not a GEM font: its header fails the format's checks\n"
                     "tessor-cli: info takes GEM fonts (GDOS fonts) and XKR fonts: use `import` for BDF and PSF fonts\n");

    // No template found: the built-in one, whose 8x8 block is a whole font.
    std::filesystem::remove(start / "08.qtv");
    const std::string path = put("font.xkr", WithTrailer(2050));
    r = run({"info", path});
    EXPECT_EQ(r.status, 0) << r.err;
    // The font's name comes from the template block, so the name shown tells which template was
    // used. 08.qtv has just been removed, and this is the built-in one's.
    EXPECT_EQ(r.out.rfind(path + ": Tessor 8x8:\n", 0), 0u) << r.out;
}

// Runs the same four files through each command that reads a font for showing or exporting. The
// reason must be worded alike in all three, with just the command's name in the hint changing.
TEST_F(CliTest, FontsThatCannotBeLoadedAreReportedWithAReasonAndAHint)
{
    struct Case {
        const char *name;
        std::optional<Bytes> bytes;  // none: the file does not exist
        int status;
        std::string reason;
        bool hint;  // the line that names what to use instead
    };
    const Case cases[] = {
        {"missing", std::nullopt, 3, "No such file or directory", false},
        {"empty", Bytes{}, 1, "empty file", true},
        {"shorter than a header", Pattern(10, 1), 1, "not a GEM font: 10 bytes, shorter than a header (88)", true},
        {"no GEM header", Pattern(2000, 1), 1, "not a GEM font: its header fails the format's checks", true},
    };
    // The output argument is added by the command's name: render wants a picture and export a BDF
    // file, while info takes fonts only. Without it the two would stop with a usage error before
    // looking at the font.
    for (const char *command : {"info", "render", "export"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(command) + ": " + c.name);
            const std::string font = c.bytes ? put("font", *c.bytes) : at("missing.fnt");
            std::vector<std::string> args{command, font};
            if (std::string(command) == "render")
                args.push_back(at("out.png"));
            if (std::string(command) == "export")
                args.push_back(at("out.bdf"));
            const CliResult r = run(args);
            EXPECT_EQ(r.status, c.status);
            std::string expected = "tessor-cli: " + font + ": " + c.reason + "\n";
            // The hint says which kinds of font are accepted, so it is expected where a file was
            // read and refused. For a missing file it would be beside the point.
            if (c.hint)
                expected += std::string("tessor-cli: ") + command +
                            " takes GEM fonts (GDOS fonts) and XKR fonts: use `import` for BDF and PSF fonts\n";
            EXPECT_EQ(r.err, expected);
            EXPECT_EQ(r.out, "");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(at("out.png")));
    EXPECT_FALSE(std::filesystem::exists(at("out.bdf")));
}

TEST_F(CliTest, RenderWritesTheRenderersPixelsAtTheLayoutsSize)
{
    const Bytes bytes = SampleFont();
    const std::string path = put("sample.fnt", bytes);
    const gem::loaded_font font = Load(bytes, path);

    struct Case {
        std::vector<std::string> options;
        gem::grid_view view;
        int width, height;
    };
    // The grid has 16 x 16 cells, one for every code, though this font has glyphs for 32 to 127
    // only. At zoom 1 the cells take 16 * 8 = 128 by 16 * 16 = 256 pixels, and 17 grid lines make
    // that 145 by 273. At zoom 3 they take 384 by 768, and the lines are 2 pixels thick, which
    // adds 34 to each side: 418 by 802.
    const Case cases[] = {
        {{}, {3, false}, 418, 802},  // the viewer's first window
        {{"--no-grid"}, {3, true}, 384, 768},
        {{"--zoom", "1"}, {1, false}, 145, 273},
        {{"--zoom=2", "--no-grid"}, {2, true}, 256, 512},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        std::vector<std::string> args{"render", path, at("grid.png")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliResult r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");

        const gem::grid_size size = gem::layout_size(font.info, c.view);
        // The layout is held against the numbers in the table before the picture is. The picture's
        // size is thus tied to fixed values and not just to whatever the layout code computes.
        ASSERT_EQ(size.width, c.width);
        ASSERT_EQ(size.height, c.height);
        const RgbImage png = ReadPng(at("grid.png"));
        ASSERT_FALSE(png.isNull()) << png.error;
        ASSERT_EQ(png.width, c.width);
        ASSERT_EQ(png.height, c.height);

        // The cast comes first so that the whole product is computed in size_t and not in int.
        std::vector<std::uint8_t> expected(static_cast<std::size_t>(c.width) * c.height * 3);
        gem::render_grid(font, c.view, {0, 0, c.width, c.height}, expected.data(), static_cast<std::size_t>(c.width) * 3);
        int wrongRows = 0;
        for (int y = 0; y < c.height; ++y)
            wrongRows += std::memcmp(png.row(y), expected.data() + static_cast<std::size_t>(y) * c.width * 3,
                                     static_cast<std::size_t>(c.width) * 3) != 0;
        EXPECT_EQ(wrongRows, 0);
    }
}

TEST_F(CliTest, RenderRefusesAPictureTooLargeToMake)
{
    const std::string path = put("sample.fnt", SampleFont());
    // The zoom still fits in a 32-bit int, so it passes as a whole number of 1 or more and is no
    // usage error. The picture would be 128 * 2,000,000,000 pixels wide without its lines, and it
    // is for that size that it is refused, with status 1.
    const CliResult r = run({"render", path, at("big.png"), "--zoom", "2000000000"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the picture is too large"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(at("big.png")));
}

// A picture wider than many viewers open is written, with a note saying so.
TEST_F(CliTest, RenderNotesAPictureWiderThanViewersOpen)
{
    // 16 cells of 128 pixels at zoom 17: 34,816 pixels and the bars, 1 row high.
    const std::string path = put("wide.fnt", font_builder::monospaced(0, 255, 128, 1).bytes());
    // Without the grid the height is 16 rows of 1 pixel at zoom 17, that is 272, so the picture is
    // over the limit in its width only and stays small enough to make quickly.
    CliResult r = run({"render", path, at("wide.png"), "--zoom", "17", "--no-grid"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("tessor-cli: note: " + at("wide.png") + " will be 34816 x 272 pixels; many image viewers open "
                         "no picture over 32,767 pixels a side\n"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::exists(at("wide.png")));
    // At zoom 15 the width is 16 * 128 * 15 = 30,720, below the 32,767 of the note, and the error
    // stream must stay empty. Zoom 16 would give 32,768, one pixel too many.
    r = run({"render", path, at("narrow.png"), "--zoom", "15", "--no-grid"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

// The progress line: only on a terminal, only once the delay has passed,
// one line rewritten in place and blanked when the work ends.
TEST(Progress, ShowsAPercentageOnATerminalAndClearsIt)
{
    struct Case {
        const char *name;
        bool terminal;
        bool delayed;
        std::string shown;
    };
    // The last line shown, with 100%, has 33 characters and is the longest. The spaces have to
    // cover it, and the return after them puts the cursor back at the start, where the next output
    // begins.
    const Case cases[] = {
        {"not a terminal", false, false, ""},
        {"quick work", true, true, ""},
        {"long work", true, false,
         "\rtessor-cli: rendering x.png: 0%\rtessor-cli: rendering x.png: 50%\rtessor-cli: rendering x.png: 100%"
         "\r                                 \r"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE *f = std::tmpfile();
        {
            // Whether the stream is a terminal and how long to wait are passed in, so a temporary
            // file can stand in for a terminal and the test need not wait. The inner scope
            // matters: the line is blanked when the object is destroyed, and that must have
            // happened before the file is read back.
            tessor::cli::Progress progress(f, "rendering x.png", c.terminal,
                                           c.delayed ? std::chrono::hours(1) : std::chrono::seconds(0));
            // Repeats 0 and 50 on purpose. The expected text shows each percentage once, so an
            // update that changes nothing must not write again.
            for (int done : {0, 0, 50, 50, 100})
                progress.update(done, 100);
        }
        std::rewind(f);
        std::string text;
        // The character is kept in an int because EOF lies outside the range of a char.
        for (int ch; (ch = std::fgetc(f)) != EOF;)
            text += static_cast<char>(ch);
        std::fclose(f);
        EXPECT_EQ(text, c.shown);
    }
}

#ifndef _WIN32
// A directory, and a file that never ends (a pipe fed past the viewer's image
// limit), fail as any font that cannot be loaded: a message naming the file
// and the reason, nothing written. Reading stops at the
// limit, so neither the time nor the memory grows without end.
TEST_F(CliTest, InfoAndRenderRefuseADirectoryAndAnEndlessPipe)
{
    struct Case {
        const char *what;
        bool pipe;
        std::vector<std::string> args;  // after the font
        const char *reason;
    };
    const Case cases[] = {
        {"info of a directory", false, {}, "Is a directory"},
        {"render of a directory", false, {"grid.png"}, "Is a directory"},
        {"info of an endless pipe", true, {}, "too large for a font the viewer can show"},
        {"render of an endless pipe", true, {"grid.png"}, "too large for a font the viewer can show"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Declared within the loop and outside the condition, so the pipe is still there while the
        // command reads from it and is gone before the next case makes one under the same name.
        std::optional<fifo_feeder> pipe;
        // The folder itself serves as the directory that is no font. It is empty and stays so,
        // which the last check of the loop relies on.
        std::string font = files.string();
        if (c.pipe) {
            // The pipe lies in root, so it does not count as a file left in the output folder. It
            // offers four times the image limit, which is finite but far more than a command that
            // stops at the limit will take.
            pipe.emplace((root / "endless").string(), std::vector<std::uint8_t>{}, 4 * gem::MAX_IMAGE_BYTES);
            font = pipe->path();
        }
        std::vector<std::string> args{c.args.empty() ? "info" : "render", font};
        for (const std::string &a : c.args)
            args.push_back(at(a));
        const CliResult r = run(args);
        EXPECT_EQ(r.status, c.pipe ? 1 : 3);  // content refused; a file that cannot be read
        EXPECT_EQ(r.err, "tessor-cli: " + font + ": " + c.reason + "\n");
        EXPECT_EQ(r.out, "");
        // The render cases name their picture in this folder, so an empty folder shows that none
        // was begun.
        EXPECT_TRUE(filesIn(files).empty());
    }
}
#endif
