// GDOS font to XKR font: the form from byte 602 on, then CR LF.
#include "CommandFixture.h"

#include "ByteFiles.h"

namespace {

// Real inputs are given by their size, so negative values are free for the two cases without a
// file: a cancelled dialog, and a name typed for a file that does not exist.
constexpr int cancel = -1, missingFile = -2;
// What the save dialog gets. NotAsked queues no answer at all, for the cases that must end before
// it; Cancel queues an empty one.
enum class Save { NotAsked, Cancel, NewFile, Input, DevFull };

struct GdosToXkrCase {
    const char *name{};
    int input{};
    Save save = Save::NotAsked;
    std::vector<std::string> messages{};
    std::u16string field{};
    bool written = false;
    std::string error{};
};

void PrintTo(const GdosToXkrCase &c, std::ostream *os) { *os << c.name; }

// Only exact sizes pass: 1754, 2650 and 4698 are 602 bytes and then 1152, 2048 or 4096 bytes of
// bitmaps. The cases of 1753 and 1755 bytes stand on both sides of the first. The XKR font of 1154
// bytes is those 1152 and CR LF, which the command must not take for its own input.
const GdosToXkrCase cases[] = {
    {.name = "open cancelled", .input = cancel, .messages = {"No any GDOS font files were chosen!"}},
    {.name = "16x32 refused", .input = 16986,
     .messages = {"This is 16x32 Atari GDOS font.\r\n\r\nFor the moment relevant XKR-family font is not exist."}},
    {.name = "128 characters refused", .input = 1370, .messages = {"This is corrupted Atari GDOS font."}},
    {.name = "XKR font refused", .input = 1154, .messages = {"This is corrupted Atari GDOS font."}},
    {.name = "1753 bytes", .input = 1753, .messages = {"This is corrupted Atari GDOS font."}},
    {.name = "1755 bytes", .input = 1755, .messages = {"This is corrupted Atari GDOS font."}},
    {.name = "name of no file", .input = missingFile, .messages = {"This is corrupted Atari GDOS font."}},
    {.name = "6x6", .input = 1754, .save = Save::NewFile, .field = u"Name\u00E9", .written = true},
    {.name = "8x8", .input = 2650, .save = Save::NewFile, .field = u"Name\u00E9", .written = true},
    {.name = "8x16", .input = 4698, .save = Save::NewFile, .field = u"Name\u00E9", .written = true},
    {.name = "saved over its own input", .input = 4698, .save = Save::Input, .field = u"Name\u00E9", .written = true},
    {.name = "save cancelled keeps the title", .input = 2650, .save = Save::Cancel, .field = u"Name\u00E9"},
    {.name = "full disk", .input = 2650, .save = Save::DevFull, .field = u"Name\u00E9", .error = "Disk full."},
};

class GdosToXkr : public CommandTest, public ::testing::WithParamInterface<GdosToXkrCase> {};

TEST_P(GdosToXkr, Scenario)
{
    const GdosToXkrCase &c = GetParam();
    // full_disk_path() is empty where the platform has nothing that acts as a full disk, and then
    // the case cannot be run.
    if (c.save == Save::DevFull && full_disk_path().empty())
        GTEST_SKIP() << "no full disk here";
    // Values from before the command, so that the checks can tell a field that was set from one
    // left alone. The earlier file lies in the test's own folder, which the check of pa at the end
    // relies on for the cancelled case.
    main().FileName1 = userPath("earlier.fnt");
    main().pa = "/before/";

    // The header is not a valid one: only the size counts.
    const Bytes input = c.input >= 0 ? GdosFile(c.input, "Name\xE9") : Bytes{};
    const std::string inputPath = userPath("in.fnt");
    if (c.input >= 0)
        ui.answers.push_back(put("in.fnt", input));
    else
        ui.answers.push_back(c.input == cancel ? std::nullopt : std::optional(userPath("typed.fnt")));
    // For Cancel and NotAsked this is out.fnt, though it is not queued; that name is the one
    // checked to be absent.
    const std::string target = c.save == Save::Input ? inputPath : c.save == Save::DevFull ? full_disk_path()
                                                                                          : userPath("out.fnt");
    // This comes after the answer to the open dialog, as the command takes the answers in that
    // order.
    if (c.save == Save::Cancel)
        ui.answers.push_back(std::nullopt);
    else if (c.save != Save::NotAsked)
        ui.answers.push_back(target);

    main().btnGDOS2XKRClick();

    EXPECT_EQ(ui.messages, c.messages);
    EXPECT_EQ(ui.errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    // The title is expected in the cases of a cancelled save and a full disk too, so it is read
    // whether or not anything gets written. The refused inputs leave the field empty.
    EXPECT_EQ(ui.field, c.field);
    EXPECT_TRUE(ui.answers.empty()) << "a dialog was not shown";
    if (c.written) {
        const Bytes xkr = ReadFile(target);
        // The expected bytes come from the copy in memory, which is what makes the case saved over
        // its own input work: the file of that name already holds the result. For 1754 bytes the
        // form is 1152 long, and CR LF makes it 1154, which is 1754 - 600.
        EXPECT_EQ(xkr, Concat({Slice(input, 602, c.input - 602), {0x0D, 0x0A}}));
        EXPECT_EQ(xkr.size(), static_cast<std::size_t>(c.input - 600));
    } else {
        EXPECT_FALSE(std::filesystem::exists(userPath("out.fnt")));
        // A refused, cancelled or failed conversion must leave the font as it was; the two cases
        // without an input file have nothing to compare.
        if (c.input >= 0) {
            EXPECT_EQ(ReadFile(inputPath), input);
        }
    }
    // Only an error keeps the old folder. A cancelled open dialog or a refused font still moves pa
    // to the files folder; for the cancelled one, earlier.fnt is the only name there to take it
    // from.
    EXPECT_EQ(main().pa, c.error.empty() ? filesDir() : "/before/");
}

INSTANTIATE_TEST_SUITE_P(Cases, GdosToXkr, ::testing::ValuesIn(cases), CaseName);

using GdosToXkrRun = CommandTest;

TEST_F(GdosToXkrRun, DialogSetupsBeforeTheOpenDialog)
{
    main().pa = "/before/";
    // The second dialog is cancelled, which is enough: its setup is recorded when it is shown.
    ui.answers = {put("in.fnt", GdosFile(1754, "X")), std::nullopt};
    main().btnGDOS2XKRClick();
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(ui.dialogs[0].title, "Open Atari GDOS font file");
    EXPECT_EQ(ui.dialogs[0].filter, "Atari GDOS font files|*.fnt");
    EXPECT_EQ(ui.dialogs[1].dialog, tessor::DialogId::SaveDialog1);
    // Still the folder from before the command, although a file has just been opened elsewhere: pa
    // must not change until the save dialog has been set up.
    EXPECT_EQ(ui.dialogs[1].initialDir, "/before/");
    EXPECT_EQ(ui.dialogs[1].title, "Save Atari GDOS font file as XKR font");
    EXPECT_EQ(ui.dialogs[1].filter, "Atari XKR font files|*.fnt");
    EXPECT_EQ(ui.dialogs[1].defaultExt, "FNT");
}

// XKR -> GDOS -> XKR gives the XKR file back, byte for byte, for every kind.
TEST_F(GdosToXkrRun, RoundTripThroughGdos)
{
    installTemplate();
    for (const auto &kind : tessor::xkrKinds) {
        const Bytes xkr = XkrFile(kind.fileSize, true, static_cast<std::uint8_t>(kind.cellHeight));
        // The answers are replaced before each command, and b.fnt links the two: it is the target
        // of the first and the input of the second.
        ui.answers = {put("a.fnt", xkr), userPath("b.fnt")};
        main().btnXKR2GDOSClick();
        ui.answers = {userPath("b.fnt"), userPath("c.fnt")};
        main().btnGDOS2XKRClick();
        EXPECT_EQ(ReadFile(userPath("c.fnt")), xkr) << kind.viewLabel;
        EXPECT_EQ(ui.field, kind.defaultTitle) << "the title read back from the GDOS font";
    }
    // Messages and errors gather over the whole loop, so one check at the end covers each kind.
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.errors.empty());
}

// The title read from a name field: up to the first zero byte, bytes as
// Latin-1 characters.
struct TitleCase {
    const char *name{};
    // Must be exactly 32 bytes, the length of the field in the font; the cases fill up to that, as
    // 4 letters and 28 zeros.
    Bytes nameField{};
    std::u16string shown{};
};

void PrintTo(const TitleCase &c, std::ostream *os) { *os << c.name; }

// The letters after a zero are there to show that they are ignored, and the bytes from 0x80 up
// that each becomes the character of the same number.
const TitleCase titleCases[] = {
    {"four letters then zeros", Concat({{'F', 'o', 'n', 't'}, Bytes(28, 0)}), u"Font"},
    {"32 letters without zero", Bytes(32, 'W'), std::u16string(32, u'W')},
    {"first byte zero", Concat({{0}, Bytes(31, 'Z')}), u""},
    {"zero in the middle", Concat({{'A', 'B', 0, 'C'}, Bytes(28, 'D')}), u"AB"},
    {"high bytes", Concat({{0xE9, 0x80, 0xFF}, Bytes(29, 0)}), u"\u00E9\u0080\u00FF"},
};

class TitleReading : public CommandTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleReading, FontNameField)
{
    Bytes font = Pattern(1754, 3);
    // The name field begins at byte 4 of the font, so its 32 bytes take up 4 to 35.
    std::copy(GetParam().nameField.begin(), GetParam().nameField.end(), font.begin() + 4);
    main().FileName1 = put("t.fnt", font);
    main().btnGDOSTitleClick();
    EXPECT_EQ(ui.field, GetParam().shown);
    // a is indexed by the offset in the file, so 4 and 35 are the first and last bytes of the
    // field. Each entry is one character long even where the byte is zero, which an ordinary C
    // string could not hold.
    EXPECT_EQ(main().a[4], std::u16string(1, static_cast<char16_t>(font[4])));
    EXPECT_EQ(main().a[35], std::u16string(1, static_cast<char16_t>(font[35])));

    // Reading and encoding keeps every byte before the first zero.
    main().BtnFontNameClick();
    // One character stands for one byte, so the length shown is also the number of bytes kept.
    // "AB" from the field with a zero in the middle keeps 2 and is followed by 30 zeros: the C and
    // the D after the zero do not come back.
    const std::size_t kept = GetParam().shown.size();
    EXPECT_EQ(Bytes(main().b.items().begin(), main().b.items().begin() + kept), Slice(font, 4, kept));
    EXPECT_EQ(Bytes(main().b.items().begin() + kept, main().b.items().end()), Bytes(32 - kept, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, TitleReading, ::testing::ValuesIn(titleCases), CaseName);

// The title read is a stream read: a file that cannot be opened raises the
// stream's error, which the calling command reports; the field keeps its text.
TEST_F(GdosToXkrRun, TitleOfAFileThatCannotBeOpened)
{
    // A text that the file could not have given, so that a field cleared before the failed open
    // would be noticed.
    ui.setFontName(u"before");
    main().FileName1 = userPath("gone.fnt");
    try {
        main().btnGDOSTitleClick();
        FAIL() << "no error";
    } catch (const tessor::CommandError &e) {
        EXPECT_EQ(tessor::ErrorReportText(e.what()),
                  "Cannot open file \"" + userPath("gone.fnt") + "\". No such file or directory.");
    }
    EXPECT_EQ(ui.field, u"before");
}

}  // namespace
