// File names as users give them: outside ASCII (Cyrillic, in a folder named
// in Cyrillic too), read-only targets, and the path forms of the platform.
#include "ByteFiles.h"
#include "CommandFixture.h"

namespace {

using tessor::FontMain;

// The space in the name matters as well as the Cyrillic: each path built below passes through it.
const std::string folder = "Шрифты Атари";

struct NamesCase {
    const char *name{};
    void (FontMain::*handler)() = nullptr;
    std::vector<std::pair<std::string, Bytes>> inputs;  // answered first, in order
    std::vector<std::string> outputs;                   // then the save dialogs
    std::vector<std::size_t> sizes;                     // of each output
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of NamesCase.
void PrintTo(const NamesCase &c, std::ostream *os) { *os << c.name; }

const Bytes gdos = GdosFile(2650, "Name");
const Bytes kbd = Pattern(768, 5);
const Bytes table = MintTable(393, 0x2772, 6);

// The font sizes follow from the layout: a GDOS file here is 602 bytes before the bitmaps and 2048
// of bitmaps, 2650 in all, and its XKR form is the 2048 bytes and CR LF, 2050.
const NamesCase namesCases[] = {
    {.name = "GDOS to XKR",
     .handler = &FontMain::btnGDOS2XKRClick,
     .inputs = {{"Системный 8x8.fnt", gdos}},
     .outputs = {"Выход.fnt"},
     .sizes = {2050}},
    {.name = "XKR to GDOS",
     .handler = &FontMain::btnXKR2GDOSClick,
     .inputs = {{"Мой шрифт.fnt", XkrFile(2050)}},
     .outputs = {"Новый.fnt"},
     .sizes = {2650}},
    {.name = "keyboard to tables",
     .handler = &FontMain::btnKbdToTblClick,
     .inputs = {{"Раскладка.kbd", kbd}},
     .outputs = {"Английская.tbl", "Русская.tbl"},
     .sizes = {393, 393}},
    {.name = "tables to keyboard",
     .handler = &FontMain::btnMiNTToXKRClick,
     .inputs = {{"Англ.tbl", table}, {"Рус.tbl", MintTable(393, 0x2773, 7)}},
     .outputs = {"Раскладка.kbd"},
     .sizes = {770}},
};

class NonAsciiNames : public CommandTest, public ::testing::WithParamInterface<NamesCase> {};

TEST_P(NonAsciiNames, ConvertInAFolderNamedInCyrillic)
{
    const NamesCase &c = GetParam();
    installTemplate();
    std::filesystem::create_directory(files / gem::path_from_utf8(folder));
    // Gives the UTF-8 name of a file inside the Cyrillic folder, relative to the test's files
    // directory. Both parts go through path_from_utf8, because a path made straight from a narrow
    // string would be read in the system's code page on Windows.
    const auto in = [&](const std::string &name) { return gem::utf8_from_path(gem::path_from_utf8(folder) / gem::path_from_utf8(name)); };
    // The answers form a queue, so the order must be that of the dialogs: the inputs as listed,
    // then the save targets.
    for (const auto &[name, bytes] : c.inputs)
        ui.answers.push_back(put(in(name), bytes));
    for (const auto &name : c.outputs)
        ui.answers.push_back(userPath(in(name)));

    (main().*c.handler)();

    EXPECT_EQ(ui.errors, std::vector<std::string>{});
    // An answer left over means that the command stopped early or asked for fewer files than the
    // case lists.
    EXPECT_TRUE(ui.answers.empty()) << "a dialog was not shown";
    for (std::size_t i = 0; i < c.outputs.size(); ++i) {
        SCOPED_TRACE(c.outputs[i]);
        const Bytes out = ReadFile(files / gem::path_from_utf8(in(c.outputs[i])));
        EXPECT_EQ(out.size(), c.sizes[i]);
    }
    // The font bitmaps, which hold every byte value, come through unchanged.
    const auto first = [&] { return ReadFile(files / gem::path_from_utf8(in(c.outputs[0]))); };
    // Only the two font commands have their content compared; the keyboard cases are held to the
    // output sizes. The slice takes 2048 bytes from offset 602, which is all the rest of the
    // 2650-byte input.
    if (c.handler == &FontMain::btnGDOS2XKRClick) {
        EXPECT_EQ(first(), Concat({Slice(gdos, 602, 2048), {0x0D, 0x0A}}));
    }
    // The other direction: the bitmaps must start at 602 in the output, and the input's last two
    // bytes (2048 and 2049) are left out of the comparison because they are no part of them.
    if (c.handler == &FontMain::btnXKR2GDOSClick) {
        EXPECT_EQ(Slice(first(), 602, 2048), Slice(c.inputs[0].second, 0, 2048));
    }
    for (const auto &[name, bytes] : c.inputs)
        EXPECT_EQ(ReadFile(files / gem::path_from_utf8(in(name))), bytes) << "an input is left as it was";
    // Joining an empty name adds a trailing separator, which pa is expected to hold.
    EXPECT_EQ(main().pa, gem::utf8_from_path(files / gem::path_from_utf8(folder) / ""));
}

INSTANTIATE_TEST_SUITE_P(Cases, NonAsciiNames, ::testing::ValuesIn(namesCases), CaseName);

// A plain TEST_F on the parameterized fixture runs once and has no parameter, so GetParam() must
// not be called here.
TEST_F(NonAsciiNames, ViewerGetsTheFontsCyrillicPath)
{
    installTemplate();
    installViewer();
    ui.answers = {put("Шрифт.fnt", GdosFile(1754, "ABCD"))};
    main().btnOpenClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{});
    EXPECT_EQ(ui.field, u"ABCD");
    // An assertion rather than an expectation, because the next line indexes the first start.
    ASSERT_EQ(ui.starts.size(), 1u);
    EXPECT_EQ(ui.starts[0].argument, userPath("Шрифт.fnt"));
}

#ifdef _WIN32
// A file with the read-only attribute is refused as a plain write would
// refuse it, and kept. (POSIX permissions: the table of write targets.)
TEST(ReadOnlyTarget, IsAccessDeniedAndKept)
{
    TempDir dir;
    const auto target = dir.path() / gem::path_from_utf8("Только чтение.fnt");
    WriteFile(target, Pattern(100, 1));
    namespace fs = std::filesystem;
    // Without a perm_options argument the call replaces all permissions, so no write bit is left;
    // on Windows that sets the read-only attribute.
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    try {
        tessor::WriteByteFile(gem::utf8_from_path(target), Pattern(50, 2));
        // Reached only if the write did not throw, which would mean that the read-only target was
        // overwritten.
        ADD_FAILURE() << "written";
    } catch (const tessor::IoError &e) {
        EXPECT_EQ(tessor::ErrorReportText(e.what()), "File access denied.");
    }
    // Only the write bit is added back, once the refused write is over, so the file does not stay
    // read-only after the test.
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    // The refused write had another length and another seed (50, 2), so a replaced or shortened
    // file would show here.
    EXPECT_EQ(ReadFile(target), Pattern(100, 1));
    EXPECT_EQ(ListDir(dir.path()).size(), 1u) << "no temporary file left";
}
#endif

// The directory part of a path, in the forms the platform's dialogs return.
TEST(PathForms, ExtractFilePath)
{
    // The expected directory keeps its last separator, and a path without one gives an empty
    // string. On Windows both slashes count and the last of either ends the directory, so
    // "C:\\Fonts/sub\\a.fnt" is cut after "sub\\"; a drive letter alone, as in "C:a.fnt", is kept
    // too.
    const struct {
        const char *path, *dir;
    } cases[] = {
        {"/home/u/fonts/a.fnt", "/home/u/fonts/"},
        {"/a.fnt", "/"},
        {"a.fnt", ""},
        {"", ""},
        {"/home/u/Шрифты/Мой.fnt", "/home/u/Шрифты/"},
#ifdef _WIN32
        {"C:\\Fonts\\a.fnt", "C:\\Fonts\\"},
        {"C:/Fonts/a.fnt", "C:/Fonts/"},
        {"C:\\Fonts/sub\\a.fnt", "C:\\Fonts/sub\\"},
        {"C:a.fnt", "C:"},
        {"C:\\a.fnt", "C:\\"},
        {"\\\\server\\share\\Fonts\\a.fnt", "\\\\server\\share\\Fonts\\"},
        {"//server/share/a.fnt", "//server/share/"},
#else
        {"dir\\a.fnt", ""},  // a backslash is part of a POSIX name
#endif
    };
    for (const auto &c : cases)
        EXPECT_EQ(tessor::ExtractFilePath(c.path), c.dir) << c.path;
}

}  // namespace
