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

// Designed client area; the field keeps its distances to all four edges.
constexpr int designedWidth = 390;
constexpr int designedHeight = 202;
const QRect edit1Designed(24, 56, 345, 27);

void SetColour(QWidget *w, QPalette::ColorRole role, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

QLabel *BoldLabel(QWidget *parent, const char *name, const QString &text, const QRect &designed,
                  const QColor &colour)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(designed);
    l->setFont(at96dpi.font(19, true));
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
    setWindowTitle(QStringLiteral("Set GDOS font name"));
    resize(at96dpi.px(designedWidth), at96dpi.px(designedHeight));
    setFont(at96dpi.font(11));
    setAutoFillBackground(true);
    SetColour(this, QPalette::Window, clAqua);

    Label1 = BoldLabel(this, "Label1", QStringLiteral("Set GDOS font name as:"), at96dpi.rect(80, 19, 229, 23), clRed);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(at96dpi.rect(edit1Designed.x(), edit1Designed.y(), edit1Designed.width(),
                                    edit1Designed.height()));
    Edit1->setAlignment(Qt::AlignCenter);
    Edit1->setFont(at96dpi.font(16, true));
    Edit1->setToolTip(QStringLiteral("Font name"));
    Edit1->setMaxLength(std::numeric_limits<int>::max());  // no length limit
    SetColour(Edit1, QPalette::Text, clBlue);

    Label2 = BoldLabel(this, "Label2", QStringLiteral("(Edit to change or leave as it is)"),
                       at96dpi.rect(40, 97, 307, 23), clBlue);

    btnSetName = new Button(QStringLiteral("Set font name"), this);
    btnSetName->setObjectName(QStringLiteral("btnSetName"));
    btnSetName->setGeometry(at96dpi.rect(120, 126, 145, 58));
    btnSetName->setWordWrap(true);
    btnSetName->setToolTip(QStringLiteral("Setting font name"));
    btnSetName->setFont(at96dpi.font(16, true));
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
    const int right = at96dpi.px(designedWidth - edit1Designed.x() - edit1Designed.width());
    const int bottom = at96dpi.px(designedHeight - edit1Designed.y() - edit1Designed.height());
    const int left = at96dpi.px(edit1Designed.x());
    const int top = at96dpi.px(edit1Designed.y());
    Edit1->setGeometry(left, top, std::max(0, width() - left - right), std::max(0, height() - top - bottom));
    QDialog::resizeEvent(event);
}

void TForm2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreOnDesktop(this);
}

}  // namespace tessor
