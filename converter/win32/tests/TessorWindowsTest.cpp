// Tessor.exe as a user meets it: started in a start folder of its own, from
// a program folder and on user files whose names hold blanks and Cyrillic
// letters, and worked only through its windows.
#include "Layouts.h"
#include "TestFiles.h"
#include "WindowDriver.h"
#include "Wide.h"
#include "file_system.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using tessor::win32::Wide;

namespace {

// The program's own window classes and button captions.
const std::wstring mainClass = L"TForm1";
const std::wstring titleClass = L"TForm2";
const std::wstring dialogClass = L"#32770";  // common dialogs and message boxes
const std::wstring appTitle = L"Tessor";

struct ViewerStart {
    std::vector<std::string> args;
    std::string currentDir;
    long long argumentFileSize = -1;
};

// What the stand-in viewer recorded in `dir`, once it has.
std::optional<ViewerStart> ViewerLog(const fs::path &dir)
{
    std::ifstream in(dir / L"viewer.log", std::ios::binary);
    if (!in)
        return std::nullopt;
    ViewerStart start;
    std::string line;
    std::getline(in, line);
    const int count = std::stoi(line);
    for (int i = 0; i < count && std::getline(in, line); ++i)
        start.args.push_back(line);
    std::getline(in, start.currentDir);
    std::getline(in, line);
    start.argumentFileSize = std::stoll(line);
    return start;
}

std::string Utf8(const fs::path &path)
{
    return gem::utf8_from_path(path);
}

class TessorWindows : public ::testing::Test {
protected:
    TempDir root;
    fs::path programDir = root.path() / L"Программа Tessor";
    fs::path startDir = root.path() / L"start folder";
    fs::path userDir = root.path() / L"Мои шрифты";
    std::unique_ptr<RunningProgram> tessor;
    HWND main = nullptr;

    void SetUp() override
    {
        for (const fs::path &dir : {programDir, startDir, userDir})
            fs::create_directory(dir);
        fs::copy_file(fs::absolute(TESSOR_EXE), programDir / L"Tessor.exe");
        fs::copy_file(fs::absolute(TESSOR_TEMPLATE_FILE), programDir / L"08.qtv");
        fs::copy_file(fs::absolute(VIEWER_STAND_IN_EXE), programDir / L"glyphvue.exe");
    }

    void start()
    {
        const auto begin = std::chrono::steady_clock::now();
        tessor = std::make_unique<RunningProgram>(programDir / L"Tessor.exe", startDir);
        ASSERT_TRUE(tessor->started());
        main = tessor->waitForWindow(mainClass, L"Tessors - version 4.2");
        ASSERT_NE(main, nullptr) << "no main window";
        EXPECT_TRUE(WaitFor([&] { return !GetUpdateRect(main, nullptr, FALSE); })) << "never painted";
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
        std::printf("Tessor.exe started and painted in %lld ms\n", static_cast<long long>(ms.count()));
    }

    void press(HWND window, const std::wstring &caption)
    {
        const HWND button = FindChild(window, L"Button", caption);
        ASSERT_NE(button, nullptr) << "no button " << tessor::win32::Utf8(caption);
        Press(button);
    }

    HWND fileDialog(const std::wstring &title, const std::vector<std::wstring> &filters)
    {
        const HWND dialog = tessor->waitForWindow(dialogClass, title, [](HWND h) { return FileNameField(h) != nullptr; });
        EXPECT_NE(dialog, nullptr) << "no dialog " << tessor::win32::Utf8(title);
        if (dialog) {
            EXPECT_EQ(FilterDescriptions(dialog), filters);
        }
        return dialog;
    }

    // The message box that shows now: checks its caption, text and icon and
    // closes it with OK.
    void expectMessage(const std::wstring &text, bool errorIcon)
    {
        const HWND box = tessor->waitForWindow(dialogClass, appTitle);
        ASSERT_NE(box, nullptr) << "no message box";
        EXPECT_EQ(MessageText(box), text);
        EXPECT_EQ(HasIcon(box), errorIcon);
        PressDialogButton(box, IDOK);
        EXPECT_TRUE(WaitUntilGone(box));
    }

    std::wstring fontNameField() { return TextOf(FindChild(main, L"Edit")); }

    fs::path put(const std::wstring &name, const Bytes &bytes)
    {
        WriteFile(userDir / name, bytes);
        return userDir / name;
    }
    Bytes reference() { return ReadFile(fs::absolute(TESSOR_REFERENCE_DIR) / referenceGdosName); }
};

TEST_F(TessorWindows, ConvertsAnXkrFontToGdosWithTheTitleTyped)
{
    const fs::path in = put(L"шрифт 8x16.fnt", ReferenceXkrFont());
    start();
    ASSERT_NE(main, nullptr);
    press(main, L"FNT: XKR-->GDOS ");
    HWND dialog = fileDialog(L"Open Atari XKR font file", {L"Atari XKR font files"});
    ASSERT_NE(dialog, nullptr);
    ChooseFile(dialog, in.wstring());

    const HWND title = tessor->waitForWindow(titleClass, L"Set GDOS font name");
    ASSERT_NE(title, nullptr) << "no title dialog";
    const HWND field = FindChild(title, L"Edit");
    EXPECT_EQ(TextOf(field), Wide(tessor::XkrKindOfSize(4098)->defaultTitle));
    SetText(field, Wide(std::u16string_view(referenceTitle)));
    press(title, L"Set font name");
    EXPECT_TRUE(WaitUntilGone(title));

    // A name typed without folder or extension: the start folder, where the
    // first dialog of a run opens, and the default extension.
    dialog = fileDialog(L"Save Atari XKR font file as GDOS font", {L"Atari GDOS font files"});
    ASSERT_NE(dialog, nullptr);
    ChooseFile(dialog, L"converted");
    const fs::path out = startDir / L"converted.FNT";
    EXPECT_TRUE(WaitFor([&] { return fs::exists(out); }));
    EXPECT_TRUE(WaitUntilGone(dialog));
    EXPECT_EQ(fontNameField(), Wide(std::u16string_view(referenceTitle)));
    EXPECT_EQ(ReadFile(out), reference());
    EXPECT_FALSE(fs::exists(startDir / L"fonts.tmp"));
}

TEST_F(TessorWindows, ConvertsGdosToXkrAndAsksBeforeReplacing)
{
    const fs::path in = put(L"гдос шрифт.fnt", reference());
    const Bytes older = {'o', 'l', 'd', 'e', 'r'};
    const fs::path out = put(L"old font.fnt", older);
    start();
    ASSERT_NE(main, nullptr);
    press(main, L"FNT: GDOS-->XKR ");
    HWND dialog = fileDialog(L"Open Atari GDOS font file", {L"Atari GDOS font files"});
    ASSERT_NE(dialog, nullptr);
    ChooseFile(dialog, in.wstring());

    dialog = fileDialog(L"Save Atari GDOS font file as XKR font", {L"Atari XKR font files"});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(fontNameField(), Wide(std::u16string_view(referenceTitle)));
    const auto question = [&] {
        return tessor->waitForWindow(dialogClass, {}, [](HWND h) { return GetDlgItem(h, IDNO) != nullptr; });
    };

    // No: back in the dialog, the file untouched.
    ChooseFile(dialog, out.wstring());
    HWND ask = question();
    ASSERT_NE(ask, nullptr) << "no question before replacing";
    PressDialogButton(ask, IDNO);
    EXPECT_TRUE(WaitUntilGone(ask));
    // The question has returned once the dialog, its owner, takes input again.
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(dialog) != FALSE; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(ReadFile(out), older);

    // Yes: replaced by the XKR font.
    ChooseFile(dialog, out.wstring());
    ask = question();
    ASSERT_NE(ask, nullptr) << "no question the second time";
    PressDialogButton(ask, IDYES);
    // Watched by its size, which opens no file: a file held open for
    // reading cannot be replaced on Windows, and the poll would make the
    // program's replace fail ("File access denied.").
    EXPECT_TRUE(WaitFor([&] {
        std::error_code ec;
        return fs::file_size(out, ec) != older.size();
    }))
        << "a message: " << tessor::win32::Utf8(MessageText(tessor->findWindow(dialogClass, appTitle)));
    EXPECT_TRUE(WaitUntilGone(dialog));
    EXPECT_EQ(ReadFile(out), ReferenceXkrFont());
}

TEST_F(TessorWindows, ViewStartsTheViewerBesideTessorWithOneArgumentThenExitEnds)
{
    // A viewer in the start folder, which must not be the one that runs.
    fs::copy_file(fs::absolute(VIEWER_STAND_IN_EXE), startDir / L"glyphvue.exe");
    const fs::path gdos = put(L"шрифт с пробелами.fnt", reference());
    put(L"xkr шрифт.fnt", ReferenceXkrFont());
    start();
    ASSERT_NE(main, nullptr);

    press(main, L"Choose font file");
    HWND dialog = fileDialog(L"Open Atari font file", {L"Atari font files"});
    ASSERT_NE(dialog, nullptr);
    ChooseFile(dialog, gdos.wstring());
    std::optional<ViewerStart> viewer;
    ASSERT_TRUE(WaitFor([&] { return (viewer = ViewerLog(programDir)).has_value(); })) << "the viewer did not start";
    EXPECT_EQ(viewer->args, std::vector<std::string>{Utf8(gdos)});
    EXPECT_EQ(viewer->argumentFileSize, 4698);
    EXPECT_EQ(fontNameField(), Wide(std::u16string_view(referenceTitle)));
    fs::remove(programDir / L"viewer.log");

    // An XKR font, typed without its folder: the dialog opens in the folder
    // of the font chosen before. The viewer gets the assembled GDOS font.
    press(main, L"Choose font file");
    dialog = fileDialog(L"Open Atari font file", {L"Atari font files"});
    ASSERT_NE(dialog, nullptr);
    ChooseFile(dialog, L"xkr шрифт.fnt");
    ASSERT_TRUE(WaitFor([&] { return (viewer = ViewerLog(programDir)).has_value(); })) << "the viewer did not start";
    EXPECT_EQ(viewer->args.size(), 1u);
    EXPECT_EQ(viewer->argumentFileSize, 4698) << "the argument names the assembled font where the viewer runs";
    EXPECT_EQ(fontNameField(), L"XKR 8x16 font");
    EXPECT_FALSE(fs::exists(startDir / L"viewer.log")) << "the start folder's viewer ran";

    press(main, L"Exit");
    EXPECT_EQ(tessor->waitForExit(), std::optional<DWORD>(0));
    EXPECT_FALSE(fs::exists(startDir / L"fonts.tmp"));
}

TEST_F(TessorWindows, MessageBoxesAndTheErrorReportCarryTheApplicationTitle)
{
    // A template in the start folder too short for the 8x16 block.
    WriteFile(startDir / L"08.qtv", Bytes(1204, 0));
    const fs::path xkr = put(L"шрифт 8x16.fnt", ReferenceXkrFont());
    start();
    ASSERT_NE(main, nullptr);

    press(main, L"FNT: GDOS-->XKR ");
    HWND dialog = fileDialog(L"Open Atari GDOS font file", {L"Atari GDOS font files"});
    ASSERT_NE(dialog, nullptr);
    PressDialogButton(dialog, IDCANCEL);
    expectMessage(L"No any GDOS font files were chosen!", false);

    press(main, L"Choose font file");
    dialog = fileDialog(L"Open Atari font file", {L"Atari font files"});
    ASSERT_NE(dialog, nullptr);
    ChooseFile(dialog, xkr.wstring());
    expectMessage(L"Read beyond end of file.", true);
}

}  // namespace
