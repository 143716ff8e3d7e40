/*
 * Paints a button's caption over several lines when wrapping is on, narrows fonts to fit a width,
 * and turns designed measurements into Qt rectangles and fonts. Every designed position, size and
 * font height passes through Design::px, so scaling and rounding happen in one place. captionRoom
 * measures the same style rectangle that the wrapped caption is drawn in.
 */
#include "Controls.h"

#include "Forms.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <cmath>

namespace tessor {

Button::Button(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{
}

void Button::setWordWrap(bool on)
{
    wordWrap_ = on;
    update();
}

void Button::paintEvent(QPaintEvent *event)
{
    if (!wordWrap_)
        return QPushButton::paintEvent(event);
    // The bevel without a caption, then the caption wrapped inside the
    // button's content rectangle.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // The caption is copied out first; left in the option, the style would draw it on one line
    // beneath the wrapped text.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    style()->drawItemText(&painter, contents, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                          option.palette, isEnabled(), caption, QPalette::ButtonText);
}

int Button::captionRoom() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    return contents.width() - 4;  // a little air at both ends
}

void FitOnOneLine(QWidget *w, const QString &text, int room)
{
    QFont f = w->font();
    // Each trial changes f itself, so the outer setStretch is needed to replace the last width
    // tried with the one chosen.
    f.setStretch(NarrowedStretch(room, [&](int stretch) {
        f.setStretch(stretch);
        return QFontMetrics(f).horizontalAdvance(text);
    }));
    w->setFont(f);
}

QString DesignText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect DesignedRect(const Design &design, const ControlDesign &c)
{
    return design.rect(c.left, c.top, c.width, c.height);
}

QFont DesignedFont(const Design &design, const ControlDesign &c)
{
    return design.font(c.fontHeight, c.bold, c.italic);
}

int Design::px(int designed) const
{
    // Rounds to the nearest pixel: at scale 0.8, 13 becomes 10.4 and then 10.
    return static_cast<int>(std::lround(designed * scale));
}

QRect Design::rect(int left, int top, int width, int height) const
{
    // Edges and sizes round separately, so at 0.8 left 2 and width 2 end at 4, though px(4) is 3.
    return {px(left), px(top), px(width), px(height)};
}

QFont Design::font(int height, bool bold, bool italic) const
{
    QFont f(QStringLiteral("Tahoma"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(px(height));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

}  // namespace tessor
