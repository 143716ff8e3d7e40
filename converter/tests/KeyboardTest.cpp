// XKR keyboard files and MiNT keyboard tables, both directions.
#include "CommandFixture.h"

#include <algorithm>

namespace {

// Pieces around the key maps in a table the split command writes: 4 header bytes, three maps of
// 128 bytes and 5 zeros make 4 + 384 + 5 = 393 bytes. The join command reads the maps only, so
// these zeros are checked in the split direction alone.
const Bytes mintHeader{0x27, 0x72, 0x00, 0x13};
const Bytes fiveZeros(5, 0);
const std::string corrupted = "This is corrupted XKR Keyboard layout file!";
const std::string bothParts = "XKR keyboard file contain English and Russian  parts.\r\n"
                              "So please set names to save both parts in separate *.tbl files!";
const std::string russianOnly = "Attention! This special XKR keyboard file contains only Russian part.";
const std::string combine =
    "To create XKR keyboard layout files\r\nwe need to combine English *.tbl and Russian *.tbl files.";

// A keyboard file of `size` bytes; a 770-byte one ends in `trailer`.
Bytes KbdFile(std::size_t size, Bytes trailer = {0x0D, 0x0A})
{
    // Sizes other than 770 keep the plain pattern to their last byte, so a 768-byte file is the
    // bare maps with no line end. The trailer must be two bytes long, because the copy starts two
    // bytes before the end.
    Bytes bytes = Pattern(size, 5);
    if (size == 770)
        std::copy(trailer.begin(), trailer.end(), bytes.end() - 2);
    return bytes;
}

// A keyboard file holds three blocks of 256 bytes, each with 128 English bytes followed by 128
// Russian ones. The English maps therefore start at 0, 256 and 512. Bytes from 768 on are not
// used, so the same slices serve files of 768 and 770 bytes. The file must have at least 640
// bytes, since Slice does not check its range.
Bytes EnglishOf(const Bytes &kbd)
{
    return Concat({mintHeader, Slice(kbd, 0, 128), Slice(kbd, 256, 128), Slice(kbd, 512, 128), fiveZeros});
}
// The Russian half of each block lies 128 bytes after the English one: 128, 384 and 640. The last
// slice ends at 768, just before the CR LF of a 770-byte file.
Bytes RussianOf(const Bytes &kbd)
{
    return Concat({mintHeader, Slice(kbd, 128, 128), Slice(kbd, 384, 128), Slice(kbd, 640, 128), fiveZeros});
}

// ---- XKR keyboard file to MiNT tables ---------------------------------------

enum class To { Cancel, NewFile, KbdItself, DevFull };
// Stands in the size field for a dismissed open dialog. The test tells it from real sizes by its
// sign, so 0 still means an empty file that exists.
constexpr int cancel = -1;

// One run of the split command: the file offered, the answers to its save dialogs and the expected
// result. Fields left out of a case keep their defaults, which mean no save dialog, no message and
// no error.
struct SplitCase {
    const char *name{};
    int size{};
    Bytes trailer = {0x0D, 0x0A};
    // The list must match the number of save dialogs shown: a surplus answer fails the check for
    // leftover answers, and a missing one makes ScriptedUi report an unexpected dialog. Two is the
    // upper limit, as the test has two file names to give out.
    std::vector<To> saves{};  // the answers to the save dialogs, in order
    std::vector<std::string> messages{};
    std::string error{};
};

// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const SplitCase &c, std::ostream *os) { *os << c.name; }

// The sizes stand on both sides of the accepted ones: 768 and 770 split into two tables, 384 gives
// one, and 767, 769 and 771 are refused. At 770 bytes the last two must be CR LF, in that order.
// The full-disk case lists one answer although the file holds two parts, because the failed first
// write ends the command before the second save dialog.
const SplitCase splitCases[] = {
    {.name = "open cancelled", .size = cancel, .messages = {"No any keyboard layout files were chosen!"}},
    {.name = "0 bytes", .size = 0, .messages = {corrupted}},
    {.name = "767 bytes", .size = 767, .messages = {corrupted}},
    {.name = "769 bytes", .size = 769, .messages = {corrupted}},
    {.name = "771 bytes", .size = 771, .messages = {corrupted}},
    {.name = "MiNT table", .size = 393, .messages = {corrupted}},
    {.name = "770 ending LF CR", .size = 770, .trailer = {0x0A, 0x0D}, .messages = {corrupted}},
    {.name = "770 ending CR CR", .size = 770, .trailer = {0x0D, 0x0D}, .messages = {corrupted}},
    {.name = "770 both tables", .size = 770, .saves = {To::NewFile, To::NewFile}, .messages = {bothParts}},
    {.name = "768 both tables", .size = 768, .saves = {To::NewFile, To::NewFile}, .messages = {bothParts}},
    {.name = "English cancelled", .size = 770, .saves = {To::Cancel, To::NewFile}, .messages = {bothParts}},
    {.name = "both cancelled", .size = 768, .saves = {To::Cancel, To::Cancel}, .messages = {bothParts}},
    {.name = "English over the keyboard file", .size = 770, .saves = {To::KbdItself, To::NewFile},
     .messages = {bothParts}},
    {.name = "384 Russian only", .size = 384, .saves = {To::NewFile}, .messages = {russianOnly}},
    {.name = "full disk", .size = 768, .saves = {To::DevFull}, .messages = {bothParts}, .error = "Disk full."},
};

class KbdToTbl : public CommandTest, public ::testing::WithParamInterface<SplitCase> {};

// Queues the dialog answers, runs the command once, then compares what the user saw and what is on
// disk with the case. The expected tables are computed from the bytes kept in memory, so they stay
// right even when the command overwrites its own input.
TEST_P(KbdToTbl, Scenario)
{
    const SplitCase &c = GetParam();
    // The full-disk case needs a path whose writes fail for lack of space. Where the platform
    // offers none, the case is skipped rather than reported as passed.
    if (std::count(c.saves.begin(), c.saves.end(), To::DevFull) && full_disk_path().empty())
        GTEST_SKIP() << "no full disk here";
    // State as an earlier command would leave it. A directory that no test file lies in shows
    // whether the command replaced pa or kept it.
    main().FileName1 = "/earlier/x.fnt";
    main().pa = "/earlier/";
    const Bytes kbd = c.size >= 0 ? KbdFile(c.size, c.trailer) : Bytes{};
    const std::string kbdPath = userPath("layout.kbd");
    // The explicit std::optional gives both arms of the conditional a common type; a plain string
    // and std::nullopt have none.
    ui.answers.push_back(c.size >= 0 ? std::optional(put("layout.kbd", kbd)) : std::nullopt);
    const char *names[] = {"first.tbl", "second.tbl"};
    std::vector<std::string> targets;
    for (std::size_t i = 0; i < c.saves.size(); ++i) {
        const To to = c.saves[i];
        // A cancelled save also gets a target, though it is not offered as an answer. It keeps the
        // indexes of targets and saves in step.
        targets.push_back(to == To::KbdItself ? kbdPath : to == To::DevFull ? full_disk_path() : userPath(names[i]));
        ui.answers.push_back(to == To::Cancel ? std::nullopt : std::optional(targets.back()));
    }

    main().btnKbdToTblClick();

    EXPECT_EQ(ui.messages, c.messages);
    EXPECT_EQ(ui.errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    // Leftover answers mean too few dialogs. Too many are caught in ScriptedUi, which records a
    // failure when its queue is empty.
    EXPECT_TRUE(ui.answers.empty()) << "a dialog was not shown";
    // Refusals and a cancelled open count as problems, while the notes about what the file
    // contains are prompts. ScriptedUi stores a kind with each text, so one index serves both
    // lists.
    for (std::size_t i = 0; i < ui.messages.size(); ++i)
        EXPECT_EQ(ui.kinds[i], ui.messages[i] == corrupted || ui.messages[i].starts_with("No any")
                                   ? tessor::MessageKind::Problem
                                   : tessor::MessageKind::Prompt);

    // What each save dialog wrote.
    const bool both = c.size == 770 || c.size == 768;
    // A save that was cancelled or failed must leave no file under the name of its slot, and the
    // other saves must hold exactly their table. After a cancelled English save the Russian table
    // is still expected, so the two saves are independent.
    for (std::size_t i = 0; i < c.saves.size(); ++i) {
        if (c.saves[i] == To::Cancel || c.saves[i] == To::DevFull) {
            EXPECT_FALSE(std::filesystem::exists(userPath(names[i])));
            continue;
        }
        // A 384-byte file is one layout already, so its bytes go between header and zeros
        // unchanged. For the larger files the first dialog takes the English maps and the second
        // the Russian ones. When the English table replaces the keyboard file, the Russian one
        // must still come from the original bytes, so the command cannot reread its input between
        // the saves.
        const Bytes expected = !both ? Concat({mintHeader, kbd, fiveZeros}) : i == 0 ? EnglishOf(kbd) : RussianOf(kbd);
        EXPECT_EQ(ReadFile(targets[i]), expected) << "table " << i;
        EXPECT_EQ(expected.size(), 393u);
    }
    // The input must survive unless the first save was aimed at it. This covers refused files too,
    // whose list of saves is empty.
    if (c.size >= 0 && (c.saves.empty() || c.saves[0] != To::KbdItself)) {
        EXPECT_EQ(ReadFile(kbdPath), kbd);
    }

    const bool failed = !c.error.empty();
    // A file that was opened moves pa to its directory, even if it is then refused or its saves
    // are cancelled. Dismissing the open dialog leaves the earlier directory in place.
    EXPECT_EQ(main().pa, failed ? (c.size >= 0 ? filesDir() : "") : c.size == cancel ? "/earlier/" : filesDir())
        << "an I/O error leaves pa as the command set it before its save dialogs";
    EXPECT_EQ(ui.field, u"");
}

INSTANTIATE_TEST_SUITE_P(Cases, KbdToTbl, ::testing::ValuesIn(splitCases), CaseName);

using KeyboardRun = CommandTest;

// Checks the texts and folders of the three dialogs. Both saves are cancelled, which shows that
// the second dialog appears even after the first is dismissed.
TEST_F(KeyboardRun, SplitDialogSetups)
{
    ui.answers = {put("k.kbd", KbdFile(770)), std::nullopt, std::nullopt};
    main().btnKbdToTblClick();
    // Fatal on purpose: the lines below index up to element 2 and would read past the vector if a
    // dialog were absent.
    ASSERT_EQ(ui.dialogs.size(), 3u);
    EXPECT_EQ(ui.dialogs[0].filter, "Atari XKR keyboard files|*.kbd|All files|*.*");
    EXPECT_EQ(ui.dialogs[0].title, "Open Atari XKR keyboard file");
    EXPECT_EQ(ui.dialogs[1].dialog, tessor::DialogId::SaveDialog1);
    // The save dialog starts where the keyboard file was just opened.
    EXPECT_EQ(ui.dialogs[1].initialDir, filesDir());
    EXPECT_EQ(ui.dialogs[1].title, "Save English part of XKR keyboard layout file as MiNT TBL file");
    EXPECT_EQ(ui.dialogs[1].filter, "MiNT TBL English keyboard file|*.tbl");
    EXPECT_EQ(ui.dialogs[1].defaultExt, "TBL");
    EXPECT_EQ(ui.dialogs[2].dialog, tessor::DialogId::SaveDialog2);
    EXPECT_EQ(ui.dialogs[2].title, "Save Russian part of XKR keyboard layout file as MiNT TBL file");
    EXPECT_EQ(ui.dialogs[2].filter, "MiNT TBL Russian keyboard file|*.tbl");
}

// ---- MiNT tables to XKR keyboard file ------------------------------------------

enum class Table { Cancel, Missing, Given };

// Where each form's key maps start.
std::size_t KeyMapsAt(std::uint16_t magic)
{
    // The offset is also the header length, so three maps of 128 bytes set the least size of each
    // form: 2 + 384 = 386 for 0x2771, 388 for 0x2772 and 392 for 0x2773. Unknown marks fall to 4
    // as well, but those tables are refused and the offset is not used for them.
    return magic == 0x2771 ? 2 : magic == 0x2773 ? 8 : 4;
}

// One run of the join command. The defaults describe a run that succeeds with two 0x2772 tables of
// 393 bytes, so each case names just what differs. The messages start with the prompt that opens
// the command, and a case that sets its own list has to repeat it.
struct JoinCase {
    const char *name{};
    Table english = Table::Given;
    Table russian = Table::Given;
    std::size_t englishSize = 393, russianSize = 393;
    std::uint16_t englishMagic = 0x2772, russianMagic = 0x2772;
    bool save = true;
    bool sameTable = false;      // one table for both layouts
    bool overEnglish = false;    // the save dialog names the English table
    std::vector<std::string> messages = {combine};
    std::string error{};
};

void PrintTo(const JoinCase &c, std::ostream *os) { *os << c.name; }

// Refused tables are tried one byte below the least size of their form, such as 387 for 0x2772,
// and accepted ones exactly at it. Longer tables are accepted and their tail is ignored. An empty
// table is reported as having no mark, not as too short.
const JoinCase joinCases[] = {
    {.name = "English cancelled", .english = Table::Cancel,
     .messages = {combine, "No any MiNT English keyboard files were chosen!"}},
    {.name = "Russian cancelled", .russian = Table::Cancel,
     .messages = {combine, "No any MiNT Russian keyboard files were chosen!"}},
    {.name = "save cancelled", .save = false},
    {.name = "written tables", .englishSize = 393, .russianSize = 393},
    {.name = "388 bytes are enough", .englishSize = 388, .russianSize = 388},
    {.name = "long tables give bytes 4 to 387", .englishSize = 1000, .russianSize = 1000},
    {.name = "one table for both", .sameTable = true},
    {.name = "saved over the English table", .overEnglish = true},
    {.name = "Russian table missing", .russian = Table::Missing, .error = "File not found."},
    // The three forms, each with its key maps behind its own header.
    {.name = "bare magic 2771", .englishSize = 386, .russianSize = 386, .englishMagic = 0x2771, .russianMagic = 0x2771},
    {.name = "charset form 2773", .englishSize = 468, .russianSize = 392, .englishMagic = 0x2773, .russianMagic = 0x2773},
    {.name = "forms mixed", .englishMagic = 0x2771, .russianMagic = 0x2773},
    // Refused, with nothing written.
    {.name = "English of 300 bytes", .englishSize = 300,
     .messages = {combine, "This is corrupted Atari MiNT English keyboard file!\r\n\r\n"
                           "\"en.tbl\" is marked 0x2772 and so needs 388 bytes, but has 300."}},
    {.name = "Russian of 387 bytes", .russianSize = 387,
     .messages = {combine, "This is corrupted Atari MiNT Russian keyboard file!\r\n\r\n"
                           "\"ru.tbl\" is marked 0x2772 and so needs 388 bytes, but has 387."}},
    {.name = "2773 of 391 bytes", .russianSize = 391, .russianMagic = 0x2773,
     .messages = {combine, "This is corrupted Atari MiNT Russian keyboard file!\r\n\r\n"
                           "\"ru.tbl\" is marked 0x2773 and so needs 392 bytes, but has 391."}},
    {.name = "2771 of 385 bytes", .englishSize = 385, .englishMagic = 0x2771,
     .messages = {combine, "This is corrupted Atari MiNT English keyboard file!\r\n\r\n"
                           "\"en.tbl\" is marked 0x2771 and so needs 386 bytes, but has 385."}},
    {.name = "no MiNT magic", .englishMagic = 0x2774,
     .messages = {combine, "This is not Atari MiNT English keyboard file!\r\n\r\n\"en.tbl\" does not start with "
                           "0x2771, 0x2772 or 0x2773, the marks of MiNT keyboard tables."}},
    {.name = "GEM font as a table", .russianSize = 2650, .russianMagic = 0x0001,
     .messages = {combine, "This is not Atari MiNT Russian keyboard file!\r\n\r\n\"ru.tbl\" does not start with "
                           "0x2771, 0x2772 or 0x2773, the marks of MiNT keyboard tables."}},
    {.name = "empty table", .russianSize = 0,
     .messages = {combine, "This is not Atari MiNT Russian keyboard file!\r\n\r\n\"ru.tbl\" does not start with "
                           "0x2771, 0x2772 or 0x2773, the marks of MiNT keyboard tables."}},
    {.name = "refused table over the target", .englishMagic = 0x1234, .overEnglish = true,
     .messages = {combine, "This is not Atari MiNT English keyboard file!\r\n\r\n\"en.tbl\" does not start with "
                           "0x2771, 0x2772 or 0x2773, the marks of MiNT keyboard tables."}},
};

class MiNTToXkr : public CommandTest, public ::testing::WithParamInterface<JoinCase> {};

// Builds two tables, answers up to three dialogs and checks either the joined file or that nothing
// was written.
TEST_P(MiNTToXkr, Scenario)
{
    const JoinCase &c = GetParam();
    // FileName1 and pa name different directories here, so the checks on the dialogs can tell
    // which of the two each dialog starts from.
    main().FileName1 = "/earlier/x.fnt";
    main().pa = "/before/";
    // Beyond its first word a table is not looked at: the language and
    // character-set codes may hold anything.
    const Bytes english = MintTable(c.englishSize, c.englishMagic, 11);
    // Different seeds make the two tables differ, so swapped layouts would show up in the
    // comparison. With one table for both, the Russian size and mark of the case have no effect.
    const Bytes russian = c.sameTable ? english : MintTable(c.russianSize, c.russianMagic, 12);
    const std::string englishPath = put("en.tbl", english);
    const std::string russianPath = c.sameTable ? englishPath : put("ru.tbl", russian);
    // Saving over the English table checks that its maps are read before the target is written.
    const std::string target = c.overEnglish ? englishPath : userPath("out.kbd");

    ui.answers.push_back(c.english == Table::Cancel ? std::nullopt : std::optional(englishPath));
    // A cancelled table ends the command, so no answers are queued after it. A missing or
    // malformed table still gets an answer for the save dialog: the command asks for all three
    // names before it reports what is wrong with a table.
    if (c.english != Table::Cancel) {
        ui.answers.push_back(c.russian == Table::Cancel    ? std::nullopt
                             : c.russian == Table::Missing ? std::optional(userPath("none.tbl"))
                                                           : std::optional(russianPath));
        if (c.russian != Table::Cancel)
            ui.answers.push_back(c.save ? std::optional(target) : std::nullopt);
    }

    main().btnMiNTToXKRClick();

    EXPECT_EQ(ui.messages, c.messages);
    EXPECT_EQ(ui.errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    EXPECT_TRUE(ui.answers.empty()) << "a dialog was not shown";
    // The opening prompt is expected even in runs that end at the first dialog. Messages after it
    // report problems.
    ASSERT_FALSE(ui.kinds.empty());
    EXPECT_EQ(ui.kinds[0], tessor::MessageKind::Prompt);
    for (std::size_t i = 1; i < ui.kinds.size(); ++i)
        EXPECT_EQ(ui.kinds[i], tessor::MessageKind::Problem);

    // Success needs both tables, a save name and no error. One message means that the prompt was
    // not followed by a refusal.
    const bool written = c.english == Table::Given && c.russian == Table::Given && c.save && c.error.empty() &&
                         c.messages.size() == 1;
    if (written) {
        const Bytes kbd = ReadFile(target);
        ASSERT_EQ(kbd.size(), 770u);
        // Each layout is located by its own mark, because the two tables may have different forms.
        // With 0x2771 and 0x2773 the maps start at 2 and 8.
        const std::size_t e = KeyMapsAt(c.englishMagic), r = KeyMapsAt(c.sameTable ? c.englishMagic : c.russianMagic);
        // The maps alternate in the joined file. For t = 1 the English map goes to bytes 256 to
        // 383 and the Russian one to 384 to 511, taken from bytes 132 to 259 of 0x2772 tables.
        for (std::size_t t = 0; t < 3; ++t) {
            EXPECT_EQ(Slice(kbd, 256 * t, 128), Slice(english, e + 128 * t, 128)) << "English table " << t;
            EXPECT_EQ(Slice(kbd, 256 * t + 128, 128), Slice(russian, r + 128 * t, 128)) << "Russian table " << t;
        }
        EXPECT_EQ(Slice(kbd, 768, 2), (Bytes{0x0D, 0x0A}));
    } else {
        // Comparing the English table as well matters when it is also the save target: a refusal
        // must come before that file is opened for writing.
        EXPECT_FALSE(std::filesystem::exists(userPath("out.kbd"))) << "no partial keyboard file";
        EXPECT_EQ(ReadFile(englishPath), english);
    }

    // The English dialog starts in `pa`; the other two in the directory of the
    // file chosen in the earlier command.
    ASSERT_FALSE(ui.dialogs.empty());
    EXPECT_EQ(ui.dialogs[0].initialDir, "/before/");
    for (std::size_t i = 1; i < ui.dialogs.size(); ++i)
        EXPECT_EQ(ui.dialogs[i].initialDir, "/earlier/");

    // After an I/O error or a cancelled English dialog, pa is the directory of FileName1, not the
    // "/before/" it held at the start. Once an English table is chosen, later cancels and refusals
    // leave its directory there.
    const std::string pa = !c.error.empty() ? "/earlier/" : c.english == Table::Cancel ? "/earlier/" : filesDir();
    EXPECT_EQ(main().pa, pa);
}

INSTANTIATE_TEST_SUITE_P(Cases, MiNTToXkr, ::testing::ValuesIn(joinCases), CaseName);

// Both tables are valid and the save is cancelled, so the run reaches the last dialog without
// writing a keyboard file.
TEST_F(KeyboardRun, JoinDialogSetups)
{
    ui.answers = {put("e.tbl", MintTable(393, 0x2772, 1)), put("r.tbl", MintTable(393, 0x2772, 2)), std::nullopt};
    main().btnMiNTToXKRClick();
    ASSERT_EQ(ui.dialogs.size(), 3u);
    EXPECT_EQ(ui.dialogs[0].dialog, tessor::DialogId::OpenDialog1);
    EXPECT_EQ(ui.dialogs[0].title, "Open Atari MiNT English keyboard file");
    EXPECT_EQ(ui.dialogs[0].filter, "Atari MiNT keyboard files|*.tbl");
    EXPECT_EQ(ui.dialogs[1].dialog, tessor::DialogId::OpenDialog2);
    EXPECT_EQ(ui.dialogs[1].title, "Open Atari MiNT Russian keyboard file");
    EXPECT_EQ(ui.dialogs[2].dialog, tessor::DialogId::SaveDialog1);
    EXPECT_EQ(ui.dialogs[2].title, "Save English and Russian MiNT TBL files as XKR keyboard layout file");
    EXPECT_EQ(ui.dialogs[2].filter, "XKR keyboard file|*.kbd");
    EXPECT_EQ(ui.dialogs[2].defaultExt, "KBD");
}

// KBD -> TBL -> KBD gives the same 770 bytes; a 768-byte file comes back with CR LF.
TEST_F(KeyboardRun, RoundTripThroughTables)
{
    // The tables written by the first command are the input of the second, with a new queue of
    // answers for each. Splitting drops the CR LF and joining adds it, so both sizes come back as
    // 768 original bytes plus two.
    for (int size : {770, 768}) {
        const Bytes kbd = KbdFile(size);
        ui.answers = {put("k.kbd", kbd), userPath("en.tbl"), userPath("ru.tbl")};
        main().btnKbdToTblClick();
        ui.answers = {userPath("en.tbl"), userPath("ru.tbl"), userPath("back.kbd")};
        main().btnMiNTToXKRClick();
        EXPECT_EQ(ReadFile(userPath("back.kbd")), Concat({Slice(kbd, 0, 768), {0x0D, 0x0A}})) << size;
    }
    EXPECT_TRUE(ui.errors.empty());
}

}  // namespace
