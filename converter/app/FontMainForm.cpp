#include "FontMainForm.h"

#include "ByteFiles.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace tessor {

namespace {

// The colour of an active caption's gradient, a light blue.
const QColor gradientActiveCaption(185, 209, 234);
const QColor clBlue(0, 0, 255);
const QColor clRed(255, 0, 0);

void SetTextColour(QWidget *w, QPalette::ColorRole role, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

// A command button: bold italic Tahoma 19, blue or in the window text colour.
Button *CommandButton(QWidget *parent, const char *name, const QString &caption, const QRect &designed,
                      const QString &hint, bool blue)
{
    auto *b = new Button(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(designed);
    b->setFont(at120dpi.font(19, true, true));
    b->setToolTip(hint);
    if (blue)
        SetTextColour(b, QPalette::ButtonText, clBlue);
    return b;
}

// A button that is never shown and never takes the focus; only its click
// handler is used, by other commands.
Button *HiddenButton(QWidget *parent, const char *name, const QRect &designed)
{
    auto *b = new Button(QString::fromLatin1(name), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(designed);
    b->setFocusPolicy(Qt::NoFocus);
    b->setVisible(false);
    return b;
}

}  // namespace

TForm1::TForm1(Places places, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui_(*this),
      fontMain_(ui_, std::move(places))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tessors - version 4.2"));
    setFixedSize(at120dpi.px(506), at120dpi.px(323));
    setFont(at120dpi.font(13));
    setAutoFillBackground(true);
    SetTextColour(this, QPalette::Window, gradientActiveCaption);

    // Creation order is stacking order: the picture lies under everything.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setScaledContents(true);  // stretched, proportions not kept
    Image1->setPixmap(QPixmap(QStringLiteral(":/art/background.jpg")));

    // The label is opaque in the window's colour, so it stays legible on the picture.
    Label1 = new QLabel(QStringLiteral(" Font name: "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(at120dpi.rect(17, 108, 131, 25));
    Label1->setFont(at120dpi.font(21, true));
    Label1->setAutoFillBackground(true);
    SetTextColour(Label1, QPalette::WindowText, clRed);

    btnOpen = CommandButton(this, "btnOpen", QStringLiteral("Choose font file"), at120dpi.rect(17, 15, 137, 65),
                            QStringLiteral("To switch font table borders ON/OFF use 'G'. "
                                           "To ZOOM use 'ARROWUP' and 'ARROWDOWN'. "),
                            true);
    btnOpen->setWordWrap(true);
    btnExit = CommandButton(this, "btnExit", QStringLiteral("Exit"), at120dpi.rect(352, 252, 137, 56), {}, true);
    btnXKR2GDOS = CommandButton(this, "btnXKR2GDOS", QStringLiteral("FNT: XKR-->GDOS "),
                                at120dpi.rect(296, 8, 193, 33), QStringLiteral("Convert XKR font to GDOS"), false);
    btnXKR2GDOS->setWordWrap(true);
    btnGDOS2XKR = CommandButton(this, "btnGDOS2XKR", QStringLiteral("FNT: GDOS-->XKR "),
                                at120dpi.rect(296, 47, 193, 33), QStringLiteral("Convert GDOS font to XKR"), false);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(at120dpi.rect(152, 108, 337, 27));
    Edit1->setAlignment(Qt::AlignCenter);
    Edit1->setFont(at120dpi.font(16, true));
    Edit1->setToolTip(QStringLiteral("Font name"));
    SetTextColour(Edit1, QPalette::Text, clBlue);

    btnFontName = HiddenButton(this, "btnFontName", at120dpi.rect(8, 198, 113, 25));
    btnGDOSTitle = HiddenButton(this, "btnGDOSTitle", at120dpi.rect(8, 160, 129, 25));

    btnKbdToTbl = CommandButton(this, "btnKbdToTbl", QStringLiteral("KBD: XKR-->MiNT "),
                                at120dpi.rect(296, 160, 193, 33), QStringLiteral("Convert XKR KBD files to MiNT TBL"),
                                false);
    btnMiNTToXKR = CommandButton(this, "btnMiNTToXKR", QStringLiteral("KBD: MiNT-->XKR "),
                                 at120dpi.rect(296, 199, 193, 33), QStringLiteral("Convert MiNT TBL files to XKR KBD"),
                                 false);

    // Captions that must stay on one line: narrowed if the typeface is wider than Tahoma.
    FitOnOneLine(Label1, Label1->text(), Label1->width());
    for (Button *b : {btnExit, btnXKR2GDOS, btnGDOS2XKR, btnKbdToTbl, btnMiNTToXKR})
        FitOnOneLine(b, b->text(), b->captionRoom());

    // Tab order: btnOpen, btnExit, btnXKR2GDOS, btnGDOS2XKR, Edit1,
    // btnKbdToTbl, btnMiNTToXKR (the hidden buttons take no focus).
    QWidget *const order[] = {btnOpen, btnExit, btnXKR2GDOS, btnGDOS2XKR, Edit1, btnKbdToTbl, btnMiNTToXKR};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    btnOpen->setFocus();

    connect(btnOpen, &QPushButton::clicked, this, &TForm1::btnOpenClick);
    connect(btnExit, &QPushButton::clicked, this, &TForm1::btnExitClick);
    connect(btnXKR2GDOS, &QPushButton::clicked, this, &TForm1::btnXKR2GDOSClick);
    connect(btnGDOS2XKR, &QPushButton::clicked, this, &TForm1::btnGDOS2XKRClick);
    connect(btnFontName, &QPushButton::clicked, this, &TForm1::BtnFontNameClick);
    connect(btnGDOSTitle, &QPushButton::clicked, this, &TForm1::btnGDOSTitleClick);
    connect(btnKbdToTbl, &QPushButton::clicked, this, &TForm1::btnKbdToTblClick);
    connect(btnMiNTToXKR, &QPushButton::clicked, this, &TForm1::btnMiNTToXKRClick);
}

TForm1::~TForm1() = default;

void TForm1::setTitleDialog(TForm2 *form2)
{
    ui_.setTitleDialog(form2);
}

void TForm1::btnOpenClick() { fontMain_.btnOpenClick(); }
void TForm1::btnExitClick() { fontMain_.btnExitClick(); }
void TForm1::btnXKR2GDOSClick() { fontMain_.btnXKR2GDOSClick(); }
void TForm1::btnGDOS2XKRClick() { fontMain_.btnGDOS2XKRClick(); }
void TForm1::BtnFontNameClick() { fontMain_.BtnFontNameClick(); }

void TForm1::btnGDOSTitleClick()
{
    // Commands call the core's operation inside their own error handling;
    // a click on the hidden button (it has none) must report the same way.
    try {
        fontMain_.btnGDOSTitleClick();
    } catch (const CommandError &error) {
        ui_.showError(ErrorReportText(error.what()));
    }
}

void TForm1::btnKbdToTblClick() { fontMain_.btnKbdToTblClick(); }
void TForm1::btnMiNTToXKRClick() { fontMain_.btnMiNTToXKRClick(); }

}  // namespace tessor
