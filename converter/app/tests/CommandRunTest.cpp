// Each of the six buttons end to end through the real dialogs and message
// boxes, answered by the test: the dialogs' settings, the files written, the
// messages shown and the viewer started.
#include "TessorFixture.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

// The name is relative on purpose: the tests look for it both in the work folder, where Tessor
// writes it, and in the start folder, where a file of that name belongs to the user.
const QString tmpName = QStringLiteral("fonts.tmp");

// Every message box: the application title, one OK button, an error icon
// only for the error report.
void ExpectBoxes(const ModalScript &script, const QString &title)
{
    // Goes through what the script recorded and checks the entries of kind "message" or "error".
    // File dialogs, the title dialog and the overwrite question have other kinds and are passed
    // over, so a script without boxes passes.
    for (const ModalScript::Shown &s : script.shown) {
        if (s.kind != QLatin1String("message") && s.kind != QLatin1String("error"))
            continue;
        // Puts the box's text into a failure report, since the checks below would not tell which
        // box of several was wrong.
        SCOPED_TRACE(s.text.toStdString());
        EXPECT_EQ(s.title, title);
        EXPECT_EQ(s.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(s.icon, s.kind == QLatin1String("error") ? QMessageBox::Critical : QMessageBox::NoIcon);
    }
}

// Turns a filter string with bars into the list that a dialog reports: "A (*.a)|B (*)" gives two
// entries, and a string without a bar gives a list of one.
QStringList Expected(const QString &filters)
{
    return filters.split(u'|');
}

// ---- Choose font file ------------------------------------------------------------

struct ViewCase {
    const char *name;
    const char *file;       // in the user's folder; "" cancels the dialog
    QByteArray bytes;       // its content; empty: the file does not exist
    QByteArray templ;       // when not empty: replaces 08.qtv
    const char *field;      // the font name field afterwards
    const char *message;    // the one message box, if any
    bool viewsTempFont;     // the viewer gets "fonts.tmp"
    bool viewsFile;         // the viewer gets the file's full path
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of a
// dump of the struct's bytes.
void PrintTo(const ViewCase &c, std::ostream *os) { *os << c.name; }

// Each case gets a new fixture object, so files and settings of one case do not reach the next
// through its members.
class ViewButton : public TessorRun, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ViewButton, ThroughTheOpenDialog)
{
    const ViewCase &c = GetParam();
    if (!c.templ.isEmpty())
        WriteAll(inStart(QStringLiteral("08.qtv")), c.templ);
    // A stale file from an earlier run. Every case must deal with it: the temp font case
    // overwrites it, and the others, even the cancelled one, must leave no such file behind.
    WriteAll(inWork(tmpName), "left over");
    WriteAll(inStart(tmpName), "the user's own");  // never touched
    open();
    const QString path = inFiles(QString::fromUtf8(c.file));
    // With no bytes the file is not made, so "none.fnt" reaches the command as a typed name that
    // does not exist.
    if (!c.bytes.isEmpty())
        put(QString::fromUtf8(c.file), c.bytes);
    // Remembered so that the check after the click can show that choosing a file in another folder
    // did not move the process's current directory.
    const QString cwd = QDir::currentPath();

    // The answers are queued before the click because the dialogs run inside it: click() returns
    // when the last one has been answered, and the checks can then read the record at once.
    ModalScript script;
    if (*c.file)
        script.choose(path);
    else
        script.cancel();
    if (*c.message)
        script.ok();
    form1->btnOpen->click();

    // The record is in order of appearance, so entry 0 is the open dialog. With at() an empty
    // record stops the test instead of reading outside it.
    const ModalScript::Shown &dialog = script.shown.at(0);
    EXPECT_EQ(dialog.objectName, QStringLiteral("OpenDialog1"));
    EXPECT_EQ(dialog.title, QStringLiteral("Open Atari font file"));
    EXPECT_EQ(dialog.directory, start);  // `pa` starts as the start directory
    EXPECT_EQ(dialog.filters, Expected(QStringLiteral("Atari font files (*.fnt *.FNT)")));
    EXPECT_FALSE(dialog.save);

    // An empty message in the case means that no box may appear at all, so the expected list is
    // then empty, not a list with one empty string.
    EXPECT_EQ(script.messages(), *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    ExpectBoxes(script, title());
    EXPECT_EQ(field(), QString::fromUtf8(c.field));
    EXPECT_EQ(QDir::currentPath(), cwd);

    if (c.viewsTempFont) {
        const QByteArray font = ReadAll(inWork(tmpName));
        // The temp font is a 602-byte header, taken from bytes 602 to 1203 of the template,
        // followed by the font data. For the 2050-byte font that is 602 + 2048 = 2650 bytes; its
        // last two bytes are dropped.
        EXPECT_EQ(font, templ.mid(602, 602) + c.bytes.left(2048));
    } else {
        EXPECT_FALSE(QFile::exists(inWork(tmpName)));
    }
    EXPECT_EQ(ReadAll(inStart(tmpName)), "the user's own");
    if (c.viewsTempFont || c.viewsFile) {
        // ASSERT and not EXPECT: with no start recorded, starts[0] below would read outside the
        // container.
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].program, inBin(QString::fromLatin1(tessor::viewerFileName)));
        // The temp font is passed by its bare name, which the viewer can resolve only because its
        // working directory is the work folder. A file of the user's goes by its full path and can
        // therefore run from the start directory.
        EXPECT_EQ(starts[0].arguments, QStringList{c.viewsTempFont ? tmpName : path});
        EXPECT_EQ(starts[0].workingDirectory, c.viewsTempFont ? work : start);
    } else {
        EXPECT_TRUE(starts.empty());
    }
}

// The prefix is left empty, and the lambda makes the case name the end of the test name, so names
// must be unique and made of letters, digits or underscores. The sizes matter: 2050 is 2048 font
// bytes plus two, 4698 is a 602-byte header plus 4096, and the 1000-byte template ends before byte
// 1204, up to which the header is read.
INSTANTIATE_TEST_SUITE_P(, ViewButton, ::testing::Values(
    ViewCase{"Xkr8x8", "latin.fnt", XkrFont(2050), {}, "XKR 8x8 font", "", true, false},
    ViewCase{"GdosWithBlanksInItsPath", "my fonts/a font.fnt", GdosFont(4698, "Big Serif"), {}, "Big Serif", "", false, true},
    ViewCase{"CorruptedXkr", "bad.fnt", Pattern(4098, 5), {}, "XKR 8x16 font", "This is corrupted 8x8 XKR-font", false, false},
    ViewCase{"TypedNameOfNoFile", "none.fnt", {}, {}, "", "This is not Atari font file!", false, false},
    ViewCase{"Cancelled", "", {}, {}, "", "No any font files were chosen!", false, false},
    ViewCase{"ShortTemplate", "latin.fnt", XkrFont(2050), Pattern(1000, 4), "XKR 8x8 font", "Read beyond end of file.", false, false}),
    [](const auto &info) { return std::string(info.param.name); });

// Without the viewer the command stops before its dialog.
TEST_F(TessorRun, ViewWithoutTheViewer)
{
    QFile::remove(inBin(QString::fromLatin1(tessor::viewerFileName)));
    open();
    ModalScript script;
    script.ok();
    form1->btnOpen->click();
    // One entry in all, the message box: had the open dialog come up as well, there would be two.
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.messages(), QStringList{QStringLiteral("File \"%1\" is missing in program directory!\n\n"
                                                            "To continue, please copy above file to program directory.")
                                                 .arg(QString::fromLatin1(tessor::viewerFileName))});
}

#ifdef Q_OS_UNIX
// The viewer really starts: as its own process, with one argument even when
// the path has blanks, in the start directory (fonts.tmp: in the folder that
// holds it); Tessor does not wait for it.
TEST_F(TessorRun, ViewerProcessGetsOneArgumentAndTheStartDirectory)
{
    // With false the test relies on a real process and on the log which that process writes, not
    // on the recorded `starts` that the other tests read.
    open(false);
    for (const QString &name : {QStringLiteral("xkr font.fnt"), QStringLiteral("gdos font.fnt")}) {
        SCOPED_TRACE(name.toStdString());
        // The first letter of the name decides the round: "xkr font.fnt" has to go through
        // fonts.tmp, while "gdos font.fnt" is handed over as it is.
        const bool xkr = name.startsWith(u'x');
        const QString path = put(name, xkr ? XkrFont(1154) : GdosFont(2650, "Sys"));
        const QString log = root.filePath(QStringLiteral("viewer.log"));
        // Both rounds use the same log name. Without this the second round would find the first
        // one's log, skip the wait and compare old content.
        QFile::remove(log);
        ModalScript script;
        script.choose(path);
        form1->btnOpen->click();

        QElapsedTimer waited;
        waited.start();
        // The click returns before the viewer has done its work, so the test polls for the log
        // every 20 ms. After 10 seconds it gives up, and the comparison below then fails instead
        // of the test hanging.
        while (!QFile::exists(log) && waited.elapsed() < 10000)
            QThread::msleep(20);
        const QString expectedArgument = xkr ? tmpName : path;
        // The log holds the argument count, the argument and the working directory, one to a line.
        // A path split at its blank would give a count of 2. The expected directory is canonical,
        // so a temporary folder reached through a symbolic link still matches; both values go into
        // one arg() call, so a percent sign in the first is not taken for a placeholder.
        EXPECT_EQ(QString::fromUtf8(ReadAll(log)),
                  QStringLiteral("1\n%1\n%2\n").arg(expectedArgument, QDir(xkr ? work : start).canonicalPath()));
    }
}
#endif

// ---- XKR font to GDOS font --------------------------------------------------------

struct TitleCase {
    const char *name;
    std::function<void(ModalScript &)> answer;  // the title dialog, and what follows it
    QByteArray nameField;                       // bytes 4 to 35 of the font written
    const char *field;                          // the font name field afterwards
};

void PrintTo(const TitleCase &c, std::ostream *os) { *os << c.name; }

class XkrToGdosButton : public TessorRun, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(XkrToGdosButton, TitleDialogThenSaveDialog)
{
    const TitleCase &c = GetParam();
    open();
    const QByteArray xkr = XkrFont(2050);
    const QString in = put(QStringLiteral("cyr8x8.fnt"), xkr);
    // Its name is what the save dialog makes of the typed "out" with its default suffix FNT.
    // Because the file exists, the overwrite question must follow.
    put(QStringLiteral("out.FNT"), "an older file, replaced after asking");

    // The queue follows the order of the command: open dialog, title dialog with whatever the case
    // adds, save dialog, overwrite question. A case that adds a message and a second title dialog
    // only lengthens the middle.
    ModalScript script;
    script.choose(in);
    c.answer(script);
    script.choose(inFiles(QStringLiteral("out"))).replace();  // no extension typed
    form1->btnXKR2GDOS->click();

    const ModalScript::Shown &openDialog = script.shown.front();
    EXPECT_EQ(openDialog.title, QStringLiteral("Open Atari XKR font file"));
    EXPECT_EQ(openDialog.filters, Expected(QStringLiteral("Atari XKR font files (*.fnt *.FNT)")));
    // In the cases with a title that is too long the title dialog appears twice. The proposed text
    // is expected here, so this has to be its first showing; the second one shows the rejected
    // title.
    const ModalScript::Shown *titleDialog = script.find(QStringLiteral("Form2"));
    ASSERT_NE(titleDialog, nullptr);
    EXPECT_EQ(titleDialog->text, QStringLiteral("GDOS 8x8 font"));  // proposed
    // Counted from the end, since the number of entries before it differs from case to case: the
    // question is last and the save dialog is just before it.
    const ModalScript::Shown &save = script.shown.at(script.shown.size() - 2);
    EXPECT_EQ(save.objectName, QStringLiteral("SaveDialog1"));
    EXPECT_EQ(save.title, QStringLiteral("Save Atari XKR font file as GDOS font"));
    EXPECT_EQ(save.filters, Expected(QStringLiteral("Atari GDOS font files (*.fnt *.FNT)")));
    EXPECT_EQ(save.directory, start);
    EXPECT_TRUE(save.save);
    EXPECT_EQ(save.defaultSuffix, QStringLiteral("FNT"));
    EXPECT_TRUE(save.confirmsOverwrite);
    EXPECT_EQ(script.shown.back().kind, QStringLiteral("question"));
    EXPECT_TRUE(script.shown.back().text.contains(QStringLiteral("out.FNT"))) << script.shown.back().text.toStdString();
    ExpectBoxes(script, title());

    const QByteArray font = ReadAll(inFiles(QStringLiteral("out.FNT")));
    // 602 header bytes plus 2048 font bytes. The two bytes that end the XKR file are not carried
    // over, hence left(2048) below.
    ASSERT_EQ(font.size(), 2650);
    EXPECT_EQ(font.mid(4, 32), c.nameField);
    EXPECT_EQ(font.mid(602), xkr.left(2048));
    EXPECT_EQ(field(), QString::fromUtf8(c.field));
    EXPECT_FALSE(QFile::exists(inWork(tmpName)));  // deleted after the save
    // Converting a font must not start the viewer, although the command goes through the same
    // fonts.tmp.
    EXPECT_TRUE(starts.empty());
}

// One letter over the limit of 32. At namespace scope the lambdas below can use it without
// capturing it.
const QString longTitle = QStringLiteral("A title of thirty-three letters!!");

// The name field is 32 bytes of Latin-1 padded with zeros: "Kyrillisch é" is 12 bytes, the last
// one E9, and 20 zeros. Closing the dialog counts as accepting the proposal. A title cut to 32
// letters fills the field completely and leaves no zero at its end.
INSTANTIATE_TEST_SUITE_P(, XkrToGdosButton, ::testing::Values(
    TitleCase{"TypedTitle", [](ModalScript &s) { s.setTitle(QStringLiteral("Kyrillisch é")); },
              QByteArray("Kyrillisch \xE9").leftJustified(32, '\0'), "Kyrillisch é"},
    TitleCase{"ProposedTitleKept", [](ModalScript &s) { s.setTitle(QStringLiteral("GDOS 8x8 font")); },
              QByteArray("GDOS 8x8 font").leftJustified(32, '\0'), "GDOS 8x8 font"},
    TitleCase{"ClosedWithoutSetting", [](ModalScript &s) { s.closeTitle(); },
              QByteArray("GDOS 8x8 font").leftJustified(32, '\0'), "GDOS 8x8 font"},
    // Too long: a message, the dialog again, and a shorter title.
    TitleCase{"TooLongThenShort", [](ModalScript &s) { s.setTitle(longTitle).ok().setTitle(QStringLiteral("Short")); },
              QByteArray("Short").leftJustified(32, '\0'), "Short"},
    // Too long twice: the first 32 letters are used and shown.
    TitleCase{"TooLongTwice", [](ModalScript &s) { s.setTitle(longTitle).ok().setTitle(longTitle); },
              longTitle.left(32).toLatin1(), "A title of thirty-three letters!"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TessorRun, XkrToGdosTooLongTitleMessage)
{
    open();
    const QString in = put(QStringLiteral("f.fnt"), XkrFont(1154));
    ModalScript script;
    // Gives five entries: open dialog 0, title dialog 1, message 2, title dialog 3, save dialog 4.
    // That is why the second title dialog is looked up at index 3 below.
    script.choose(in).setTitle(longTitle).ok().setTitle(QStringLiteral("ok")).cancel();
    form1->btnXKR2GDOS->click();
    EXPECT_EQ(script.messages(),
              QStringList{QStringLiteral("Font title length is limited to 32 letters.\nPlease enter it again!")});
    EXPECT_EQ(script.shown.at(3).text, longTitle);  // the dialog shows the long title again
    ExpectBoxes(script, title());
    // The 1154-byte font gives 602 + 1152 = 1754 bytes, so the file was complete before the save
    // dialog came up.
    EXPECT_EQ(ReadAll(inWork(tmpName)).size(), 1754);  // kept when the save is cancelled
}

// ---- GDOS font to XKR font ------------------------------------------------------

TEST_F(TessorRun, GdosToXkr)
{
    open();
    // 602 header bytes and 4096 font bytes, with "Tall" as the name that the main window has to
    // show afterwards.
    const QByteArray gdos = GdosFont(4698, "Tall");
    const QString in = put(QStringLiteral("tall.fnt"), gdos);
    {
    // The inner block ends this script before `again` is created, so the second click is answered
    // and recorded by the new script alone.
    ModalScript script;
    script.choose(in).choose(inFiles(QStringLiteral("tall-xkr.fnt")));
    form1->btnGDOS2XKR->click();

    ASSERT_EQ(script.shown.size(), 2u);
    EXPECT_EQ(script.shown[0].title, QStringLiteral("Open Atari GDOS font file"));
    EXPECT_EQ(script.shown[0].filters, Expected(QStringLiteral("Atari GDOS font files (*.fnt *.FNT)")));
    EXPECT_EQ(script.shown[1].title, QStringLiteral("Save Atari GDOS font file as XKR font"));
    EXPECT_EQ(script.shown[1].filters, Expected(QStringLiteral("Atari XKR font files (*.fnt *.FNT)")));
    EXPECT_EQ(script.shown[1].defaultSuffix, QStringLiteral("FNT"));
    // The header goes and two closing bytes are added: 4698 - 602 + 2 = 4098.
    EXPECT_EQ(ReadAll(inFiles(QStringLiteral("tall-xkr.fnt"))), gdos.mid(602) + "\r\n");
    EXPECT_EQ(field(), QStringLiteral("Tall"));
    }

    // The next command's dialog starts in the chosen file's directory.
    ModalScript again;
    // Cancelling brings up a message of its own, so the script needs an ok() after the cancel().
    again.cancel().ok();
    form1->btnGDOS2XKR->click();
    EXPECT_EQ(again.shown.at(0).directory, files);
    EXPECT_EQ(again.messages(), QStringList{QStringLiteral("No any GDOS font files were chosen!")});
}

// GDOS and XKR fonts share ".fnt": saving the XKR font onto its own GDOS
// input would lose the GDOS header for good. The save dialog asks first; No
// returns to the dialog with the file intact, Yes replaces it.
TEST_F(TessorRun, GdosToXkrAsksBeforeReplacingAFile)
{
    // Each case describes the part that differs, from the save dialog on; the open dialog is
    // answered the same way in every round.
    struct ReplaceCase {
        const char *name;
        std::function<void(ModalScript &, const QString &in)> save;  // the save dialog and what follows
        bool replaced;            // the input now holds the XKR font
        const char *otherFile;    // a file written instead, if any
    };
    // Choosing the input's own name in the save dialog provokes the question. keepOld() answers No
    // and needs a further answer, as the save dialog then comes back; replace() answers Yes and
    // ends the command.
    const ReplaceCase cases[] = {
        {"No, then cancel", [](ModalScript &s, const QString &in) { s.choose(in).keepOld().cancel(); }, false, nullptr},
        {"No, then another name",
         [this](ModalScript &s, const QString &in) { s.choose(in).keepOld().choose(inFiles(QStringLiteral("new.fnt"))); },
         false, "new.fnt"},
        {"Yes", [](ModalScript &s, const QString &in) { s.choose(in).replace(); }, true, nullptr},
    };
    // One window serves all three rounds, as for a user who converts several times in a row.
    open();
    for (const ReplaceCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray gdos = GdosFont(2650, "Mine");
        // Written anew in each round, so that a round does not depend on what the one before left
        // in the file.
        const QString in = put(QStringLiteral("mine.fnt"), gdos);
        ModalScript script;
        script.choose(in);
        c.save(script, in);
        form1->btnGDOS2XKR->click();

        // What a correct conversion gives: 2650 - 602 + 2 = 2050 bytes. It is expected in the
        // input itself after Yes, or in the other file.
        const QByteArray xkr = gdos.mid(602) + "\r\n";
        EXPECT_EQ(ReadAll(in), c.replaced ? xkr : gdos);
        if (c.otherFile) {
            EXPECT_EQ(ReadAll(inFiles(QString::fromLatin1(c.otherFile))), xkr);
        }
        // Open dialog, save dialog and question are the least that each case shows. The assertion
        // protects the index 2 used next.
        ASSERT_GE(script.shown.size(), 3u);
        EXPECT_EQ(script.shown[2].kind, QStringLiteral("question"));
        if (!c.replaced) {
            EXPECT_EQ(script.shown.at(3).objectName, QStringLiteral("SaveDialog1")) << "back to the dialog";
        }
        // Clears the second round's output so that it cannot stay behind for the next one. In the
        // other rounds there is nothing to remove, and remove() just returns false.
        QFile::remove(inFiles(QStringLiteral("new.fnt")));
    }
}

// A failed write ends the command with the error report.
TEST_F(TessorRun, GdosToXkrIntoAMissingFolderShowsTheErrorReport)
{
    open();
    const QString in = put(QStringLiteral("f.fnt"), GdosFont(1754, "x"));
    ModalScript script;
    // Nothing exists under that name, so no overwrite question comes and the third entry is the
    // error report that ok() closes.
    script.choose(in).choose(inFiles(QStringLiteral("no such folder/out.fnt"))).ok();
    form1->btnGDOS2XKR->click();
    ASSERT_EQ(script.shown.size(), 3u);
    EXPECT_EQ(script.shown[2].kind, QStringLiteral("error"));
    EXPECT_EQ(script.shown[2].text, QStringLiteral("File not found."));
    ExpectBoxes(script, title());
}

// ---- Keyboard files ----------------------------------------------------------------

TEST_F(TessorRun, KbdToTbl)
{
    open();
    const QByteArray kbd = Pattern(768, 6) + "\r\n";
    const QString in = put(QStringLiteral("layout.kbd"), kbd);
    ModalScript script;
    // The explanation comes after the open dialog, so ok() stands second. "english" has no
    // extension and is saved as "english.TBL"; the one typed for "russian.tbl" is kept in its
    // lower case.
    script.choose(in).ok().choose(inFiles(QStringLiteral("english"))).choose(inFiles(QStringLiteral("russian.tbl")));
    form1->btnKbdToTbl->click();

    ASSERT_EQ(script.shown.size(), 4u);
    EXPECT_EQ(script.shown[0].title, QStringLiteral("Open Atari XKR keyboard file"));
    EXPECT_EQ(script.shown[0].filters,
              Expected(QStringLiteral("Atari XKR keyboard files (*.kbd *.KBD)|All files (*)")));
    EXPECT_EQ(script.messages(), QStringList{QStringLiteral("XKR keyboard file contain English and Russian  parts.\n"
                                                            "So please set names to save both parts in separate *.tbl files!")});
    EXPECT_EQ(script.shown[2].objectName, QStringLiteral("SaveDialog1"));
    EXPECT_EQ(script.shown[2].title, QStringLiteral("Save English part of XKR keyboard layout file as MiNT TBL file"));
    // The folder of the keyboard file just chosen, no longer the start directory.
    EXPECT_EQ(script.shown[2].directory, files);
    EXPECT_EQ(script.shown[2].defaultSuffix, QStringLiteral("TBL"));
    EXPECT_EQ(script.shown[3].objectName, QStringLiteral("SaveDialog2"));
    EXPECT_EQ(script.shown[3].title, QStringLiteral("Save Russian part of XKR keyboard layout file as MiNT TBL file"));
    EXPECT_EQ(script.shown[3].filters, Expected(QStringLiteral("MiNT TBL Russian keyboard file (*.tbl *.TBL)")));
    ExpectBoxes(script, title());
    // Only the sizes are checked: one 770-byte keyboard file gives two tables of 393 bytes each.
    EXPECT_EQ(ReadAll(inFiles(QStringLiteral("english.TBL"))).size(), 393);
    EXPECT_EQ(ReadAll(inFiles(QStringLiteral("russian.tbl"))).size(), 393);
}

TEST_F(TessorRun, MintToXkr)
{
    open();
    // Two leading bytes and 391 of pattern make 393, the size of the tables that the opposite
    // conversion writes. The English and the Russian file differ in the second byte and in the
    // pattern.
    const QString english = put(QStringLiteral("en.tbl"), QByteArray("\x27\x72") + Pattern(391, 7));
    const QString russian = put(QStringLiteral("ru.tbl"), QByteArray("\x27\x73") + Pattern(391, 8));
    ModalScript script;
    // Here the explanation comes first, before either open dialog, so the dialogs start at entry
    // 1.
    script.ok().choose(english).choose(russian).choose(inFiles(QStringLiteral("joined")));
    form1->btnMiNTToXKR->click();

    ASSERT_EQ(script.shown.size(), 4u);
    EXPECT_EQ(script.messages(), QStringList{QStringLiteral("To create XKR keyboard layout files\n"
                                                            "we need to combine English *.tbl and Russian *.tbl files.")});
    EXPECT_EQ(script.shown[1].objectName, QStringLiteral("OpenDialog1"));
    EXPECT_EQ(script.shown[1].title, QStringLiteral("Open Atari MiNT English keyboard file"));
    EXPECT_EQ(script.shown[2].objectName, QStringLiteral("OpenDialog2"));
    EXPECT_EQ(script.shown[2].title, QStringLiteral("Open Atari MiNT Russian keyboard file"));
    EXPECT_EQ(script.shown[3].title, QStringLiteral("Save English and Russian MiNT TBL files as XKR keyboard layout file"));
    EXPECT_EQ(script.shown[3].filters, Expected(QStringLiteral("XKR keyboard file (*.kbd *.KBD)")));
    EXPECT_EQ(script.shown[3].defaultSuffix, QStringLiteral("KBD"));
    ExpectBoxes(script, title());
    const QByteArray kbd = ReadAll(inFiles(QStringLiteral("joined.KBD")));
    // 768 bytes of layout and the closing CR LF, the same size as the input of the opposite
    // conversion. The assertion stops the test if the file is missing or cut short.
    ASSERT_EQ(kbd.size(), 770);
    EXPECT_TRUE(kbd.endsWith("\r\n"));
}

}  // namespace
