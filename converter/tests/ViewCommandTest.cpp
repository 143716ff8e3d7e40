// The font viewing command: which files reach the viewer, and how.
#include "CommandFixture.h"
#include "font_builder.h"

namespace {

using tessor::xkrKinds;

// Negative values cannot be file sizes, so they share the input field with them. With noDialog no
// answer is queued, and a dialog that opens all the same is reported by ScriptedUi.
constexpr int noDialog = -3, cancel = -1, missingFile = -2;
// The directory expected in pa after the command: that of the chosen file, the empty string, or
// the start directory of the fixture.
enum class Pa { InputDir, Empty, Unchanged };

const std::string missingViewer = std::string("File \"") + tessor::viewerFileName +
    "\" is missing in program directory!\r\n\r\nTo continue, please copy above file to program directory.";
const std::string missingTemplate =
    "File \"8.qtv\" is missing in program directory!\r\n\r\nTo continue, please copy above file to program directory.";

// GEM fonts of sizes that no size class knows, as the viewer reads them.
// A proportional font of 96 characters, 3 to 9 pixels wide.
Bytes ProportionalFont()
{
    // The monospaced builder supplies a valid header, and the lines below replace what depends on
    // character widths.
    font_builder b = font_builder::monospaced(32, 127, 8, 16);
    b.set_name("Prop");
    std::uint16_t x = 0;
    for (std::size_t i = 0; i < b.offsets.size(); ++i) {
        b.offsets[i] = x;
        // Offsets are running sums of the widths, which cycle through 3 to 9, so the last one is
        // the total width in pixels.
        x = static_cast<std::uint16_t>(x + 3 + i % 7);
    }
    // Rows are padded to whole 16-bit words. A total width of 571 pixels, for example, takes 36
    // words, or 72 bytes. The form must be resized afterwards, since its length is this width
    // times 16 rows.
    b.h[gem::hf::form_width] = (b.offsets.back() + 15u) / 16u * 2u;
    b.form.assign(std::size_t{b.h[gem::hf::form_width]} * 16, 0x5A);
    // The builder started from a monospaced font, so the flag has to be cleared to agree with the
    // new offsets.
    b.h[gem::hf::flags] &= ~std::uint32_t{gem::FLAG_MONOSPACED};
    return b.bytes();
}

// A compressed 256-character 8x8 font.
Bytes CompressedFont()
{
    font_builder b = font_builder::monospaced(0, 255, 8, 8);
    b.set_name("Packed");
    // One pixel for each character, with both coordinates within 0 to 7. Code 37 gets 5 and 1.
    for (std::uint16_t code = 0; code < 256; ++code)
        b.set_pixel(code, code % 8, code / 32);
    b.h[gem::hf::flags] |= gem::FLAG_COMPRESSED;
    // The flag and the packed form belong together. 256 is the row length in bytes, from 256
    // characters of 8 pixels, and 8 is the number of rows.
    b.form = compress_form(b.form, 256, 8);
    return b.bytes();
}

// One run of the viewing command: what is installed, which file is chosen and what should reach
// the viewer. The defaults describe a complete installation and a valid trailer, with no message,
// no error and no viewer started.
struct ViewCase {
    const char *name{};
    int input{};  // file size, or noDialog, cancel, missingFile
    // When set, it takes precedence over the input size, which such cases leave at 0.
    Bytes (*font)() = nullptr;  // instead of a file of `input` bytes: a GEM font built here
    bool crLf = true;
    std::vector<std::string> messages{};
    std::u16string field{};
    const char *started = nullptr;  // nullptr, "fonts.tmp" or "input"
    int block = -1;                 // template block that fonts.tmp starts with
    Pa pa = Pa::InputDir;
    bool viewer = true;
    bool haveTemplate = true;
    std::size_t templateSize = tessor::templateSize;
    std::string error{};
};

void PrintTo(const ViewCase &c, std::ostream *os) { *os << c.name; }

// The XKR sizes are the bitmap plus two trailer bytes, and each kind uses its own template block
// at 0, 602 or 1204. A template cut to 1204 bytes ends where the third block would begin: the 8x8
// font, whose block ends there, still works, while the 8x16 font runs into the end of the file.
// The field shows the kind of an XKR font even when its trailer is refused.
const ViewCase viewCases[] = {
    {.name = "viewer missing", .input = noDialog, .messages = {missingViewer}, .pa = Pa::Empty, .viewer = false},
    {.name = "template missing before any dialog", .input = noDialog, .messages = {missingTemplate}, .pa = Pa::Empty,
     .haveTemplate = false},
    {.name = "dialog cancelled", .input = cancel, .messages = {"No any font files were chosen!"}, .pa = Pa::Empty},
    {.name = "name of no file", .input = missingFile, .messages = {"This is not Atari font file!"}},
    {.name = "1153 bytes", .input = 1153, .messages = {"This is not Atari font file!"}},
    {.name = "1155 bytes", .input = 1155, .messages = {"This is not Atari font file!"}},
    {.name = "1755 bytes", .input = 1755, .messages = {"This is not Atari font file!"}},
    {.name = "XKR 6x6", .input = 1154, .field = u"XKR 6x6 font", .started = "fonts.tmp", .block = 0},
    {.name = "XKR 8x8", .input = 2050, .field = u"XKR 8x8 font", .started = "fonts.tmp", .block = 602},
    {.name = "XKR 8x16", .input = 4098, .field = u"XKR 8x16 font", .started = "fonts.tmp", .block = 1204},
    {.name = "XKR 6x6 ending LF CR", .input = 1154, .crLf = false, .messages = {"This is corrupted 6x6 XKR-font"},
     .field = u"XKR 6x6 font"},
    {.name = "XKR 8x16 without trailer has the 8x8 text", .input = 4098, .crLf = false,
     .messages = {"This is corrupted 8x8 XKR-font"}, .field = u"XKR 8x16 font"},
    {.name = "GDOS 256 characters", .input = 1754, .field = u"ABCD", .started = "input"},
    {.name = "GDOS 16x32", .input = 16986, .field = u"ABCD", .started = "input"},
    {.name = "GDOS 128 characters", .input = 1370, .field = u"ABCD", .started = "input"},
    {.name = "GDOS 128 characters, 8538", .input = 8538, .field = u"ABCD", .started = "input"},
    {.name = "proportional GDOS font of another size", .font = ProportionalFont, .field = u"Prop", .started = "input"},
    {.name = "compressed GDOS font of another size", .font = CompressedFont, .field = u"Packed", .started = "input"},
    {.name = "template too short for block 2", .input = 4098, .field = u"XKR 8x16 font", .pa = Pa::Unchanged,
     .templateSize = 1204, .error = "Read beyond end of file."},
    {.name = "template of 1204 bytes serves 8x8", .input = 2050, .field = u"XKR 8x8 font", .started = "fonts.tmp",
     .block = 602, .templateSize = 1204},
};

class ViewCommand : public CommandTest, public ::testing::WithParamInterface<ViewCase> {};

// Prepares the installation and the input file, runs the command once, then checks messages, the
// assembled font, the viewer start and the remembered directory.
TEST_P(ViewCommand, Scenario)
{
    const ViewCase &c = GetParam();
    if (c.viewer)
        installViewer();
    if (c.haveTemplate)
        installTemplate(c.templateSize);
    // The leftover makes the later checks meaningful: a run that assembles a font must replace it,
    // and a run that does not must have removed it, even when it stops for a missing viewer or
    // template.
    WriteFile(tempFont(), {1, 2, 3});  // left over from an earlier run
    const Bytes usersOwn{4, 5, 6};
    // Same name as the temporary font but in the start directory, so a command writing there
    // instead of to its private folder would be noticed.
    WriteFile(start / "fonts.tmp", usersOwn);  // a file of the user's, never touched

    Bytes input;
    if (c.font) {
        input = c.font();
        const auto size = static_cast<std::int32_t>(input.size());
        // Guards the case itself. If a built font happened to have a known size, the command could
        // recognize it by size and the test would no longer show that the contents are read.
        ASSERT_FALSE(tessor::IsGdosSize(size) || tessor::XkrKindOfSize(size)) << size << " bytes has a size class";
        ui.answers.push_back(put("font name.fnt", input));
    } else if (c.input >= 0) {
        // XKR sizes get a file with a trailer to check. Other sizes get a GDOS file whose name
        // field holds "ABCD", the text expected in the field when the font is accepted.
        input = tessor::XkrKindOfSize(c.input) ? XkrFile(c.input, c.crLf) : GdosFile(c.input, "ABCD");
        ui.answers.push_back(put("font name.fnt", input));
    } else if (c.input == cancel) {
        ui.answers.push_back(std::nullopt);
    } else if (c.input == missingFile) {
        // The path is answered but no file is created there. The command is expected to say that
        // it is not a font, not to report an I/O error.
        ui.answers.push_back(userPath("typed.fnt"));
    }

    main().btnOpenClick();

    EXPECT_EQ(ui.messages, c.messages);
    EXPECT_EQ(ui.errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    EXPECT_EQ(ui.field, c.field);
    EXPECT_TRUE(ui.answers.empty()) << "a dialog was not shown";

    if (c.block >= 0) {
        // The trailer is not copied into the assembled font. For 2050 input bytes the result is
        // 602 + 2048 = 2650 bytes.
        const std::size_t bitmap = static_cast<std::size_t>(c.input) - 2;
        EXPECT_EQ(ReadFile(tempFont()), Concat({Slice(templ, c.block, 602), Slice(input, 0, bitmap)}));
    } else {
        EXPECT_FALSE(std::filesystem::exists(tempFont())) << "fonts.tmp";
    }

    if (c.started) {
        // Fatal, because the lines below read the first start.
        ASSERT_EQ(ui.starts.size(), 1u);
        EXPECT_EQ(ui.starts[0].program, (bin / tessor::viewerFileName).string());
        // An assembled font is passed by its bare name, which works only together with the private
        // folder as working directory. A GDOS file is passed by its full path and the viewer runs
        // in the start directory.
        EXPECT_EQ(ui.starts[0].argument, std::string(c.started) == "input" ? userPath("font name.fnt") : "fonts.tmp");
        // The viewer runs where its file is: the private folder for fonts.tmp.
        EXPECT_EQ(ui.starts[0].workingDir, std::string(c.started) == "input" ? start.string() : work.string());
    } else {
        EXPECT_TRUE(ui.starts.empty());
    }
    EXPECT_EQ(ReadFile(start / "fonts.tmp"), usersOwn);

    const std::string pa = c.pa == Pa::InputDir ? filesDir() : c.pa == Pa::Empty ? "" : start.string();
    EXPECT_EQ(main().pa, pa);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewCommand, ::testing::ValuesIn(viewCases), CaseName);

using ViewCommandRun = CommandTest;

// Runs with an earlier file already remembered. Without one, as in the cancelled case of the table
// above, pa ends up empty instead.
TEST_F(ViewCommandRun, DialogSetupAndDirectoryMemory)
{
    installViewer();
    installTemplate();
    main().FileName1 = "/earlier/dir/old.fnt";
    main().pa = "/earlier/dir/";
    ui.answers = {std::nullopt};
    main().btnOpenClick();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].dialog, tessor::DialogId::OpenDialog1);
    EXPECT_EQ(ui.dialogs[0].initialDir, "/earlier/dir/");
    EXPECT_EQ(ui.dialogs[0].filter, "Atari font files|*.fnt");
    EXPECT_EQ(ui.dialogs[0].title, "Open Atari font file");
    EXPECT_EQ(ui.dialogs[0].defaultExt, "");
    // A cancelled dialog keeps the directory of the file chosen earlier.
    EXPECT_EQ(main().pa, "/earlier/dir/");
}

// The template is looked for in the start directory, then beside the
// program, then among the installed data. The viewer is looked for beside the
// program, then among the installed programs, never in the start directory
// (a folder the user works in), unless that is the program's own. A front end
// may name either file directly.
TEST(FileLookup, TemplateFromStartProgramOrDataViewerOnlyFromProgramOrInstalled)
{
    // Files are added from the lowest priority to the highest and none is removed, so each new
    // answer proves that the added place is preferred to those before it. The order of the writes
    // must be kept for that reason.
    TempDir root;
    const auto dir = [&](const char *name) {
        std::filesystem::create_directory(root.path() / name);
        return (root.path() / name).string();
    };
    ScriptedUi ui;
    tessor::Places places;
    places.startDir = dir("start");
    places.programDir = dir("bin");
    places.dataDir = dir("share");
    places.binDir = dir("installed");
    tessor::FontMain fm(ui, places);
    const auto in = [&](const std::string &d, const char *name) { return (std::filesystem::path(d) / name).string(); };

    EXPECT_EQ(fm.templatePath(), "");
    EXPECT_EQ(fm.viewerPath(), "");
    // This file stays in the start directory for the rest of the test, so the later viewer checks
    // also show that it is passed over.
    WriteFile(in(places.startDir, tessor::viewerFileName), {0});
    EXPECT_EQ(fm.viewerPath(), "") << "a viewer in the start directory is not run";
    WriteFile(in(places.dataDir, "08.qtv"), {0});
    WriteFile(in(places.dataDir, tessor::viewerFileName), {0});
    EXPECT_EQ(fm.templatePath(), in(places.dataDir, "08.qtv"));
    EXPECT_EQ(fm.viewerPath(), "") << "the viewer is not looked for among the data";
    WriteFile(in(places.binDir, tessor::viewerFileName), {0});
    EXPECT_EQ(fm.viewerPath(), in(places.binDir, tessor::viewerFileName));
    // The program directory wins over the installed data for the template and over the installed
    // programs for the viewer, both of which hold a copy by now.
    WriteFile(in(places.programDir, "08.qtv"), {0});
    WriteFile(in(places.programDir, tessor::viewerFileName), {0});
    EXPECT_EQ(fm.templatePath(), in(places.programDir, "08.qtv"));
    EXPECT_EQ(fm.viewerPath(), in(places.programDir, tessor::viewerFileName));
    // The start directory comes first for the template, while the viewer found stays the same.
    WriteFile(in(places.startDir, "08.qtv"), {0});
    EXPECT_EQ(fm.templatePath(), in(places.startDir, "08.qtv"));
    EXPECT_EQ(fm.viewerPath(), in(places.programDir, tessor::viewerFileName));

    // Started from its own directory, the program finds its viewer there.
    tessor::Places own = places;
    own.startDir = own.programDir;
    // With the installed programs out of the way, the viewer can come only from the directory that
    // is now both start and program directory.
    own.binDir.clear();
    EXPECT_EQ(tessor::FontMain(ui, own).viewerPath(), in(places.programDir, tessor::viewerFileName));

    // The named template wins although the start directory holds one. The named viewer does not
    // exist, and the result is empty instead of a copy from the usual places, so a wrong name is
    // not covered up.
    places.templateFile = in(places.dataDir, "08.qtv");
    places.viewerFile = in(places.startDir, "absent");
    tessor::FontMain named(ui, places);
    EXPECT_EQ(named.templatePath(), places.templateFile);
    EXPECT_EQ(named.viewerPath(), "");
}

// The assembled font goes to the program's private folder only: a read-only
// start folder does not matter, and without a private folder the command
// fails instead of writing anywhere else.
TEST_F(ViewCommandRun, AssembledFontGoesToThePrivateFolderOnly)
{
    namespace fs = std::filesystem;
    installViewer();
    installTemplate();
    // Must follow the installation, because the template is put in this folder. Read and execute
    // permission still let the command find and open it.
    fs::permissions(start, fs::perms::owner_read | fs::perms::owner_exec);
    ui.answers = {put("x.fnt", XkrFile(2050))};
    main().btnOpenClick();
    // Restored before the checks, so that a fatal failure cannot leave behind a folder whose
    // contents the cleanup is unable to delete.
    fs::permissions(start, fs::perms::owner_all);
    EXPECT_TRUE(ui.errors.empty());
    ASSERT_EQ(ui.starts.size(), 1u);
    // 602 template bytes and 2048 bitmap bytes.
    EXPECT_EQ(ReadFile(tempFont()).size(), 2650u);

    // These places name no private folder. The template and the viewer are still found, so the run
    // gets as far as assembling the font.
    tessor::Places places;
    places.startDir = gem::utf8_from_path(start);
    places.programDir = gem::utf8_from_path(bin);
    ScriptedUi noFolder;
    noFolder.answers = {put("x.fnt", XkrFile(2050))};
    tessor::FontMain withoutFolder(noFolder, places);
    withoutFolder.btnOpenClick();
    EXPECT_EQ(noFolder.errors, std::vector<std::string>{"Cannot make a temporary folder for fonts.tmp."});
    EXPECT_TRUE(noFolder.starts.empty());
    // Just the template is there, so the failed run did not fall back to the start folder.
    EXPECT_EQ(ListDir(start), std::vector<std::string>{"08.qtv"});
}

}  // namespace
