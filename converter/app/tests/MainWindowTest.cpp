// The main window and the title dialog as the user sees them: captions,
// hints, fonts, colours, geometry, tab order, hidden buttons; the title
// dialog's data flow; Exit and the close box.
#include "TessorFixture.h"

#include <QLabel>
#include <QPixmap>
#include <QTest>

#include <cmath>

namespace {

using tessor::TForm1;
using tessor::TForm2;

// A designed rectangle in Qt's pixels, at a design resolution of `dpi`.
QRect Scaled(int left, int top, int width, int height, int dpi)
{
    // Each value is rounded by itself: at 120 dpi a left of 17 becomes 13.6, so 14, and a width of
    // 137 becomes 109.6, so 110. The right edge is then 124, although the designed edge of 154
    // alone would scale to 123. At 96 dpi the numbers stay as they are.
    const auto px = [dpi](int v) { return static_cast<int>(std::lround(v * 96.0 / dpi)); };
    return {px(left), px(top), px(width), px(height)};
}

const QColor blue(0, 0, 255);
const QColor red(255, 0, 0);

// One row of the designed look of a control. The rows are found by object name, so their order has
// no effect on the checks.
struct ControlCase {
    const char *name;
    const char *caption;  // text, trailing blanks kept
    QRect designed;       // left, top, width, height at the design resolution
    const char *hint;
    bool visible;
    int fontHeight;  // 0: the window's font
    bool bold;
    bool italic;
    QColor colour;   // text colour; invalid: the platform's
};

// Widgets have no common text property, so the type is tried out: qobject_cast gives null for a
// wrong type and the next one is tried. Any other kind of widget yields an empty string.
QString Text(QWidget *w)
{
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    return {};
}

// The palette role that holds the text colour depends on the kind of widget. Asking a button or a
// field for WindowText could return a colour that is not the one its text is drawn in.
QColor TextColour(QWidget *w)
{
    if (qobject_cast<QAbstractButton *>(w))
        return w->palette().color(QPalette::ButtonText);
    if (qobject_cast<QLineEdit *>(w))
        return w->palette().color(QPalette::Text);
    return w->palette().color(QPalette::WindowText);
}

void ExpectControls(QWidget *window, const std::vector<ControlCase> &cases, int dpi)
{
    for (const ControlCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto *w = window->findChild<QWidget *>(QString::fromLatin1(c.name));
        // In a helper the assertion leaves the helper only: a missing control ends the remaining
        // rows, but the calling test goes on.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Text(w), QString::fromUtf8(c.caption));
        EXPECT_EQ(w->geometry(), Scaled(c.designed.x(), c.designed.y(), c.designed.width(), c.designed.height(), dpi));
        EXPECT_EQ(w->toolTip(), QString::fromUtf8(c.hint));
        // Asks whether the control would show if its window did. isVisible() would be false for
        // every control of the title dialog, which is still hidden when it is checked.
        EXPECT_EQ(w->isVisibleTo(window), c.visible);
        // Height 0 stands for the window's own font: 13 at 120 dpi, which is 10.4 and so 10
        // pixels, or 11 at 96 dpi, which stays 11.
        const int height = c.fontHeight ? c.fontHeight : (dpi == 120 ? 13 : 11);
        EXPECT_EQ(w->font().pixelSize(), static_cast<int>(std::lround(height * 96.0 / dpi)));
        EXPECT_EQ(w->font().family(), QStringLiteral("Tahoma"));
        EXPECT_EQ(w->font().bold(), c.bold);
        EXPECT_EQ(w->font().italic(), c.italic);
        // Rows without a colour must match the application's palette for that widget. The
        // comparison uses the button role, which fits because the rows that leave the colour out
        // are all buttons.
        if (c.colour.isValid())
            EXPECT_EQ(TextColour(w), c.colour);
        else
            EXPECT_EQ(TextColour(w), QApplication::palette(w).color(QPalette::ButtonText));
    }
}

// The widgets that Tab visits, in order, starting at `first`.
QStringList TabOrder(QWidget *window, QWidget *first)
{
    // Qt links the widgets of a window in a ring, so following it from `first` leads back to
    // `first`. The loop tests at its end; tested at the start, it would stop before the first
    // widget.
    QStringList names;
    QWidget *w = first;
    do {
        // The ring also holds labels, the picture and hidden buttons. A widget counts only if its
        // focus policy includes Tab and it is both visible in the window and enabled.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled())
            names << w->objectName();
        w = w->nextInFocusChain();
    } while (w != first && names.size() < 50);
    return names;
}

class TessorWindow : public TessorRun {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, the same order as in the tests that call open() in
        // their own body.
        TessorRun::SetUp();
        open();
    }
};

TEST_F(TessorWindow, ControlsAsDesigned)
{
    // The blank at the end belongs to the hint, as the comparison is exact.
    const QString openHint = QStringLiteral("To switch font table borders ON/OFF use 'G'. To ZOOM use 'ARROWUP' and 'ARROWDOWN'. ");
    // The hint pointer in the btnOpen row points into a temporary byte array that lives until this
    // whole statement ends, so it is valid during the call. Moved into a named vector, the rows
    // would keep a dangling pointer.
    ExpectControls(form1.get(), {
        {"Label1", " Font name: ", {17, 108, 131, 25}, "", true, 21, true, false, red},
        {"btnOpen", "Choose font file", {17, 15, 137, 65}, openHint.toUtf8().constData(), true, 19, true, true, blue},
        {"btnExit", "Exit", {352, 252, 137, 56}, "", true, 19, true, true, blue},
        {"btnXKR2GDOS", "FNT: XKR-->GDOS ", {296, 8, 193, 33}, "Convert XKR font to GDOS", true, 19, true, true, {}},
        {"btnGDOS2XKR", "FNT: GDOS-->XKR ", {296, 47, 193, 33}, "Convert GDOS font to XKR", true, 19, true, true, {}},
        {"Edit1", "", {152, 108, 337, 27}, "Font name", true, 16, true, false, blue},
        {"btnFontName", "btnFontName", {8, 198, 113, 25}, "", false, 0, false, false, {}},
        {"btnGDOSTitle", "btnGDOSTitle", {8, 160, 129, 25}, "", false, 0, false, false, {}},
        {"btnKbdToTbl", "KBD: XKR-->MiNT ", {296, 160, 193, 33}, "Convert XKR KBD files to MiNT TBL", true, 19, true, true, {}},
        {"btnMiNTToXKR", "KBD: MiNT-->XKR ", {296, 199, 193, 33}, "Convert MiNT TBL files to XKR KBD", true, 19, true, true, {}},
    }, 120);
    // Whatever the typeface, the one-line captions are not cut off.
    EXPECT_LE(QFontMetrics(form1->Label1->font()).horizontalAdvance(form1->Label1->text()), form1->Label1->width());
    // Buttons are measured against captionRoom() and not against their full width. btnOpen is left
    // out, as its caption may wrap.
    for (tessor::Button *b : {form1->btnExit, form1->btnXKR2GDOS, form1->btnGDOS2XKR, form1->btnKbdToTbl, form1->btnMiNTToXKR})
        EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->text()), b->captionRoom()) << b->objectName().toStdString();
    EXPECT_TRUE(form1->btnOpen->wordWrap());
    EXPECT_TRUE(form1->btnXKR2GDOS->wordWrap());
    // The mask removes the vertical flags, which would otherwise make the comparison fail.
    EXPECT_EQ(form1->Edit1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_FALSE(form1->Edit1->isReadOnly());
}

TEST_F(TessorWindow, FixedDialogWithCloseBoxOnly)
{
    EXPECT_EQ(form1->windowTitle(), QStringLiteral("Tessors - version 4.2"));
    // 506 gives 404.8 and 323 gives 258.4, each rounded to the nearest pixel.
    EXPECT_EQ(form1->size(), QSize(405, 258));  // 506 x 323 at 120 dpi
    // Equal minimum and maximum sizes are what makes the window fixed for the user.
    EXPECT_EQ(form1->minimumSize(), form1->maximumSize());
    const Qt::WindowFlags flags = form1->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // The two flags are tested together, so the check fails if either of them is set.
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(form1->palette().color(QPalette::Window), QColor(185, 209, 234));
}

// The picture fills the client area, stretched, beneath every control.
TEST_F(TessorWindow, BackgroundPictureUnderTheControls)
{
    EXPECT_EQ(form1->Image1->geometry(), form1->rect());
    EXPECT_TRUE(form1->Image1->hasScaledContents());
    EXPECT_EQ(form1->Image1->pixmap().size(), QSize(592, 384));
    const QObjectList &children = form1->children();
    EXPECT_EQ(children.indexOf(form1->Image1), 0);  // first child: lowest in the stacking order

    const QImage shot = form1->grab().toImage();
    // On a screen with a pixel ratio above 1 the grabbed image is larger than the window by that
    // factor.
    ASSERT_EQ(shot.size(), form1->size() * shot.devicePixelRatio());
    // A spot clear of controls shows the picture, not the plain window colour.
    int pictureSpots = 0;
    // 15 rows of 25 spots are 375 in all, in an area that no visible control covers. Each spot
    // that differs from the window colour counts one; over 100 are required and not all, since the
    // picture may contain that colour itself.
    for (int y = 190; y < 250; y += 4)
        for (int x = 130; x < 230; x += 4)
            pictureSpots += shot.pixelColor(x, y) != QColor(185, 209, 234);
    EXPECT_GT(pictureSpots, 100);
    // Saves the picture for a person to look at when the variable names a file. Without it the
    // test writes nothing.
    if (const QByteArray path = qgetenv("TESSOR_SCREENSHOT"); !path.isEmpty()) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(path)));
    }
}

TEST_F(TessorWindow, TabOrderSkipsTheHiddenButtons)
{
    // Edit1 comes between the font and the keyboard buttons. Label1 is missing from the list
    // because a label takes no focus from Tab.
    EXPECT_EQ(TabOrder(form1.get(), form1->btnOpen),
              (QStringList{"btnOpen", "btnExit", "btnXKR2GDOS", "btnGDOS2XKR", "Edit1", "btnKbdToTbl", "btnMiNTToXKR"}));
    // Being hidden already keeps them out of the Tab order; the policy keeps them out even if they
    // were shown.
    for (QWidget *hidden : {form1->btnFontName, form1->btnGDOSTitle})
        EXPECT_EQ(hidden->focusPolicy(), Qt::NoFocus);
}

TEST_F(TessorWindow, TitleDialogAsDesigned)
{
    EXPECT_EQ(form2->windowTitle(), QStringLiteral("Set GDOS font name"));
    EXPECT_FALSE(form2->isVisible());
    EXPECT_EQ(form2->size(), QSize(390, 202));
    EXPECT_EQ(form2->palette().color(QPalette::Window), QColor(0, 255, 255));
    const Qt::WindowFlags flags = form2->windowFlags();
    EXPECT_FALSE(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
    // The opposite of the main window: limits that differ leave room for the user to resize the
    // dialog.
    EXPECT_NE(form2->minimumSize(), form2->maximumSize());  // sizeable
    ExpectControls(form2.get(), {
        {"Label1", "Set GDOS font name as:", {80, 19, 229, 23}, "", true, 19, true, false, red},
        {"Edit1", "", {24, 56, 345, 27}, "Font name", true, 16, true, false, blue},
        {"Label2", "(Edit to change or leave as it is)", {40, 97, 307, 23}, "", true, 19, true, false, blue},
        {"btnSetName", "Set font name", {120, 126, 145, 58}, "Setting font name", true, 16, true, false, {}},
    }, 96);
    EXPECT_EQ(TabOrder(form2.get(), form2->Edit1), (QStringList{"Edit1", "btnSetName"}));
    // A button that is default or auto-default is pressed by Enter in a dialog. Both must be off,
    // or Enter in the field would set the title.
    EXPECT_FALSE(form2->btnSetName->isDefault());
    EXPECT_FALSE(form2->btnSetName->autoDefault());

    // The field is anchored to all four edges.
    form2->show();
    // "shot.png" becomes "shot-title.png", so that the picture lies beside the main window's. This
    // relies on the variable holding a name with ".png".
    if (const QByteArray path = qgetenv("TESSOR_SCREENSHOT"); !path.isEmpty()) {
        EXPECT_TRUE(form2->grab().save(QString::fromLocal8Bit(path).replace(QStringLiteral(".png"), QStringLiteral("-title.png"))));
    }
    // The dialog grows by 100 each way, from 390 x 202, and so must the field: 345 to 445 wide and
    // 27 to 127 high, with its left and top unchanged.
    form2->resize(490, 302);
    EXPECT_EQ(form2->Edit1->geometry(), QRect(24, 56, 445, 127));
    form2->hide();
}

// "Set font name" copies the dialog's field into the main window's and
// closes the dialog; Enter and Escape press nothing and close nothing; the
// system's close command leaves the main window's field alone.
TEST_F(TessorWindow, TitleDialogDataFlow)
{
    {
        ModalScript script;
        script.setTitle(QStringLiteral("Cyrillic Ж and é"));
        // Does not return until the dialog has closed, so the script must already hold the answer.
        const tessor::TitleDialogResult r = form1->ui().runTitleDialog(u"GDOS 8x8 font");
        EXPECT_EQ(script.shown.at(0).text, QStringLiteral("GDOS 8x8 font"));
        EXPECT_TRUE(r.setPressed);
        EXPECT_EQ(r.text, u"Cyrillic Ж and é");
        EXPECT_EQ(field(), QStringLiteral("Cyrillic Ж and é"));
        EXPECT_FALSE(form2->isVisible());
    }
    {
        // A marker: it must still be there after the dialog was closed without its button.
        form1->Edit1->setText(QStringLiteral("kept"));
        ModalScript script;
        bool stillOpen = false;
        // Runs while the dialog is open. This is its second showing in this test, so the first two
        // checks also prove that it comes back at its designed size.
        script.then([&](QWidget *) {
            EXPECT_EQ(form2->size(), QSize(390, 202));
            EXPECT_EQ(form2->Edit1->geometry(), QRect(24, 56, 345, 27));
            form2->Edit1->setText(QStringLiteral("typed"));
            // Six key presses, three keys on the field and on the button each, as the two could
            // react differently.
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
                QTest::keyClick(form2->Edit1, key);
                QTest::keyClick(form2->btnSetName, key);
            }
            // Noted before close() and checked after the run. Had a key closed the dialog, the
            // check at the end would otherwise not tell it from the close that follows.
            stillOpen = form2->isVisible();
            form2->close();  // the system's close command
        });
        const tessor::TitleDialogResult r = form1->ui().runTitleDialog(u"GDOS 6x6 font");
        EXPECT_TRUE(stillOpen);
        // The caller still receives the typed text, and setPressed is what tells it that the
        // button was not used. Only the button copies the text to the main window.
        EXPECT_FALSE(r.setPressed);
        EXPECT_EQ(r.text, u"typed");
        EXPECT_EQ(field(), QStringLiteral("kept"));
    }
}

struct ExitCase {
    const char *name;
    bool tempFontBefore;
    bool byExitButton;  // else the close box
    bool tempFontAfter;
};

void PrintTo(const ExitCase &c, std::ostream *os) { *os << c.name; }

class ExitButton : public TessorRun, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitButton, DeletesFontsTmpOnlyThroughTheExitButton)
{
    const ExitCase &c = GetParam();
    open();
    if (c.tempFontBefore)
        WriteAll(inWork(QStringLiteral("fonts.tmp")), Pattern(2650, 3));
    // Same name in another folder: Exit must delete the file in the work folder and not this one.
    WriteAll(inStart(QStringLiteral("fonts.tmp")), "the user's own");
    form1->Edit1->setText(QStringLiteral("XKR 8x8 font"));
    ModalScript script;  // no message box may appear
    if (c.byExitButton)
        form1->btnExit->click();
    else
        form1->close();
    EXPECT_FALSE(form1->isVisible());
    EXPECT_EQ(QFile::exists(inWork(QStringLiteral("fonts.tmp"))), c.tempFontAfter);
    EXPECT_EQ(ReadAll(inStart(QStringLiteral("fonts.tmp"))), "the user's own");
    // The Exit button also empties the font name field, while the close box leaves it as it was.
    EXPECT_EQ(field(), c.byExitButton ? QString() : QStringLiteral("XKR 8x8 font"));
}

// The second case has no file to delete, and Exit must then still close the window without a
// message. The third shows that the close box skips the clean-up.
INSTANTIATE_TEST_SUITE_P(, ExitButton, ::testing::Values(
    ExitCase{"ExitButton", true, true, false},
    ExitCase{"ExitButtonWithoutFontsTmp", false, true, false},
    ExitCase{"CloseBox", true, false, true}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
