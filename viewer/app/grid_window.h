// The viewer's one window: the 16 x 16 character grid of a loaded font,
// zoomed with Up and Down, the grid switched with G, closed with Esc or q.
// A grid larger than the screen scrolls (scroll bars, wheel, Page Up/Down,
// Home/End); hovering over a cell tells which code it shows.
#pragma once

#include "grid_render.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QSize>
#include <QString>

class QCloseEvent;
class QKeyEvent;
class QPaintEvent;
class QResizeEvent;
class QWheelEvent;

namespace glyphvue {

// The code of the cell under point (x, y) of the whole grid, or -1 on a bar
// or outside the 16 x 16 cells.
int cell_at(const gem::FontInfo &info, const gem::grid_view &view, std::int64_t x, std::int64_t y);

// What the tooltip of a cell says: "65  0x41  'A'  width 8" for a
// character of the font, the code followed by "absent" for one the font
// leaves out, and by "not in the font" for a code outside its range. The
// character itself is shown only where it is printable Latin-1.
QString cell_text(const gem::loaded_font &font, int code);

class grid_window : public QAbstractScrollArea {
    Q_OBJECT

public:
    // `max_client` is the largest client area the window asks the window
    // system for; empty means the screen's available area. The font must
    // outlive the window.
    explicit grid_window(const gem::loaded_font &font, QSize max_client = {});

    const gem::grid_view &view() const { return view_; }
    // The area the whole grid needs at the current zoom and grid state. The
    // painting always follows it; a smaller window shows part of it.
    gem::grid_size client_size() const { return gem::layout_size(font_.info, view_); }
    // Pixel of the grid shown at the top-left corner of the view.
    QPoint scroll_position() const;

    // Sizes the client area to the grid, or to the largest area the window
    // system offers when the grid does not fit (the grid then scrolls),
    // keeping the frame's top-left corner; shows and repaints.
    void layout_window();

signals:
    // The window was closed (by a key or by its close control).
    void closed();

protected:
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSize largest_client() const;
    // Which scroll bars a client area of the given size needs for the grid.
    struct bars {
        bool h = false, v = false;
    };
    bars bars_for(QSize client) const;
    // Shows the scroll bars the window's size needs and sets their ranges
    // and steps for the viewport's size.
    void update_scroll_bars();
    // Applies a new view state, keeping the cell at the centre of the view
    // at the centre.
    void change_view(const gem::grid_view &next);

    const gem::loaded_font &font_;
    gem::grid_view view_;
    QSize max_client_;
};

}  // namespace glyphvue
