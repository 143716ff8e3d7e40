// What the viewer's window does, apart from drawing and event plumbing: the
// view state and its zoom steps, the size the window asks for, which scroll
// bars it needs and how far they reach, scrolling, keeping the centre cell in
// place when the view changes, what each key means, the cell under the
// pointer and its tooltip text. T switches to a text view of the same font
// at the same zoom (text_pane), Esc back to the grid; the pane then sizes,
// scrolls and paints the text instead. The Qt window and the Win32 window
// both hold a grid_pane, feed it their events and paint what its render
// draws at its scroll position.
//
// Every size and position here counts device pixels: one font pixel is
// exactly `zoom` of them at any display scale.
#pragma once

#include "gem_loader.h"
#include "grid_render.h"
#include "text_pane.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

namespace gem {

inline constexpr int GRID_CELLS = 16;  // cells per row and per column

// Scroll positions and window sizes are 32-bit on every window system, so a
// layout may be at most this large each way; Up stops zooming before the
// grid (with the grid on, the larger layout) would grow past it.
inline constexpr std::int64_t MAX_LAYOUT = INT_MAX;

// The first zoom on a display of the given scale (device pixels per
// standard pixel: 1 at 96 dpi, 1.5 at 144): 3 at 100 %, 4 at 150 %, 6 at
// 200 %, never below 1.
std::int32_t start_zoom(double scale);

// Thickness of the window's scroll bars in device pixels.
struct bar_sizes {
    std::int64_t vertical_width = 0;     // of the vertical bar, on the right
    std::int64_t horizontal_height = 0;  // of the horizontal bar, at the bottom
};

struct scroll_bars {
    bool h = false;
    bool v = false;
    bool operator==(const scroll_bars &) const = default;
};

// The window's inner area (inside its frame, the scroll bars included) and
// the bars shown in it.
struct window_fit {
    grid_size inner;
    scroll_bars bars;
};

// One scroll direction: positions 0..max, a page and a step (a tenth of the
// page: three steps to a wheel notch) in pixels.
struct scroll_axis {
    std::int64_t max = 0;
    std::int64_t page = 1;
    std::int64_t step = 1;
};

struct grid_point {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const grid_point &) const = default;
};

// A key as the window system reports it: a key that acts by itself (arrows,
// paging keys, Esc) or a typed character, with the modifiers held.
enum class grid_key { other, up, down, left, right, page_up, page_down, home, end, escape, f1, f2, f3, f4, f5, f6 };

struct key_press {
    grid_key key = grid_key::other;
    char32_t typed = 0;    // the character typed, 0 for none
    bool shift = false;
    bool command = false;  // Ctrl, Alt or a system key held
};

enum class grid_action {
    none,
    zoom_in,
    zoom_out,
    toggle_grid,
    close,
    step_left,
    step_right,
    page_up,
    page_down,
    page_left,
    page_right,
    home,
    end,
    show_text,
};

// The key map. Up and Down zoom; G or g toggles the grid; Esc or a typed q
// closes (Q, or q with Caps Lock, does not); Page Up/Down page vertically, with
// Shift sideways; Left/Right step sideways; Home and End go to the first and
// the last cell; T or t shows the text view. With Ctrl or Alt held only Esc
// acts.
grid_action action_for(const key_press &key);

// The code of the cell under point (x, y) of the whole grid, or -1 on a bar
// or outside the 16 x 16 cells.
int cell_at(const FontInfo &info, const grid_view &view, std::int64_t x, std::int64_t y);

// What the tooltip of a cell says, in UTF-8: "65  0x41  'A'  width 8" for a
// character of the font, the code followed by "absent" for one the font
// leaves out, and by "not in the font" for a code outside its range. The
// character itself is shown only where it is printable Latin-1.
std::string cell_text(const loaded_font &font, int code);

class grid_pane {
public:
    // The font must outlive the pane.
    grid_pane(const loaded_font &font, std::int32_t zoom, bar_sizes bars);

    const grid_view &view() const { return view_; }
    const loaded_font &font() const { return font_; }
    // The scroll bars' thickness changed (the window moved to a display of
    // another scale); takes effect at the next resize.
    void set_bar_sizes(bar_sizes bars) { bar_ = bars; }
    // Whether the text view is shown instead of the grid, and its state.
    bool text_shown() const { return text_shown_; }
    // The text view's state; made when T first shows it.
    const text_pane *text() const { return text_ ? &*text_ : nullptr; }
    // The window's title, in Latin-1 as the font's name: the name, and in
    // the text view the text view's status after it when there is one.
    std::string title() const;
    // The area the whole grid, or the whole text, needs. Painting always
    // follows it; a smaller view shows part of it.
    grid_size layout() const;
    // Paints `rect` of the layout (the grid or the text) as render_grid does.
    void render(const grid_rect &rect, std::uint8_t *rgb, std::size_t stride,
                pixel_order order = pixel_order::rgb) const;

    // The inner area the window should take: the layout when it fits into
    // `largest` (what the screen offers), else as much of `largest` as the
    // grid and the scroll bars it then needs can use.
    window_fit fit(grid_size largest) const;

    // The window's inner area is now `inner`: decides the scroll bars and
    // the view, and keeps the position within reach. After a view change it
    // scrolls the remembered centre cell back to the centre.
    void resize(grid_size inner);

    scroll_bars bars() const { return shown_; }
    // The part of the inner area that shows the grid.
    grid_size port() const { return port_; }
    scroll_axis h_axis() const;
    scroll_axis v_axis() const;
    // Pixel of the grid shown at the top-left corner of the view.
    grid_point position() const { return pos_; }

    // Scrolls to `p`, or as near as the scroll ranges allow.
    void scroll_to(grid_point p);
    // A wheel turned by `x` and `y` eighths of a degree (120 to a notch;
    // positive away from the user, or to the left), `lines` steps a notch.
    // With Shift held an upright wheel scrolls sideways.
    void wheel(std::int64_t x, std::int64_t y, std::int64_t lines, bool shift = false);

    // What a key did: nothing, a scroll, a new view (the window must fit
    // and resize again, then repaint; also after typing in the text view)
    // or closing the window. In the text view the text view's key map
    // (text_action_for) comes first.
    enum class outcome { nothing, scrolled, new_view, close };
    outcome press(const key_press &key);
    outcome act(grid_action action);

    // The code under point (x, y) of the view, or -1 (always in the text view).
    int code_at(std::int64_t x, std::int64_t y) const;
    // A cell's rectangle in the view's coordinates (it may reach past the view).
    grid_rect cell_in_view(int code) const;

private:
    scroll_bars bars_for(grid_size inner) const;
    void change_view(const grid_view &next);

    const loaded_font &font_;
    grid_view view_;
    std::optional<text_pane> text_;
    bool text_shown_ = false;
    bar_sizes bar_;
    grid_size inner_;
    grid_size port_;
    scroll_bars shown_;
    grid_point pos_;
    // After a view change: the point of the new layout to bring to the
    // view's centre at the next resize.
    std::optional<grid_point> centre_;
};

}  // namespace gem
