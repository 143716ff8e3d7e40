/*
 * Connects a scrollable Qt widget to a pane that holds the view's state and position. Keys, wheel
 * and scroll bars change the pane first or report to it, and painting reads the position back from
 * it. The pane counts in 64-bit device pixels and Qt in int logical pixels, so sizes and positions
 * are converted at this border. The scroll bars only mirror the pane, and a flag keeps their own
 * changes from reaching it while they are being set up.
 */
#include "grid_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace glyphvue {

namespace {

// Letters map to `other`; they reach the pane as the typed character instead.
gem::grid_key key_of(int key)
{
    switch (key) {
    case Qt::Key_Up: return gem::grid_key::up;
    case Qt::Key_Down: return gem::grid_key::down;
    case Qt::Key_Left: return gem::grid_key::left;
    case Qt::Key_Right: return gem::grid_key::right;
    case Qt::Key_PageUp: return gem::grid_key::page_up;
    case Qt::Key_PageDown: return gem::grid_key::page_down;
    case Qt::Key_Home: return gem::grid_key::home;
    case Qt::Key_End: return gem::grid_key::end;
    case Qt::Key_Escape: return gem::grid_key::escape;
    case Qt::Key_F1: return gem::grid_key::f1;
    case Qt::Key_F2: return gem::grid_key::f2;
    case Qt::Key_F3: return gem::grid_key::f3;
    case Qt::Key_F4: return gem::grid_key::f4;
    case Qt::Key_F5: return gem::grid_key::f5;
    case Qt::Key_F6: return gem::grid_key::f6;
    default: return gem::grid_key::other;
    }
}

// Qt takes int, so larger pane values stop at the int limits instead of wrapping.
int to_int(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

// The base class is built before the members, so its scroll bars can be measured here. Their
// thickness is rounded up to device pixels: 15 logical pixels at a ratio of 1.25 count as 19.
grid_window::grid_window(const gem::loaded_font &font, QSize max_client)
    : max_client_(max_client),
      pane_(font, gem::start_zoom(devicePixelRatioF()),
            {static_cast<std::int64_t>(std::ceil(verticalScrollBar()->sizeHint().width() * devicePixelRatioF())),
             static_cast<std::int64_t>(std::ceil(horizontalScrollBar()->sizeHint().height() * devicePixelRatioF()))})
{
    // Every pixel comes from the renderer: no background fill of Qt's own.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    setFrameShape(QFrame::NoFrame);
    // Qt's own as-needed policy is not used: the pane decides which bars show, and
    // sync_scroll_bars() switches them.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWindowTitle(QString::fromLatin1(pane_.title()));
    setFocusPolicy(Qt::StrongFocus);
}

double grid_window::ratio() const
{
    return devicePixelRatioF();
}

// Rounds up so that the window is never smaller than the device size asked for: 101 device pixels
// at 1.25 become 81 logical ones.
QSize grid_window::to_logical(gem::grid_size device) const
{
    const double r = ratio();
    return {to_int(static_cast<std::int64_t>(std::ceil(static_cast<double>(device.width) / r))),
            to_int(static_cast<std::int64_t>(std::ceil(static_cast<double>(device.height) / r)))};
}

// Rounds down to whole device pixels: 81 logical pixels at 1.25 are 101. The small addend keeps a
// product that falls just short of a whole number from losing a pixel, so a size from to_logical()
// comes back no smaller.
gem::grid_size grid_window::to_device(QSize logical) const
{
    const double r = ratio();
    return {static_cast<std::int64_t>(std::floor(logical.width() * r + 1e-6)),
            static_cast<std::int64_t>(std::floor(logical.height() * r + 1e-6))};
}

QPoint grid_window::scroll_position() const
{
    const gem::grid_point p = pane_.position();
    return {to_int(p.x), to_int(p.y)};
}

gem::grid_size grid_window::largest_client() const
{
    if (max_client_.isValid() && !max_client_.isEmpty())
        return to_device(max_client_.boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)));
    const QScreen *s = screen();
    if (!s)
        return to_device(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // The screen less its panels, less the frame once the window has one.
    const QSize frame = frameGeometry().size() - geometry().size();
    // At least 1 x 1, even if the frame takes up the whole available area.
    return to_device((s->availableGeometry().size() - frame).expandedTo(QSize(1, 1)));
}

void grid_window::sync_scroll_bars()
{
    // Comes first because the bars and axes read below follow from this size. It is the whole
    // widget's size, bars included, not the viewport's.
    pane_.resize(to_device(size()));
    // Qt moves the bars' values as their ranges change; the pane's position
    // stands, and the view is painted afresh from it.
    syncing_ = true;
    const gem::scroll_bars need = pane_.bars();
    setHorizontalScrollBarPolicy(need.h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(need.v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const gem::scroll_axis axes[] = {pane_.h_axis(), pane_.v_axis()};
    QScrollBar *each[] = {horizontalScrollBar(), verticalScrollBar()};
    const gem::grid_point at = pane_.position();
    const std::int64_t values[] = {at.x, at.y};
    for (int i = 0; i < 2; ++i) {
        // The range goes before the value, because a slider cuts a value to its current range.
        each[i]->setRange(0, to_int(axes[i].max));
        each[i]->setPageStep(to_int(axes[i].page));
        each[i]->setSingleStep(to_int(axes[i].step));
        each[i]->setValue(to_int(values[i]));
    }
    syncing_ = false;
    viewport()->update();
}

// Each setValue() that changes a bar calls scrollContentsBy(), which writes both bars' values into
// the pane. The copy in `at` is therefore needed: going from (0, 0) to (5, 7), the first call sets
// the pane to (5, 0), and the second brings back the 7.
void grid_window::follow_position()
{
    const gem::grid_point at = pane_.position();
    horizontalScrollBar()->setValue(to_int(at.x));
    verticalScrollBar()->setValue(to_int(at.y));
}

void grid_window::layout_window()
{
    const gem::grid_size most = largest_client();
    const gem::window_fit fit = pane_.fit(most);
    resize(to_logical(fit.inner));
    if ((fit.bars.h || fit.bars.v) && max_client_.isEmpty() && screen()) {
        // A window as large as the screen allows is of use only on it.
        const QRect area = screen()->availableGeometry();
        const QRect frame = frameGeometry();
        // Moves only left or up: if the area ends at 1919 and the frame at 1999, the horizontal
        // shift is -80; a frame that ends inside gives 0.
        const QPoint shift(std::min(0, area.right() - frame.right()), std::min(0, area.bottom() - frame.bottom()));
        if (!shift.isNull())
            move(pos() + shift);
    }
    // Called directly because a resize to the same size sends no event, and a hidden window gets
    // its event only when shown.
    sync_scroll_bars();
    show();
}

void grid_window::resizeEvent(QResizeEvent *)
{
    sync_scroll_bars();
}

void grid_window::scrollContentsBy(int dx, int dy)
{
    // While sync_scroll_bars() sets the bars, their values may be cut to a range in between and
    // must not overwrite the pane's position.
    if (syncing_)
        return;
    pane_.scroll_to({horizontalScrollBar()->value(), verticalScrollBar()->value()});
    // Moves what is shown and paints only the uncovered strip, where a
    // logical pixel is a whole device pixel; else paints the view afresh.
    if (ratio() == 1.0)
        viewport()->scroll(dx, dy);
    else
        viewport()->update();
}

bool grid_window::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const double r = ratio();
    const int code = pane_.code_at(static_cast<std::int64_t>(std::floor(help->pos().x() * r)),
                                   static_cast<std::int64_t>(std::floor(help->pos().y() * r)));
    // A negative code means that no cell lies under the pointer.
    if (code < 0) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // The tip stays while the pointer is in the cell.
    const gem::grid_rect cell = pane_.cell_in_view(code);
    const QRect port = viewport()->rect();
    // Limits the value while it is still a double, as a cell scrolled partly out of view reaches
    // beyond the viewport.
    const auto within = [&](double v, int lo, int hi) {
        return static_cast<int>(std::clamp<double>(std::floor(v / r), lo, hi));
    };
    // Built from two corners that both belong to the rectangle, hence the - 1: at a ratio of 2, a
    // cell at 32 of width 32 covers logical 16 to 31.
    const QRect in_view(QPoint(within(static_cast<double>(cell.x), 0, port.right()),
                               within(static_cast<double>(cell.y), 0, port.bottom())),
                        QPoint(within(static_cast<double>(cell.x + cell.width - 1), 0, port.right()),
                               within(static_cast<double>(cell.y + cell.height - 1), 0, port.bottom())));
    QToolTip::showText(help->globalPos(), QString::fromStdString(gem::cell_text(pane_.font(), code)), viewport(),
                       in_view);
    return true;
}

void grid_window::paintEvent(QPaintEvent *event)
{
    // Each region is painted in device pixels, straight from the renderer,
    // so no font pixel is stretched by the display's scale.
    QPainter painter(viewport());
    const double r = ratio();
    const gem::grid_point origin = pane_.position();
    for (const QRect &logical : event->region()) {
        // Rounds outward so that no edge stays unpainted: at 1.25, logical 3 to 5 is device 3.75
        // to 6.25, painted as 3 to 7.
        const std::int64_t x0 = static_cast<std::int64_t>(std::floor(logical.x() * r));
        const std::int64_t y0 = static_cast<std::int64_t>(std::floor(logical.y() * r));
        const std::int64_t x1 = static_cast<std::int64_t>(std::ceil((logical.x() + logical.width()) * r));
        const std::int64_t y1 = static_cast<std::int64_t>(std::ceil((logical.y() + logical.height()) * r));
        QImage image(static_cast<int>(x1 - x0), static_cast<int>(y1 - y0), QImage::Format_RGB888);
        // The renderer takes grid coordinates, so the view's origin is added. The line length
        // comes from the image, since QImage pads its lines to 4 bytes.
        pane_.render({origin.x + x0, origin.y + y0, static_cast<std::int32_t>(x1 - x0), static_cast<std::int32_t>(y1 - y0)},
                     image.bits(), static_cast<std::size_t>(image.bytesPerLine()));
        // With the ratio set, the painter maps one image pixel to one device pixel.
        image.setDevicePixelRatio(r);
        painter.drawImage(QPointF(static_cast<double>(x0) / r, static_cast<double>(y0) / r), image);
    }
}

void grid_window::wheelEvent(QWheelEvent *event)
{
    // Touchpads report pixels; wheels report eighths of a degree, 120 to a
    // notch, which moves the view the system's number of lines (steps).
    const QPoint pixels = event->pixelDelta();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (!pixels.isNull()) {
        QPoint move = pixels;
        // Shift turns a purely vertical movement sideways.
        if (shift && move.x() == 0)
            move = QPoint(move.y(), 0);
        const double r = ratio();
        const gem::grid_point at = pane_.position();
        // Subtracted because a positive delta moves the content down or right, towards the start:
        // 10 pixels at a ratio of 2 lower the position by 20.
        pane_.scroll_to({at.x - static_cast<std::int64_t>(move.x() * r), at.y - static_cast<std::int64_t>(move.y() * r)});
    } else {
        pane_.wheel(event->angleDelta().x(), event->angleDelta().y(), QApplication::wheelScrollLines(), shift);
    }
    follow_position();
    event->accept();
}

void grid_window::keyPressEvent(QKeyEvent *event)
{
    gem::key_press key;
    key.key = key_of(event->key());
    const std::u32string typed = event->text().toStdU32String();
    // Counted in UTF-32, so a character that needs two UTF-16 units is still one.
    if (typed.size() == 1)
        key.typed = typed[0];
    key.shift = event->modifiers() & Qt::ShiftModifier;
    key.command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (pane_.press(key)) {
    case gem::grid_pane::outcome::close:
        close();
        break;
    case gem::grid_pane::outcome::new_view:
        setWindowTitle(QString::fromLatin1(pane_.title()));
        layout_window();
        break;
    case gem::grid_pane::outcome::scrolled:
        follow_position();
        break;
    case gem::grid_pane::outcome::nothing:
        // A key with an action that changed nothing ends here. Others go to QWidget, bypassing the
        // scroll area's handler, which would move the bars itself.
        if (gem::action_for(key) == gem::grid_action::none)
            QWidget::keyPressEvent(event);
        break;
    }
}

// Keys that close the window also come through here, by way of close(), so `closed` is sent from
// one place.
void grid_window::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    emit closed();
}

}  // namespace glyphvue
