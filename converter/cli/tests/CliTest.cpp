// tessor-cli run in process: each command's output against the desktop
// program's for the same inputs, and every exit status with its message.
#include "CliFixture.h"

#include "fifo_feeder.h"
#include "font_builder.h"
#include "font_report.h"
#include "gem_loader.h"
#include "grid_render.h"

#include <QImage>

#include <cstring>
#include <optional>

using tessor::FontMain;

namespace {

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
    if (const auto at = text.find(word); at != std::string::npos)
        text.replace(at, word.size(), with);
    return text;
}

}  // namespace

// ---- Conversions: the same bytes as the desktop program --------------------

TEST_F(CliTest, XkrToGdosWritesWhatTheConverterWritesForEverySizeAndTitle)
{
    struct Case {
        std::size_t size;
        std::optional<std::string> title;  // UTF-8 on the command line
        std::u16string typed;              // the same title typed into the dialog
        std::string nameField;             // bytes 4 to 35 of the output, up to the zeros
    };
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
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(n);
        const std::string in = put("in" + std::to_string(n) + ".fnt", WithTrailer(c.size, true, n));
        const std::string out = at("out" + std::to_string(n));
        std::vector<std::string> args{"xkr2gdos", in, out, "--template", templ.string()};
        if (c.title)
            args.insert(args.end(), {"--title", *c.title});
        const CliResult r = run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "");

        runGui(&FontMain::btnXKR2GDOSClick, {{openXkr, in}, {saveGdos, guiAt("out" + std::to_string(n))}},
               c.typed);
        const Bytes written = ReadFile(out);
        EXPECT_EQ(written, ReadFile(guiAt("out" + std::to_string(n))));
        ASSERT_EQ(written.size(), 602 + c.size - 2);
        Bytes name(32, 0);
        std::memcpy(name.data(), c.nameField.data(), c.nameField.size());
        EXPECT_EQ(Bytes(written.begin() + 4, written.begin() + 36), name);
        ++n;
    }
}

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
        EXPECT_EQ(ReadFile(at("xkr")).size(), size - 600);
    }
}

TEST_F(CliTest, KeyboardToTablesAnswersEachSaveDialogByItsOption)
{
    struct Case {
        const char *name;
        Bytes kbd;
        bool english, russian;  // which options are given
        std::string note;       // printed on the error stream
        bool englishWritten, russianWritten;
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
        std::filesystem::remove_all(files);
        std::filesystem::remove_all(gui);
        std::filesystem::create_directories(files);
        std::filesystem::create_directories(gui);
        const std::string kbd = put("layout.kbd", c.kbd);

        std::vector<std::string> args{"kbd2tbl", kbd};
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
        EXPECT_EQ(r.err, Replaced(c.note, "KBD", kbd));
        runGui(&FontMain::btnKbdToTblClick, answers);

        EXPECT_EQ(std::filesystem::exists(at("en.tbl")), c.englishWritten);
        EXPECT_EQ(std::filesystem::exists(at("ru.tbl")), c.russianWritten);
        if (c.englishWritten) {
            EXPECT_EQ(ReadFile(at("en.tbl")), ReadFile(guiAt("en.tbl")));
        }
        if (c.russianWritten) {
            EXPECT_EQ(ReadFile(at("ru.tbl")), ReadFile(guiAt("ru.tbl")));
        }
    }
}

TEST_F(CliTest, TablesToKeyboardJoinsTheTablesAsTheConverterDoes)
{
    const Bytes original = WithTrailer(770, true, 7);
    const std::string kbd = put("orig.kbd", original);
    ASSERT_EQ(run({"kbd2tbl", kbd, "--english", at("en.tbl"), "--russian", at("ru.tbl")}).status, 0);

    // The prompt that asks for the two tables is not printed.
    const CliResult r = run({"tbl2kbd", at("en.tbl"), at("ru.tbl"), at("joined.kbd")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadFile(at("joined.kbd")), original);

    runGui(&FontMain::btnMiNTToXKRClick,
           {{openEnglishTbl, at("en.tbl")}, {openRussianTbl, at("ru.tbl")}, {saveKbd, guiAt("joined.kbd")}});
    EXPECT_EQ(ReadFile(guiAt("joined.kbd")), original);
}

TEST_F(CliTest, TablesToKeyboardNotesWhatATableHoldsAfterTheKeyMaps)
{
    ASSERT_EQ(run({"kbd2tbl", put("orig.kbd", WithTrailer(770, true, 3)), "--english", at("en.tbl"), "--russian", at("ru.tbl")}).status, 0);
    const Bytes english = ReadFile(at("en.tbl"));
    ASSERT_GE(english.size(), tessor::mintTableEnd);
    const Bytes maps(english.begin(), english.begin() + tessor::mintTableEnd);
    struct Case {
        const char *name;
        Bytes tail;     // after the key maps
        std::string note;
    };
    const Case cases[] = {
        {"nothing", {}, ""},
        {"zero bytes only", Bytes(20, 0), ""},
        {"dead keys", {0, 0, 0x41, 0x5e, 0x80, 0}, "tessor-cli: note: TABLE: 6 bytes after the key maps are not carried over\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes table = maps;
        table.insert(table.end(), c.tail.begin(), c.tail.end());
        const std::string path = put("extended.tbl", table);
        const CliResult r = run({"tbl2kbd", path, at("ru.tbl"), at("joined.kbd")});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, Replaced(c.note, "TABLE", path));
        EXPECT_TRUE(std::filesystem::exists(at("joined.kbd")));
    }
}

TEST_F(CliTest, NamesAreTakenLiterally)
{
    // No default extension, and a name that is not valid UTF-8 stays as it is.
    const std::string in = put("in", WithTrailer(2050));
    const std::string out = at("out\xff\xfe");
    EXPECT_EQ(run({"xkr2gdos", in, out, "--template", templ.string()}).status, 0);
    EXPECT_EQ(filesIn(files), (std::vector<std::string>{"in", "out\xff\xfe"}));
    EXPECT_EQ(run({"gdos2xkr", out, at("back")}).status, 0);
    EXPECT_EQ(ReadFile(at("back")), ReadFile(in));
}

TEST_F(CliTest, TemplateIsFoundAsTessorFindsIt)
{
    const std::string in = put("in.fnt", WithTrailer(1154));
    // Found nowhere: the one built into the program, the converter's data file.
    CliResult r = run({"xkr2gdos", in, at("out")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const Bytes builtIn = ReadFile(TESSOR_TEMPLATE_FILE);
    ASSERT_EQ(builtIn.size(), tessor::templateSize);
    Bytes withBuiltIn = ReadFile(at("out"));
    ASSERT_EQ(withBuiltIn.size(), 1754u);
    EXPECT_EQ(Bytes(withBuiltIn.begin(), withBuiltIn.begin() + 4), Bytes(builtIn.begin(), builtIn.begin() + 4));
    EXPECT_EQ(Bytes(withBuiltIn.begin() + 36, withBuiltIn.begin() + 602), Bytes(builtIn.begin() + 36, builtIn.begin() + 602));

    WriteFile(start / "08.qtv", templateBytes);
    r = run({"xkr2gdos", in, at("out")});
    EXPECT_EQ(r.status, 0);
    runGui(&FontMain::btnXKR2GDOSClick, {{openXkr, in}, {saveGdos, guiAt("out")}});
    EXPECT_EQ(ReadFile(at("out")), ReadFile(guiAt("out")));
    // The commands' temporary font never lands in the start directory.
    EXPECT_EQ(filesIn(start), std::vector<std::string>{"08.qtv"});

    // --template wins over the one in the start directory.
    Bytes other = Pattern(tessor::templateSize, 77);
    WriteFile(root / "other.qtv", other);
    EXPECT_EQ(run({"xkr2gdos", in, at("out2"), "--template", (root / "other.qtv").string()}).status, 0);
    const Bytes withOther = ReadFile(at("out2"));
    ASSERT_EQ(withOther.size(), 1754u);
    EXPECT_EQ(Bytes(withOther.begin(), withOther.begin() + 4), Bytes(other.begin(), other.begin() + 4));
}

TEST_F(CliTest, ATemplateThatCannotServeIsRefusedByName)
{
    const std::string in = put("in.fnt", WithTrailer(1154));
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
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "tessor-cli: " + c.err + "\n");
        EXPECT_FALSE(std::filesystem::exists(at("out")));
    }
    // One found in the start directory is checked the same way.
    WriteFile(start / "08.qtv", Pattern(100, 2));
    const CliResult r = run({"xkr2gdos", in, at("out")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tessor-cli: template " + (start / "08.qtv").string() + ": not a template (100 bytes, 1806 or more needed)\n");
}

TEST_F(CliTest, AnOutputThatIsAnInputOrAnotherOutputIsRefused)
{
    const std::string gdos = put("font.gdos", Pattern(2650, 1));
    const std::string kbd = put("k.kbd", WithTrailer(770));
    const std::string table = put("t.tbl", Pattern(393, 2));
    const std::string shortGdos = "./files/../files/font.gdos";
    std::filesystem::create_hard_link(files / "font.gdos", files / "hard.gdos");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"gdos2xkr", gdos, gdos}, gdos + " is the same file as the input " + gdos},
        {{"gdos2xkr", gdos, at("hard.gdos")}, at("hard.gdos") + " is the same file as the input " + gdos},
        {{"render", gdos, gdos}, gdos + " is the same file as the input " + gdos},
        {{"xkr2gdos", put("x.fnt", WithTrailer(1154)), templ.string(), "--template", templ.string()},
         templ.string() + " is the same file as the input " + templ.string()},
        {{"kbd2tbl", kbd, "--english", at("t.out"), "--russian", at("t.out")}, at("t.out") + " and " + at("t.out") + " are the same file"},
        {{"kbd2tbl", kbd, "--english", table, "--russian", at("./t.tbl")}, at("./t.tbl") + " and " + table + " are the same file"},
        {{"tbl2kbd", table, table, table}, table + " is the same file as the input " + table},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.err);
        const Bytes before = ReadFile(gdos);
        const CliResult r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "tessor-cli: " + c.err + "; nothing written\n");
        EXPECT_EQ(ReadFile(gdos), before);
        EXPECT_FALSE(std::filesystem::exists(at("t.out")));
    }
}

// ---- Refused inputs and I/O errors ------------------------------------------

TEST_F(CliTest, RefusedInputsPrintTheConvertersMessageAndWriteNothing)
{
    struct Case {
        const char *name;
        Bytes input;
        std::vector<std::string> args;  // "IN" and "OUT" stand for the files
        int status;
        std::string err;
    };
    const std::string t = templ.string();
    const Case cases[] = {
        {"XKR font of a wrong size", Pattern(1754, 1), {"xkr2gdos", "IN", "OUT", "--template", t}, 1,
         "tessor-cli: This is corrupted XKR-font\n"},
        {"XKR font without CR LF", WithTrailer(1154, false), {"xkr2gdos", "IN", "OUT", "--template", t}, 1,
         "tessor-cli: This is corrupted 6x6 XKR-font\n"},
        {"8x16 XKR font without CR LF", WithTrailer(4098, false), {"xkr2gdos", "IN", "OUT", "--template", t}, 1,
         "tessor-cli: This is corrupted 8x8 XKR-font\n"},
        {"title of 33 characters", WithTrailer(2050), {"xkr2gdos", "IN", "OUT", "--template", t, "--title", std::string(33, 'a')},
         1, "tessor-cli: Font title length is limited to 32 letters.\nPlease enter it again!\n"},
        // 31 letters and one character outside the BMP: 33 UTF-16 code units.
        {"title of 33 code units", WithTrailer(2050),
         {"xkr2gdos", "IN", "OUT", "--template", t, "--title", std::string(31, 'a') + "\xf0\x9f\x98\x80"}, 1,
         "tessor-cli: Font title length is limited to 32 letters.\nPlease enter it again!\n"},
        {"16x32 GDOS font", Pattern(16986, 2), {"gdos2xkr", "IN", "OUT"}, 1,
         "tessor-cli: This is 16x32 Atari GDOS font.\n\nFor the moment relevant XKR-family font is not exist.\n"},
        {"128-character GDOS font", Pattern(1370, 3), {"gdos2xkr", "IN", "OUT"}, 1,
         "tessor-cli: This is corrupted Atari GDOS font.\n"},
        {"keyboard file of a wrong size", Pattern(769, 4), {"kbd2tbl", "IN", "--english", "OUT"}, 1,
         "tessor-cli: This is corrupted XKR Keyboard layout file!\n"},
        {"keyboard file without CR LF", WithTrailer(770, false), {"kbd2tbl", "IN", "--russian", "OUT"}, 1,
         "tessor-cli: This is corrupted XKR Keyboard layout file!\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = put("input", c.input);
        std::vector<std::string> args = c.args;
        for (auto &a : args)
            a = a == "IN" ? in : a == "OUT" ? at("output") : a;
        const CliResult r = run(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(filesIn(files), std::vector<std::string>{"input"});
    }
}

TEST_F(CliTest, InputsThatAreNoFilesAreSaidToBeSo)
{
    // Not a "corrupted" font or table: the name and what is wrong with it.
    std::filesystem::create_directory(files / "dir");
    const std::string table = put("t.tbl", Pattern(393, 2));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"gdos2xkr", at("missing"), at("out")}, at("missing") + ": No such file or directory"},
        {{"xkr2gdos", at("dir"), at("out")}, at("dir") + ": Is a directory"},
        {{"kbd2tbl", at("missing"), "--english", at("out")}, at("missing") + ": No such file or directory"},
        {{"tbl2kbd", table, "/dev/null", at("out")}, "/dev/null: not a regular file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[0]);
        const CliResult r = run(c.args);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, "tessor-cli: " + c.err + "\n");
        EXPECT_FALSE(std::filesystem::exists(at("out")));
    }
}

TEST_F(CliTest, IoErrorsPrintTheErrorReportAndExitWith3)
{
    const std::string xkr = put("font.xkr", WithTrailer(2050));
    const std::string gdos = put("font.gdos", Pattern(2650, 1));
    const std::string table = put("full.tbl", Pattern(393, 2));
    const std::string shortTable = put("short.tbl", Pattern(300, 3));
    std::filesystem::create_directory(files / "dir");
    const std::string noDir = at("no/such/dir/out");

    struct Case {
        const char *name;
        std::vector<std::string> args;
        std::string err;
    };
    // Every message names the file it concerns, as given on the command line.
    const Case cases[] = {
        {"output in a missing directory", {"gdos2xkr", gdos, noDir}, "tessor-cli: " + noDir + ": File not found.\n"},
        {"output is a directory", {"xkr2gdos", xkr, at("dir"), "--template", templ.string()},
         "tessor-cli: " + at("dir") + ": File access denied.\n"},
        {"short English table", {"tbl2kbd", shortTable, table, at("out.kbd")},
         "tessor-cli: " + shortTable + ": Read beyond end of file.\n"},
        {"short Russian table", {"tbl2kbd", table, shortTable, at("out.kbd")},
         "tessor-cli: " + shortTable + ": Read beyond end of file.\n"},
        {"table in a missing directory", {"kbd2tbl", put("k.kbd", Pattern(768, 4)), "--russian", noDir},
         "tessor-cli: " + noDir + ": File not found.\n"},
        {"full disk", {"gdos2xkr", gdos, "/dev/full"}, "tessor-cli: /dev/full: Disk full.\n"},
        {"full disk for the picture", {"render", put("s.fnt", font_builder::monospaced(0, 255, 8, 8).bytes()), "/dev/full"},
         "tessor-cli: /dev/full: Disk full.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult r = run(c.args);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(std::filesystem::exists(at("out.kbd")));
        EXPECT_FALSE(std::filesystem::exists(at("out")));
    }
}

// ---- Usage --------------------------------------------------------------------

TEST_F(CliTest, WrongUsageExitsWith2AndAUsageLine)
{
    struct Case {
        std::vector<std::string> args;
        std::string err;  // the whole error stream
    };
    const std::string renderUsage = "Usage: tessor-cli render FONT OUT.png [--zoom N] [--no-grid]\n";
    const Case cases[] = {
        {{"info"}, "tessor-cli: missing arguments\nUsage: tessor-cli info FONT\n"},
        {{"info", "a", "b"}, "tessor-cli: too many arguments\nUsage: tessor-cli info FONT\n"},
        {{"tbl2kbd", "a", "b"}, "tessor-cli: missing arguments\nUsage: tessor-cli tbl2kbd ENGLISH.tbl RUSSIAN.tbl OUT.kbd\n"},
        {{"render", "f", "o", "--zoom", "0"}, "tessor-cli: --zoom takes a whole number of 1 or more\n" + renderUsage},
        {{"render", "f", "o", "--zoom", "2x"}, "tessor-cli: --zoom takes a whole number of 1 or more\n" + renderUsage},
        {{"render", "f", "o", "--zoom"}, "tessor-cli: Missing value after '--zoom'.\n" + renderUsage},
        // Options belong to their command.
        {{"gdos2xkr", "a", "b", "--title", "x"}, "tessor-cli: Unknown option 'title'.\nUsage: tessor-cli gdos2xkr GDOS OUT\n"},
        {{"gdos2xkr", "a", "b", "--title=x", "-q"}, "tessor-cli: Unknown options: title, q.\nUsage: tessor-cli gdos2xkr GDOS OUT\n"},
        // A keyboard file split into no table at all.
        {{"kbd2tbl", "k"}, "tessor-cli: name a table to write: --english, --russian or both\n"
                           "Usage: tessor-cli kbd2tbl KBD [--english OUT.tbl] [--russian OUT.tbl]\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[0] + " " + std::to_string(c.args.size()));
        const CliResult r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    for (const std::vector<std::string> &args : {std::vector<std::string>{}, {"frobnicate", "x"}}) {
        const CliResult r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("Usage:\n  tessor-cli info FONT\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("  tessor-cli --help | --version\n"), std::string::npos);
    }
}

TEST_F(CliTest, HelpAndVersionGoToTheStandardOutput)
{
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"render", "--help"}}) {
        const CliResult r = run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.rfind("Usage:\n  tessor-cli info FONT\n", 0), 0u) << r.out;
    }
    const CliResult r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "tessor-cli 4.2.0\n");
}

// ---- info and render ----------------------------------------------------------

namespace {

// An 8 x 16 font of codes 32 to 127 with a few pixels, so the picture has
// glyphs, white cells and red crosses.
Bytes SampleFont(bool wrongEndianFlag = false)
{
    auto b = font_builder::monospaced(32, 127, 8, 16);
    b.set_name("Sample");
    b.set_pixel('A', 0, 0);
    b.set_pixel('A', 7, 15);
    b.set_pixel('~', 3, 8);
    if (wrongEndianFlag)
        b.h[gem::hf::flags] &= static_cast<std::uint16_t>(~gem::FLAG_MOTOROLA);
    return b.bytes();
}

gem::loaded_font Load(const Bytes &bytes, const std::string &path)
{
    gem::loaded_font font;
    EXPECT_EQ(gem::load_font(bytes, path, gem::warning_sink{"x", [](const std::string &) {}}, font), 0);
    return font;
}

}  // namespace

TEST_F(CliTest, InfoPrintsTheViewersReportWithWarningsUnderItsOwnName)
{
    const Bytes bytes = SampleFont(true);
    const std::string path = put("sample.fnt", bytes);
    const CliResult r = run({"info", path});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, gem::metrics_report(path, Load(bytes, path).info));
    EXPECT_EQ(r.out.substr(0, path.size() + 10), path + ": Sample:\n");
    EXPECT_EQ(r.err, "tessor-cli: warning: " + path + ": wrong endian flag in header\n");
}

TEST_F(CliTest, XkrFontsAreShownThroughTheirTemplateBlockAsTheViewCommandShowsThem)
{
    const Bytes templ = LoadableTemplate();
    WriteFile(start / "08.qtv", templ);
    struct Case {
        std::size_t size, block;
    };
    for (const Case c : {Case{1154, 0}, Case{2050, 602}, Case{4098, 1204}}) {
        SCOPED_TRACE(c.size);
        const Bytes xkr = WithTrailer(c.size, true, static_cast<std::uint32_t>(c.size));
        const std::string path = put("font.xkr", xkr);
        Bytes gem(templ.begin() + static_cast<std::ptrdiff_t>(c.block), templ.begin() + static_cast<std::ptrdiff_t>(c.block + 602));
        gem.insert(gem.end(), xkr.begin(), xkr.end() - 2);
        const gem::loaded_font font = Load(gem, path);

        CliResult r = run({"info", path});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, gem::metrics_report(path, font.info));

        r = run({"render", path, at("x.png"), "--zoom", "1"});
        ASSERT_EQ(r.status, 0) << r.err;
        const gem::grid_size size = gem::layout_size(font.info, {1, false});
        QImage png = QImage(QString::fromStdString(at("x.png")), "PNG").convertToFormat(QImage::Format_RGB888);
        ASSERT_EQ(png.width(), size.width);
        std::vector<std::uint8_t> expected(static_cast<std::size_t>(size.width * size.height * 3));
        gem::render_grid(font, {1, false}, {0, 0, static_cast<int>(size.width), static_cast<int>(size.height)}, expected.data(),
                    static_cast<std::size_t>(size.width) * 3);
        int wrongRows = 0;
        for (int y = 0; y < png.height(); ++y)
            wrongRows += std::memcmp(png.constScanLine(y), expected.data() + static_cast<std::size_t>(y) * size.width * 3,
                                     static_cast<std::size_t>(size.width) * 3) != 0;
        EXPECT_EQ(wrongRows, 0);
    }

    // Without CR LF it is no XKR font, and not a GEM font either.
    const std::string broken = put("broken.xkr", WithTrailer(2050, false));
    CliResult r = run({"info", broken});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tessor-cli: cant load font " + broken + ": Invalid argument\n");

    // No template found: the built-in one, whose 8x8 block is a whole font.
    std::filesystem::remove(start / "08.qtv");
    const std::string path = put("font.xkr", WithTrailer(2050));
    r = run({"info", path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(path + ": Tessor 8x8:\n", 0), 0u) << r.out;
}

TEST_F(CliTest, FontsThatCannotBeLoadedAreReportedWithTheSystemsText)
{
    const std::string tooShort = put("short.fnt", Pattern(10, 1));
    for (const char *command : {"info", "render"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args{command, at("missing.fnt")};
        if (std::string(command) == "render")
            args.push_back(at("out.png"));
        CliResult r = run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "tessor-cli: cant load font " + at("missing.fnt") + ": No such file or directory\n");
        args[1] = tooShort;
        r = run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "tessor-cli: cant load font " + tooShort + ": Invalid argument\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(at("out.png")));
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
        ASSERT_EQ(size.width, c.width);
        ASSERT_EQ(size.height, c.height);
        QImage png(QString::fromStdString(at("grid.png")), "PNG");
        ASSERT_FALSE(png.isNull());
        EXPECT_EQ(png.width(), c.width);
        EXPECT_EQ(png.height(), c.height);
        png = png.convertToFormat(QImage::Format_RGB888);

        std::vector<std::uint8_t> expected(static_cast<std::size_t>(c.width) * c.height * 3);
        gem::render_grid(font, c.view, {0, 0, c.width, c.height}, expected.data(), static_cast<std::size_t>(c.width) * 3);
        int wrongRows = 0;
        for (int y = 0; y < c.height; ++y)
            wrongRows += std::memcmp(png.constScanLine(y), expected.data() + static_cast<std::size_t>(y) * c.width * 3,
                                     static_cast<std::size_t>(c.width) * 3) != 0;
        EXPECT_EQ(wrongRows, 0);
    }
}

TEST_F(CliTest, RenderRefusesAPictureTooLargeToMake)
{
    const std::string path = put("sample.fnt", SampleFont());
    const CliResult r = run({"render", path, at("big.png"), "--zoom", "2000000000"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the picture is too large"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(at("big.png")));
}

#ifndef _WIN32
// A directory, and a file that never ends (a pipe fed past the viewer's image
// limit), fail as any font that cannot be loaded: a message naming the file
// and the system's reason, status 1, nothing written. Reading stops at the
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
        {"info of an endless pipe", true, {}, "File too large"},
        {"render of an endless pipe", true, {"grid.png"}, "File too large"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<fifo_feeder> pipe;
        std::string font = files.string();
        if (c.pipe) {
            pipe.emplace((root / "endless").string(), std::vector<std::uint8_t>{}, 4 * gem::MAX_IMAGE_BYTES);
            font = pipe->path();
        }
        std::vector<std::string> args{c.args.empty() ? "info" : "render", font};
        for (const std::string &a : c.args)
            args.push_back(at(a));
        const CliResult r = run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "tessor-cli: cant load font " + font + ": " + c.reason + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(filesIn(files).empty());
    }
}
#endif
