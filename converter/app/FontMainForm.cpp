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

// A command button as designed: bold italic Tahoma 19, blue or in the
// window text colour.
Button *CommandButton(QWidget *parent, const char *name)
{
    const ControlDesign &c = form1Design.control(name);
    auto *b = new Button(DesignText(c.caption), parent);
    b->setObjectName(DesignText(c.name));
    b->setGeometry(DesignedRect(at120dpi, c));
    b->setFont(DesignedFont(at120dpi, c));
    b->setToolTip(DesignText(c.hint));
    b->setWordWrap(c.wordWrap);
    if (c.textColour == Colour::Blue)
        SetTextColour(b, QPalette::ButtonText, clBlue);
    return b;
}

// A button that is never shown and never takes the focus; only its click
// handler is used, by other commands.
Button *HiddenButton(QWidget *parent, const char *name)
{
    const ControlDesign &c = form1Design.control(name);
    auto *b = new Button(DesignText(c.caption), parent);
    b->setObjectName(DesignText(c.name));
    b->setGeometry(DesignedRect(at120dpi, c));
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
    setWindowTitle(DesignText(form1Design.caption));
    setFixedSize(at120dpi.px(form1Design.clientWidth), at120dpi.px(form1Design.clientHeight));
    setFont(at120dpi.font(form1Design.fontHeight));
    setAutoFillBackground(true);
    SetTextColour(this, QPalette::Window, gradientActiveCaption);

    // Creation order is stacking order: the picture lies under everything.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setScaledContents(true);  // stretched, proportions not kept
    Image1->setPixmap(QPixmap(QStringLiteral(":/art/background.jpg")));

    // The label is opaque in the window's colour, so it stays legible on the picture.
    const ControlDesign &label = form1Design.control("Label1");
    Label1 = new QLabel(DesignText(label.caption), this);
    Label1->setObjectName(DesignText(label.name));
    Label1->setGeometry(DesignedRect(at120dpi, label));
    Label1->setFont(DesignedFont(at120dpi, label));
    Label1->setAutoFillBackground(true);
    SetTextColour(Label1, QPalette::WindowText, clRed);

    btnOpen = CommandButton(this, "btnOpen");
    btnExit = CommandButton(this, "btnExit");
    btnXKR2GDOS = CommandButton(this, "btnXKR2GDOS");
    btnGDOS2XKR = CommandButton(this, "btnGDOS2XKR");

    const ControlDesign &edit = form1Design.control("Edit1");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(DesignText(edit.name));
    Edit1->setGeometry(DesignedRect(at120dpi, edit));
    Edit1->setAlignment(Qt::AlignCenter);
    Edit1->setFont(DesignedFont(at120dpi, edit));
    Edit1->setToolTip(DesignText(edit.hint));
    SetTextColour(Edit1, QPalette::Text, clBlue);

    btnFontName = HiddenButton(this, "btnFontName");
    btnGDOSTitle = HiddenButton(this, "btnGDOSTitle");

    btnKbdToTbl = CommandButton(this, "btnKbdToTbl");
    btnMiNTToXKR = CommandButton(this, "btnMiNTToXKR");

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
