// Small pieces shared by the two windows: a push button that can wrap its
// caption, and the conversion of designed sizes to Qt's pixels.
#pragma once

#include <QFont>
#include <QPushButton>
#include <QRect>

#include "Forms.h"

#include <string_view>

namespace tessor {

// A push button whose caption may wrap onto several lines, centred, as a
// word-wrapped button of the original form does.
class Button : public QPushButton {
    Q_OBJECT
public:
    explicit Button(const QString &caption, QWidget *parent = nullptr);

    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);

    // The width the caption may take on one line.
    int captionRoom() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool wordWrap_ = false;
};

// Sizes are designed at some resolution (120 dpi for the main window, 96 for
// the title dialog); Qt's device-independent pixels are 96 dpi, and Qt's
// high-DPI scaling then gives the designed size on any screen.
// Narrows the widget's font, down to three quarters of its width, until
// `text` fits into `room` pixels on one line. The captions are designed for
// Tahoma; a wider fallback typeface would otherwise be cut off.
void FitOnOneLine(QWidget *w, const QString &text, int room);

struct Design {
    double scale;  // 96 / design dpi

    int px(int designed) const;
    QRect rect(int left, int top, int width, int height) const;
    // Tahoma where installed, otherwise the platform's sans serif, with a
    // character height of `height` designed pixels.
    QFont font(int height, bool bold = false, bool italic = false) const;
};

inline constexpr Design at120dpi{0.8};
inline constexpr Design at96dpi{1.0};

// A text of the designed forms (UTF-8) as a QString.
QString DesignText(std::string_view text);
// A designed control's rectangle and font in Qt's pixels.
QRect DesignedRect(const Design &design, const ControlDesign &c);
QFont DesignedFont(const Design &design, const ControlDesign &c);

}  // namespace tessor
