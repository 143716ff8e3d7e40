// XKR font to GDOS font: the template block, the confirmed title and the
// bitmap, assembled in fonts.tmp and saved where the user says.
#include "CommandFixture.h"

#include <cstdlib>

namespace {

using tessor::TitleDialogResult;

// Negative values for a case's input, so that any value from 0 up can be a file size. noDialog
// queues no answer for the open dialog, cancel queues an empty one, and missingFile queues a path
// at which the test puts no file.
constexpr int noDialog = -3, cancel = -1, missingFile = -2;
// What main().pa must hold after the command: the directory of the input, an empty string, or the
// start directory, which is expected where the command ended in an error.
enum class Pa { InputDir, Empty, Unchanged };
// NotAsked queues no answer for the save dialog, while Cancel queues an empty one. The other three
// queue a path, and only NewFile and ExistingFile expect the font to be found there.
enum class Save { NotAsked, Cancel, NewFile, ExistingFile, DevFull };
enum class Tmp { Absent, HoldsFont };

const std::string lengthMessage = "Font title length is limited to 32 letters.\r\nPlease enter it again!";
const std::u16string title32 = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
// One character over the limit; cut to 32 characters it equals title32, which the case with two
// long answers relies on.
const std::u16string title33 = title32 + u"6";

// Pads the title with zeros to the 32 bytes of the font's name field. This overload takes raw
// bytes, such as the 0x16 expected for U+0416, of which only the low byte is kept.
Bytes NameBytes(std::initializer_list<std::uint8_t> title)
{
    Bytes bytes(title);
    bytes.resize(32, 0);
    return bytes;
}

Bytes NameBytes(const std::string &title)
{
    Bytes bytes(title.begin(), title.end());
    bytes.resize(32, 0);
    return bytes;
}

// One row of the table: what the user does and what must be seen afterwards. A member left out
// keeps its default, so a row without error, messages or nameBytes expects no error, no message
// and no font.
struct XkrToGdosCase {
    const char *name{};
    int input{};
    bool crLf = true;
    std::vector<TitleDialogResult> titleAnswers{};
    std::vector<std::u16string> titlesShown{};
    Save save = Save::NotAsked;
    std::vector<std::string> messages{};
    std::u16string field{};
    // NameBytes("") is 32 zeros and therefore not empty: an empty title still expects a font.
    Bytes nameBytes{};  // the title bytes of the font written, when one is
    Tmp tmp = Tmp::Absent;
    Pa pa = Pa::InputDir;
    std::string error{};
    bool haveTemplate = true;
    std::size_t templateSize = tessor::templateSize;
};

void PrintTo(const XkrToGdosCase &c, std::ostream *os) { *os << c.name; }

// An XKR file is the bitmap of 256 characters and two bytes more: 256 * 6 * 6 / 8 + 2 = 1154, and
// likewise 2050 and 4098. The sizes 1153 and 1155 miss by one, and 1754 is a 6x6 GDOS font, 602 +
// 1152. A template of 1204 bytes is 2 * 602, so it ends where the block for 8x16 begins.
const XkrToGdosCase cases[] = {
    {.name = "template missing", .input = noDialog,
     .messages = {"File \"8.qtv\" is missing in progran directory!\r\n\r\nTo continue, please copy above file to "
                  "program directory."},
     .pa = Pa::Empty, .haveTemplate = false},
    {.name = "open cancelled", .input = cancel, .messages = {"No any XKR-font files were chosen!"}, .pa = Pa::Empty},
    {.name = "GDOS font refused", .input = 1754, .messages = {"This is corrupted XKR-font"}},
    {.name = "1153 bytes", .input = 1153, .messages = {"This is corrupted XKR-font"}},
    {.name = "1155 bytes", .input = 1155, .messages = {"This is corrupted XKR-font"}},
    {.name = "name of no file", .input = missingFile, .messages = {"This is corrupted XKR-font"}},
    {.name = "6x6 default title", .input = 1154, .titlesShown = {u"GDOS 6x6 font"}, .save = Save::NewFile,
     .field = u"GDOS 6x6 font", .nameBytes = NameBytes("GDOS 6x6 font")},
    {.name = "8x8 default title", .input = 2050, .titlesShown = {u"GDOS 8x8 font"}, .save = Save::NewFile,
     .field = u"GDOS 8x8 font", .nameBytes = NameBytes("GDOS 8x8 font")},
    {.name = "8x16 over an existing file", .input = 4098, .titlesShown = {u"GDOS 8x16 font"},
     .save = Save::ExistingFile, .field = u"GDOS 8x16 font", .nameBytes = NameBytes("GDOS 8x16 font")},
    {.name = "8x16 without trailer", .input = 4098, .crLf = false, .messages = {"This is corrupted 8x8 XKR-font"},
     .field = u"GDOS 8x16 font"},
    {.name = "6x6 without trailer", .input = 1154, .crLf = false, .messages = {"This is corrupted 6x6 XKR-font"},
     .field = u"GDOS 6x6 font"},
    {.name = "title of 32 characters", .input = 2050, .titleAnswers = {{title32, true}},
     .titlesShown = {u"GDOS 8x8 font"}, .save = Save::NewFile, .field = title32,
     .nameBytes = NameBytes("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345")},
    {.name = "title of 33 then shorter", .input = 2050, .titleAnswers = {{title33, true}, {u"Short", true}},
     .titlesShown = {u"GDOS 8x8 font", title33}, .save = Save::NewFile, .messages = {lengthMessage},
     .field = u"Short", .nameBytes = NameBytes("Short")},
    {.name = "title of 33 twice keeps 32", .input = 2050, .titleAnswers = {{title33, true}, {title33, true}},
     .titlesShown = {u"GDOS 8x8 font", title33}, .save = Save::NewFile, .messages = {lengthMessage},
     .field = title32, .nameBytes = NameBytes("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345")},
    {.name = "empty title", .input = 1154, .titleAnswers = {{u"", true}}, .titlesShown = {u"GDOS 6x6 font"},
     .save = Save::NewFile, .field = u"", .nameBytes = NameBytes("")},
    {.name = "title beyond Latin 1", .input = 1154, .titleAnswers = {{u"\u0416\u00E9x", true}},
     .titlesShown = {u"GDOS 6x6 font"}, .save = Save::NewFile, .field = u"\u0416\u00E9x",
     .nameBytes = NameBytes({0x16, 0xE9, 'x'})},
    {.name = "title dialog closed by the system", .input = 1154, .titleAnswers = {{u"Typed", false}},
     .titlesShown = {u"GDOS 6x6 font"}, .save = Save::NewFile, .field = u"GDOS 6x6 font",
     .nameBytes = NameBytes("GDOS 6x6 font")},
    {.name = "save cancelled keeps fonts tmp", .input = 2050, .titlesShown = {u"GDOS 8x8 font"}, .save = Save::Cancel,
     .field = u"GDOS 8x8 font", .nameBytes = NameBytes("GDOS 8x8 font"), .tmp = Tmp::HoldsFont},
    {.name = "full disk", .input = 2050, .titlesShown = {u"GDOS 8x8 font"}, .save = Save::DevFull,
     .field = u"GDOS 8x8 font", .nameBytes = NameBytes("GDOS 8x8 font"), .tmp = Tmp::HoldsFont, .pa = Pa::Unchanged,
     .error = "Disk full."},
    {.name = "template too short for block 2", .input = 4098, .titlesShown = {u"GDOS 8x16 font"},
     .field = u"GDOS 8x16 font", .pa = Pa::Unchanged, .error = "Read beyond end of file.", .templateSize = 1204},
};

class XkrToGdos : public CommandTest, public ::testing::WithParamInterface<XkrToGdosCase> {};

TEST_P(XkrToGdos, Scenario)
{
    const XkrToGdosCase &c = GetParam();
    if (c.save == Save::DevFull && full_disk_path().empty())
        GTEST_SKIP() << "no full disk here";
    if (c.haveTemplate)
        installTemplate(c.templateSize);
    // A leftover from an earlier run. Every case expects it gone or replaced by the whole font,
    // even the one that stops before the open dialog.
    WriteFile(tempFont(), {1, 2, 3});
    WriteFile(start / "fonts.tmp", {4, 5, 6});  // a file of the user's, never touched
    // Longer than the largest font, 602 + 4096 = 4698 bytes, so a save that failed to shorten the
    // file would leave a tail of 0xAA and fail the comparison.
    const std::string existing = put("existing.fnt", Bytes(5000, 0xAA));

    Bytes input;
    if (c.input >= 0) {
        input = XkrFile(c.input, c.crLf);
        ui.answers.push_back(put("font.fnt", input));
    } else if (c.input == cancel) {
        ui.answers.push_back(std::nullopt);
    } else if (c.input == missingFile) {
        ui.answers.push_back(userPath("typed.fnt"));
    }
    const std::string target = c.save == Save::ExistingFile ? existing
                               : c.save == Save::DevFull    ? full_disk_path()
                                                            : userPath("out.fnt");
    if (c.save == Save::Cancel)
        ui.answers.push_back(std::nullopt);
    else if (c.save != Save::NotAsked)
        ui.answers.push_back(target);
    ui.titleAnswers.assign(c.titleAnswers.begin(), c.titleAnswers.end());

    main().btnXKR2GDOSClick();

    EXPECT_EQ(ui.messages, c.messages);
    EXPECT_EQ(ui.errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    EXPECT_EQ(ui.field, c.field);
    EXPECT_EQ(ui.titlesShown, c.titlesShown);
    EXPECT_TRUE(ui.answers.empty()) << "a dialog was not shown";
    EXPECT_TRUE(ui.titleAnswers.empty()) << "a title dialog was not shown";
    // Only the request to type a shorter title is a prompt; the other messages report a problem.
    for (std::size_t i = 0; i < ui.messages.size(); ++i)
        EXPECT_EQ(ui.kinds[i], ui.messages[i] == lengthMessage ? tessor::MessageKind::Prompt
                                                               : tessor::MessageKind::Problem);

    Bytes font;
    if (!c.nameBytes.empty()) {
        // Dereferenced unchecked, so a row may give nameBytes only with a size that belongs to a
        // kind.
        const tessor::XkrKind &kind = *tessor::XkrKindOfSize(c.input);
        const std::size_t b = kind.templateBlock;
        // The expected font is built independently of the command: 4 template bytes, the 32 of the
        // title, the rest of the block from offset 36, and the bitmap without its two trailing
        // bytes. The block part is 4 + 32 + 566 = 602 bytes.
        font = Concat({Slice(templ, b, 4), c.nameBytes, Slice(templ, b + 36, 566), Slice(input, 0, c.input - 2)});
        EXPECT_EQ(font.size(), static_cast<std::size_t>(kind.gdosSize()));
        EXPECT_EQ(Bytes(main().b.items().begin(), main().b.items().end()), c.nameBytes);
    }
    if (c.save == Save::NewFile || c.save == Save::ExistingFile) {
        EXPECT_EQ(ReadFile(target), font);
    } else {
        EXPECT_EQ(ReadFile(existing), Bytes(5000, 0xAA));
    }
    if (c.save != Save::NewFile) {
        EXPECT_FALSE(std::filesystem::exists(userPath("out.fnt")));
    }
    // After a cancelled or failed save fonts.tmp keeps the complete font; in the other cases it
    // must be gone.
    if (c.tmp == Tmp::HoldsFont) {
        EXPECT_EQ(ReadFile(tempFont()), font);
    } else {
        EXPECT_FALSE(std::filesystem::exists(tempFont())) << "fonts.tmp";
    }
    std::vector<std::string> startFiles;
    if (c.haveTemplate)
        startFiles.push_back("08.qtv");
    startFiles.push_back("fonts.tmp");
    EXPECT_EQ(ListDir(start), startFiles) << "nothing is written into the start directory";
    EXPECT_EQ(ReadFile(start / "fonts.tmp"), (Bytes{4, 5, 6}));
    EXPECT_EQ(ListDir(work), c.tmp == Tmp::HoldsFont ? std::vector<std::string>{"fonts.tmp"} : std::vector<std::string>{})
        << "no partial file stays behind";
    EXPECT_TRUE(ui.starts.empty());

    const std::string pa = c.pa == Pa::InputDir ? filesDir() : c.pa == Pa::Empty ? "" : start.string();
    EXPECT_EQ(main().pa, pa);
}

INSTANTIATE_TEST_SUITE_P(Cases, XkrToGdos, ::testing::ValuesIn(cases), CaseName);

using XkrToGdosRun = CommandTest;

TEST_F(XkrToGdosRun, DialogSetups)
{
    installTemplate();
    // A value unlike the input's directory, so the save dialog's initialDir shows which of the two
    // was in force.
    main().pa = "/earlier/";
    // The cancelled save ends the command after both dialogs have been recorded.
    ui.answers = {put("font.fnt", XkrFile(1154)), std::nullopt};
    main().btnXKR2GDOSClick();
    ASSERT_EQ(ui.dialogs.size(), 2u);
    const auto &open = ui.dialogs[0];
    EXPECT_EQ(open.dialog, tessor::DialogId::OpenDialog1);
    EXPECT_EQ(open.filter, "Atari XKR font files|*.fnt");
    EXPECT_EQ(open.title, "Open Atari XKR font file");
    EXPECT_EQ(open.defaultExt, "");
    const auto &save = ui.dialogs[1];
    EXPECT_EQ(save.dialog, tessor::DialogId::SaveDialog1);
    EXPECT_EQ(save.initialDir, "/earlier/") << "the input's directory is remembered only at the end";
    EXPECT_EQ(save.filter, "Atari GDOS font files|*.fnt");
    EXPECT_EQ(save.title, "Save Atari XKR font file as GDOS font");
    EXPECT_EQ(save.defaultExt, "FNT");
}

// The reference conversion with the real template and a title of non-ASCII
// letters. Its result is kept as a file, which the Windows program's tests
// compare with what Tessor.exe writes; TESSOR_WRITE_REFERENCE=1 renews it.
TEST_F(XkrToGdosRun, ReferenceConversionGivesTheKeptFile)
{
    WriteFile(start / tessor::templateFileName, ReadFile(TESSOR_TEMPLATE_FILE));
    ui.answers = {put("in.fnt", ReferenceXkrFont()), userPath("out.fnt")};
    ui.titleAnswers = {{referenceTitle, true}};
    main().btnXKR2GDOSClick();
    // Stops here on an error, since out.fnt may then not exist to be read.
    ASSERT_TRUE(ui.errors.empty()) << ui.errors.front();
    const Bytes written = ReadFile(files / "out.fnt");
    const std::filesystem::path reference = std::filesystem::path(TESSOR_REFERENCE_DIR) / referenceGdosName;
    // Any value of the variable counts, even 0, because only its presence is tested. When it is
    // set, the comparison below reads back the file just written, so it says nothing about the
    // former reference.
    if (std::getenv("TESSOR_WRITE_REFERENCE"))
        WriteFile(reference, written);
    EXPECT_EQ(written, ReadFile(reference));
}

}  // namespace
