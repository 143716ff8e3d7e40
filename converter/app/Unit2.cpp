#include "Unit2.h"

#include "FontMainForm.h"
#include "QtUi.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace tessor {

namespace {

const QColor clAqua(0, 255, 255);
const QColor clBlue(0, 0, 255);
const QColor clRed(255, 0, 0);

// The designed field, which keeps its distances to all four edges.
const ControlDesign &Edit1Design()
{
    return form2Design.control("Edit1");
}

void SetColour(QWidget *w, QPalette::ColorRole role, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

QLabel *BoldLabel(QWidget *parent, const char *name, const QColor &colour)
{
    const ControlDesign &c = form2Design.control(name);
    auto *l = new QLabel(DesignText(c.caption), parent);
    l->setObjectName(DesignText(c.name));
    l->setGeometry(DesignedRect(at96dpi, c));
    l->setFont(DesignedFont(at96dpi, c));
    SetColour(l, QPalette::WindowText, colour);
    return l;
}

}  // namespace

TForm2::TForm2(TForm1 &form1)
    // A title bar with the caption, but no system menu and no buttons; sizeable.
    : QDialog(&form1, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      form1_(form1)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(DesignText(form2Design.caption));
    resize(at96dpi.px(form2Design.clientWidth), at96dpi.px(form2Design.clientHeight));
    setFont(at96dpi.font(form2Design.fontHeight));
    setAutoFillBackground(true);
    SetColour(this, QPalette::Window, clAqua);

    Label1 = BoldLabel(this, "Label1", clRed);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(DesignedRect(at96dpi, Edit1Design()));
    Edit1->setAlignment(Qt::AlignCenter);
    Edit1->setFont(DesignedFont(at96dpi, Edit1Design()));
    Edit1->setToolTip(DesignText(Edit1Design().hint));
    Edit1->setMaxLength(std::numeric_limits<int>::max());  // no length limit
    SetColour(Edit1, QPalette::Text, clBlue);

    Label2 = BoldLabel(this, "Label2", clBlue);

    const ControlDesign &setName = form2Design.control("btnSetName");
    btnSetName = new Button(DesignText(setName.caption), this);
    btnSetName->setObjectName(DesignText(setName.name));
    btnSetName->setGeometry(DesignedRect(at96dpi, setName));
    btnSetName->setWordWrap(setName.wordWrap);
    btnSetName->setToolTip(DesignText(setName.hint));
    btnSetName->setFont(DesignedFont(at96dpi, setName));
    // Neither the default nor the cancel button: Enter and Escape do not press it.
    btnSetName->setAutoDefault(false);
    btnSetName->setDefault(false);

    // The labels size themselves to their text, about their designed centre.
    for (QLabel *l : {Label1, Label2}) {
        FitOnOneLine(l, l->text(), l->width());
        const int needed = QFontMetrics(l->font()).horizontalAdvance(l->text());
        if (needed > l->width()) {
            const QPoint centre = l->geometry().center();
            l->setGeometry(centre.x() - needed / 2, l->y(), needed, l->height());
        }
    }

    setTabOrder(Edit1, btnSetName);
    Edit1->setFocus();
    connect(btnSetName, &QPushButton::clicked, this, &TForm2::btnSetNameClick);
    hide();
}

TForm2::~TForm2() = default;

int TForm2::ShowModal()
{
    setPressed_ = false;
    Edit1->setFocus();
    return exec();
}

void TForm2::btnSetNameClick()
{
    form1_.Edit1->setText(Edit1->text());
    setPressed_ = true;
    close();
}

void TForm2::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on Escape and press a default button on Enter;
    // this dialog has neither, so the keys do nothing here.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Enter:
    case Qt::Key_Return:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TForm2::resizeEvent(QResizeEvent *event)
{
    // Anchored left, top, right and bottom: the field grows with the dialog.
    const ControlDesign &e = Edit1Design();
    const int right = at96dpi.px(form2Design.clientWidth - e.left - e.width);
    const int bottom = at96dpi.px(form2Design.clientHeight - e.top - e.height);
    const int left = at96dpi.px(e.left);
    const int top = at96dpi.px(e.top);
    Edit1->setGeometry(left, top, std::max(0, width() - left - right), std::max(0, height() - top - bottom));
    QDialog::resizeEvent(event);
}

void TForm2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreOnDesktop(this);
}

}  // namespace tessor
