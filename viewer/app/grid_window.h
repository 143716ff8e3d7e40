// The viewer's one window: the 16 x 16 character grid of a loaded font,
// zoomed with Up and Down, the grid switched with G, closed with Esc or q.
// A grid larger than the screen scrolls (scroll bars, wheel, Page Up/Down,
// Home/End); hovering over a cell tells which code it shows. T shows the
// font's text view at the same zoom, where the user types, F1 to F6 switch
// GEM's text effects and Esc returns to the grid. What all that
// means lives in gem::grid_pane; this class turns Qt's events into its calls
// and paints what the renderer draws, one font pixel to `zoom` device pixels
// at any display scale.
#pragma once

#include "grid_pane.h"
#include "grid_render.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QSize>

class QCloseEvent;
class QKeyEvent;
class QPaintEvent;
class QResizeEvent;
class QWheelEvent;

namespace glyphvue {

class grid_window : public QAbstractScrollArea {
    Q_OBJECT

public:
    // `max_client` is the largest client area the window asks the window
    // system for; empty means the screen's available area. The font must
    // outlive the window.
    explicit grid_window(const gem::loaded_font &font, QSize max_client = {});

    const gem::grid_view &view() const { return pane_.view(); }
    const gem::grid_pane &pane() const { return pane_; }
    // The area the whole grid needs, in device pixels.
    gem::grid_size client_size() const { return pane_.layout(); }
    // Device pixel of the grid shown at the top-left corner of the view.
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
    // Device pixels per logical pixel of the window's screen.
    double ratio() const;
    QSize to_logical(gem::grid_size device) const;
    gem::grid_size to_device(QSize logical) const;
    gem::grid_size largest_client() const;
    // Tells the pane the window's size, then shows the scroll bars it
    // needs with its ranges and position.
    void sync_scroll_bars();
    // Moves the scroll bars to the pane's position.
    void follow_position();

    QSize max_client_;
    gem::grid_pane pane_;
    bool syncing_ = false;
};

}  // namespace glyphvue
