// The viewer's one window: the 16 x 16 character grid of a loaded font,
// zoomed with Up and Down, the grid switched with G, closed with Esc or q.
#pragma once

#include "grid_render.h"

#include <QSize>
#include <QWidget>

class QCloseEvent;
class QKeyEvent;
class QPaintEvent;

namespace glyphvue {

class grid_window : public QWidget {
    Q_OBJECT

public:
    // `max_client` is the largest client area the window asks the window
    // system for; empty means the size of the screen's virtual desktop. The
    // font must outlive the window.
    explicit grid_window(const loaded_font &font, QSize max_client = {});

    const grid_view &view() const { return view_; }
    // The client area the grid needs at the current zoom and grid state. The
    // painting always follows it, also when the window is smaller or larger.
    grid_size client_size() const { return layout_size(font_.info, view_); }

    // Sizes the client area to the grid (no larger than the window system
    // offers), keeping the frame's top-left corner, shows and repaints.
    void layout_window();

signals:
    // The window was closed (by a key or by its close control).
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QSize largest_client() const;

    const loaded_font &font_;
    grid_view view_;
    QSize max_client_;
};

}  // namespace glyphvue
