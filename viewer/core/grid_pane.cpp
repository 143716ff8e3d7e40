#include "grid_pane.h"

#include "font_sections.h"

#include "utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gem {

namespace {

// The cell (0..15) under coordinate p along one axis, or -1 on a bar or past
// the grid; `cell` and `lw` are the cell's extent and the bar width.
int cell_on_axis(std::int64_t p, std::int64_t cell, std::int64_t lw)
{
    const std::int64_t pitch = cell + lw;
    if (p < lw || pitch == 0)
        return -1;
    const std::int64_t c = (p - lw) / pitch;
    if (c >= GRID_CELLS || (p - lw) % pitch >= cell)
        return -1;
    return static_cast<int>(c);
}

// Where point p of one axis lands after a change of cell extent or bar
// width: in the same cell, at the same fraction of it.
std::int64_t follow_axis(std::int64_t p, std::int64_t cell, std::int64_t lw, std::int64_t new_cell,
                         std::int64_t new_lw)
{
    const std::int64_t pitch = cell + lw;
    if (pitch == 0)
        return 0;
    const std::int64_t c = p < lw ? 0 : std::min<std::int64_t>((p - lw) / pitch, GRID_CELLS - 1);
    const std::int64_t into = std::max<std::int64_t>(p - (lw + c * pitch), 0);
    const std::int64_t new_into = cell > 0 ? into * new_cell / cell : 0;
    return new_lw + c * (new_cell + new_lw) + new_into;
}

scroll_axis axis_for(std::int64_t extent, std::int64_t port)
{
    return {std::clamp<std::int64_t>(extent - port, 0, MAX_LAYOUT), std::max<std::int64_t>(port, 1),
            std::max<std::int64_t>(port / 10, 1)};
}

// Latin-1 characters a tooltip can show: not the control characters and not
// the soft hyphen, which has no picture of its own.
bool printable_latin1(int code)
{
    return (code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF && code != 0xAD);
}

}  // namespace

std::int32_t start_zoom(double scale)
{
    // A small allowance so that a scale read from a DPI (128 / 96) that
    // should give a whole zoom is not rounded below it.
    const double zoom = std::floor(3 * scale + 1e-6);
    if (!(zoom >= 1))
        return 1;
    return static_cast<std::int32_t>(std::min(zoom, 1000.0));
}

grid_action action_for(const key_press &key)
{
    if (key.key == grid_key::escape || key.typed == 27)
        return grid_action::close;
    if (key.command)
        return grid_action::none;
    switch (key.key) {
    case grid_key::up: return grid_action::zoom_in;
    case grid_key::down: return grid_action::zoom_out;
    case grid_key::left: return grid_action::step_left;
    case grid_key::right: return grid_action::step_right;
    case grid_key::page_up: return key.shift ? grid_action::page_left : grid_action::page_up;
    case grid_key::page_down: return key.shift ? grid_action::page_right : grid_action::page_down;
    case grid_key::home: return grid_action::home;
    case grid_key::end: return grid_action::end;
    default: break;
    }
    if (key.typed == U'g' || key.typed == U'G')
        return grid_action::toggle_grid;
    if (key.typed == U'q')
        return grid_action::close;
    if (key.typed == U't' || key.typed == U'T')
        return grid_action::show_text;
    return grid_action::none;
}

int cell_at(const FontInfo &info, const grid_view &view, std::int64_t x, std::int64_t y)
{
    const grid_size cell = cell_size(info, view);
    const std::int64_t lw = line_width(view);
    const int c = cell_on_axis(x, cell.width, lw);
    const int r = cell_on_axis(y, cell.height, lw);
    return c < 0 || r < 0 ? -1 : GRID_CELLS * r + c;
}

std::string cell_text(const loaded_font &font, int code)
{
    char number[32];
    std::snprintf(number, sizeof number, "%d  0x%02X", code, static_cast<unsigned>(code));
    std::string text = number;
    if (code < 256 && printable_latin1(code)) {
        text += "  '";
        append_utf8(text, static_cast<char32_t>(code));
        text += "'";
    }
    // The code from the section that holds it.
    const section_char held = section_of(font, code);
    if (!held.font)
        return text + (in_any_range(font, code) ? "  absent" : "  not in the font");
    // Widths of 32768 pixels and more are stored as negative 16-bit numbers.
    return text + "  width " + std::to_string(static_cast<std::uint16_t>(held.font->info.chars[held.k].width));
}

grid_pane::grid_pane(const loaded_font &font, std::int32_t zoom, bar_sizes bars)
    : font_(font), bar_(bars)
{
    view_.zoom = std::max(zoom, 1);
}

std::string grid_pane::title() const
{
    std::string title = font_.info.name;
    if (text_shown_ && text_ && !text_->status().empty())
        title += " - " + text_->status();
    return title;
}

grid_size grid_pane::layout() const
{
    return text_shown_ ? text_size(text_->layout(), view_.zoom) : layout_size(font_.info, view_);
}

void grid_pane::render(const grid_rect &rect, std::uint8_t *rgb, std::size_t stride, pixel_order order) const
{
    if (text_shown_)
        render_text(text_->layout(), view_.zoom, rect, rgb, stride, order);
    else
        render_grid(font_, view_, rect, rgb, stride, order);
}

scroll_bars grid_pane::bars_for(grid_size inner) const
{
    const grid_size want = layout();
    // A scroll bar takes room from the other direction, which may then need
    // a bar of its own.
    scroll_bars need;
    for (int pass = 0; pass < 2; ++pass) {
        need.h = want.width > inner.width - (need.v ? bar_.vertical_width : 0);
        need.v = want.height > inner.height - (need.h ? bar_.horizontal_height : 0);
    }
    return need;
}

window_fit grid_pane::fit(grid_size largest) const
{
    const grid_size want = layout();
    const scroll_bars need = bars_for(largest);
    const std::int64_t w = need.h ? largest.width : want.width + (need.v ? bar_.vertical_width : 0);
    const std::int64_t h = need.v ? largest.height : want.height + (need.h ? bar_.horizontal_height : 0);
    const grid_size inner{std::clamp<std::int64_t>(w, 1, std::max<std::int64_t>(largest.width, 1)),
                          std::clamp<std::int64_t>(h, 1, std::max<std::int64_t>(largest.height, 1))};
    return {inner, bars_for(inner)};
}

void grid_pane::resize(grid_size inner)
{
    inner_ = inner;
    shown_ = bars_for(inner);
    port_ = {std::max<std::int64_t>(inner.width - (shown_.v ? bar_.vertical_width : 0), 0),
             std::max<std::int64_t>(inner.height - (shown_.h ? bar_.horizontal_height : 0), 0)};
    grid_point p = pos_;
    if (centre_) {
        p = {centre_->x - port_.width / 2, centre_->y - port_.height / 2};
        centre_.reset();
    }
    scroll_to(p);
}

scroll_axis grid_pane::h_axis() const
{
    return axis_for(layout().width, port_.width);
}

scroll_axis grid_pane::v_axis() const
{
    return axis_for(layout().height, port_.height);
}

void grid_pane::scroll_to(grid_point p)
{
    pos_ = {std::clamp<std::int64_t>(p.x, 0, h_axis().max), std::clamp<std::int64_t>(p.y, 0, v_axis().max)};
}

void grid_pane::wheel(std::int64_t x, std::int64_t y, std::int64_t lines, bool shift)
{
    if (shift && x == 0)
        std::swap(x, y);
    // Int-sized deltas times a small line count cannot overflow 64 bits;
    // the clamp in scroll_to keeps the result in range.
    lines = std::clamp<std::int64_t>(lines, 0, 1000);
    const std::int64_t dx = x * lines * h_axis().step / 120;
    const std::int64_t dy = y * lines * v_axis().step / 120;
    scroll_to({pos_.x - dx, pos_.y - dy});
}

void grid_pane::change_view(const grid_view &next)
{
    const grid_point centre{pos_.x + port_.width / 2, pos_.y + port_.height / 2};
    if (text_shown_) {
        // The text has no cells: the same point of it stays at the centre.
        centre_ = grid_point{centre.x * next.zoom / view_.zoom, centre.y * next.zoom / view_.zoom};
        view_ = next;
        return;
    }
    const grid_size cell = cell_size(font_.info, view_);
    const grid_size new_cell = cell_size(font_.info, next);
    const std::int64_t lw = line_width(view_);
    const std::int64_t new_lw = line_width(next);
    centre_ = grid_point{follow_axis(centre.x, cell.width, lw, new_cell.width, new_lw),
                         follow_axis(centre.y, cell.height, lw, new_cell.height, new_lw)};
    view_ = next;
}

grid_pane::outcome grid_pane::press(const key_press &key)
{
    if (!text_shown_)
        return act(action_for(key));
    const text_key k = text_action_for(key);
    if (k.action == text_action::leave) {
        text_shown_ = false;
        pos_ = {};
        centre_.reset();
        return outcome::new_view;
    }
    if (k.action != text_action::none)
        return text_->apply(k) ? outcome::new_view : outcome::nothing;
    // A typed letter is text here, never a grid key.
    if (key.key == grid_key::other)
        return outcome::nothing;
    return act(action_for(key));
}

grid_pane::outcome grid_pane::act(grid_action action)
{
    const grid_point before = pos_;
    const scroll_axis h = h_axis();
    const scroll_axis v = v_axis();
    grid_view next = view_;
    switch (action) {
    case grid_action::none:
        return outcome::nothing;
    case grid_action::close:
        return outcome::close;
    case grid_action::zoom_in: {
        // Checked with the grid on, the larger layout, so that G cannot take
        // the grid past the limit either.
        ++next.zoom;
        const grid_size size = layout_size(font_.info, {next.zoom, false});
        const grid_size text = text_shown_ ? text_size(text_->layout(), next.zoom) : grid_size{};
        if (next.zoom == INT32_MAX || size.width > MAX_LAYOUT || size.height > MAX_LAYOUT ||
            text.width > MAX_LAYOUT || text.height > MAX_LAYOUT)
            return outcome::nothing;
        change_view(next);
        return outcome::new_view;
    }
    case grid_action::zoom_out:
        if (view_.zoom <= 1)
            return outcome::nothing;
        --next.zoom;
        change_view(next);
        return outcome::new_view;
    case grid_action::show_text:
        // The Atari's own character set: what GEM on the machine types with.
        if (!text_)
            text_.emplace(font_, *find_charset("atarist"));
        text_shown_ = true;
        pos_ = {};
        centre_.reset();
        return outcome::new_view;
    case grid_action::toggle_grid:
        next.grid_hidden = !next.grid_hidden;
        change_view(next);
        return outcome::new_view;
    case grid_action::step_left: scroll_to({pos_.x - h.step, pos_.y}); break;
    case grid_action::step_right: scroll_to({pos_.x + h.step, pos_.y}); break;
    case grid_action::page_up: scroll_to({pos_.x, pos_.y - v.page}); break;
    case grid_action::page_down: scroll_to({pos_.x, pos_.y + v.page}); break;
    case grid_action::page_left: scroll_to({pos_.x - h.page, pos_.y}); break;
    case grid_action::page_right: scroll_to({pos_.x + h.page, pos_.y}); break;
    case grid_action::home: scroll_to({0, 0}); break;
    case grid_action::end: scroll_to({h.max, v.max}); break;
    }
    return pos_ == before ? outcome::nothing : outcome::scrolled;
}

int grid_pane::code_at(std::int64_t x, std::int64_t y) const
{
    if (text_shown_)
        return -1;
    return cell_at(font_.info, view_, x + pos_.x, y + pos_.y);
}

grid_rect grid_pane::cell_in_view(int code) const
{
    const grid_size cell = cell_size(font_.info, view_);
    const std::int64_t lw = line_width(view_);
    return {lw + (code % GRID_CELLS) * (cell.width + lw) - pos_.x, lw + (code / GRID_CELLS) * (cell.height + lw) - pos_.y,
            static_cast<std::int32_t>(std::min<std::int64_t>(cell.width, INT32_MAX)),
            static_cast<std::int32_t>(std::min<std::int64_t>(cell.height, INT32_MAX))};
}

}  // namespace gem
