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
#include <climits>

namespace glyphvue {

namespace {

constexpr int GRID = 16;  // cells per row and per column

// Scroll positions are ints, so a layout may be at most this large each way;
// Up stops zooming before the grid would grow past it.
constexpr std::int64_t MAX_LAYOUT = INT_MAX;

// The cell (0..15) under coordinate p along one axis, or -1 on a bar or past
// the grid; `cell` and `lw` are the cell's extent and the bar width.
int cell_on_axis(std::int64_t p, std::int64_t cell, std::int64_t lw)
{
    const std::int64_t pitch = cell + lw;
    if (p < lw || pitch == 0)
        return -1;
    const std::int64_t c = (p - lw) / pitch;
    if (c >= GRID || (p - lw) % pitch >= cell)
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
    const std::int64_t c = p < lw ? 0 : std::min<std::int64_t>((p - lw) / pitch, GRID - 1);
    const std::int64_t into = std::max<std::int64_t>(p - (lw + c * pitch), 0);
    const std::int64_t new_into = cell > 0 ? into * new_cell / cell : 0;
    return new_lw + c * (new_cell + new_lw) + new_into;
}

// Moves a scroll bar by `by` pixels, within its range.
void scroll_by(QScrollBar *bar, std::int64_t by)
{
    bar->setValue(static_cast<int>(std::clamp<std::int64_t>(bar->value() + by, bar->minimum(), bar->maximum())));
}

}  // namespace

int cell_at(const gem::FontInfo &info, const gem::grid_view &view, std::int64_t x, std::int64_t y)
{
    const gem::grid_size cell = gem::cell_size(info, view);
    const std::int64_t lw = gem::line_width(view);
    const int c = cell_on_axis(x, cell.width, lw);
    const int r = cell_on_axis(y, cell.height, lw);
    return c < 0 || r < 0 ? -1 : GRID * r + c;
}

QString cell_text(const gem::loaded_font &font, int code)
{
    QString text = QStringLiteral("%1  0x%2").arg(code).arg(QString::number(code, 16).toUpper().rightJustified(2, u'0'));
    const QChar ch(static_cast<char16_t>(code));
    if (code < 256 && ch.isPrint())
        text += QStringLiteral("  '%1'").arg(ch);
    const gem::FontInfo &info = font.info;
    const std::int64_t index = std::int64_t{code} - info.first_ade;
    if (code < info.first_ade || code > info.last_ade || index >= static_cast<std::int64_t>(info.chars.size()))
        return text + QStringLiteral("  not in the font");
    const gem::CharBox &box = info.chars[static_cast<std::size_t>(index)];
    // The loader leaves an absent character's box all zero; a present one of
    // width 0 has x_max -1.
    if (box.width == 0 && box.x_max == 0)
        return text + QStringLiteral("  absent");
    // Widths of 32768 pixels and more are stored as negative 16-bit numbers.
    return text + QStringLiteral("  width %1").arg(static_cast<std::uint16_t>(box.width));
}

grid_window::grid_window(const gem::loaded_font &font, QSize max_client)
    : font_(font), max_client_(max_client)
{
    // Every pixel comes from the renderer: no background fill of Qt's own.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWindowTitle(QString::fromLatin1(font.info.name));
    setFocusPolicy(Qt::StrongFocus);
}

QPoint grid_window::scroll_position() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QSize grid_window::largest_client() const
{
    if (max_client_.isValid() && !max_client_.isEmpty())
        return max_client_.boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    const QScreen *s = screen();
    if (!s)
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    // The screen less its panels, less the frame once the window has one.
    const QSize frame = frameGeometry().size() - geometry().size();
    return (s->availableGeometry().size() - frame).expandedTo(QSize(1, 1));
}

grid_window::bars grid_window::bars_for(QSize client) const
{
    const gem::grid_size want = client_size();
    const int bar_w = verticalScrollBar()->sizeHint().width();
    const int bar_h = horizontalScrollBar()->sizeHint().height();
    // A scroll bar takes room from the other direction, which may then need
    // a bar of its own.
    bars need;
    for (int pass = 0; pass < 2; ++pass) {
        need.h = want.width > client.width() - (need.v ? bar_w : 0);
        need.v = want.height > client.height() - (need.h ? bar_h : 0);
    }
    return need;
}

void grid_window::update_scroll_bars()
{
    // The bars follow the client area as a whole, so that showing one does
    // not decide whether the other shows.
    const bars need = bars_for(size());
    setHorizontalScrollBarPolicy(need.h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(need.v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);

    const gem::grid_size want = client_size();
    const QSize port = viewport()->size();
    QScrollBar *each[] = {horizontalScrollBar(), verticalScrollBar()};
    const std::int64_t extents[] = {want.width, want.height};
    const int pages[] = {port.width(), port.height()};
    for (int i = 0; i < 2; ++i) {
        each[i]->setPageStep(std::max(pages[i], 1));
        // A tenth of the view per step: three per wheel notch.
        each[i]->setSingleStep(std::max(pages[i] / 10, 1));
        each[i]->setRange(0, static_cast<int>(std::clamp<std::int64_t>(extents[i] - pages[i], 0, MAX_LAYOUT)));
    }
}

void grid_window::layout_window()
{
    const gem::grid_size want = client_size();
    const QSize most = largest_client();
    const bars need = bars_for(most);
    const std::int64_t w = need.h ? most.width() : want.width + (need.v ? verticalScrollBar()->sizeHint().width() : 0);
    const std::int64_t h = need.v ? most.height() : want.height + (need.h ? horizontalScrollBar()->sizeHint().height() : 0);
    resize(static_cast<int>(std::clamp<std::int64_t>(w, 1, most.width())),
           static_cast<int>(std::clamp<std::int64_t>(h, 1, most.height())));
    if ((need.h || need.v) && max_client_.isEmpty() && screen()) {
        // A window as large as the screen allows is of use only on it.
        const QRect area = screen()->availableGeometry();
        const QRect frame = frameGeometry();
        const QPoint shift(std::min(0, area.right() - frame.right()), std::min(0, area.bottom() - frame.bottom()));
        if (!shift.isNull())
            move(pos() + shift);
    }
    update_scroll_bars();
    show();
    viewport()->update();
}

void grid_window::change_view(const gem::grid_view &next)
{
    const QSize port = viewport()->size();
    const QPoint centre = scroll_position() + QPoint(port.width() / 2, port.height() / 2);
    const gem::grid_size cell = gem::cell_size(font_.info, view_);
    const gem::grid_size new_cell = gem::cell_size(font_.info, next);
    const std::int64_t lw = gem::line_width(view_);
    const std::int64_t new_lw = gem::line_width(next);
    const std::int64_t x = follow_axis(centre.x(), cell.width, lw, new_cell.width, new_lw);
    const std::int64_t y = follow_axis(centre.y(), cell.height, lw, new_cell.height, new_lw);

    view_ = next;
    layout_window();
    const QSize new_port = viewport()->size();
    // The bars clamp the values to what the new layout allows.
    horizontalScrollBar()->setValue(static_cast<int>(std::clamp<std::int64_t>(x - new_port.width() / 2, 0, MAX_LAYOUT)));
    verticalScrollBar()->setValue(static_cast<int>(std::clamp<std::int64_t>(y - new_port.height() / 2, 0, MAX_LAYOUT)));
}

void grid_window::resizeEvent(QResizeEvent *)
{
    update_scroll_bars();
}

void grid_window::scrollContentsBy(int dx, int dy)
{
    // Moves what is shown; only the uncovered strip is painted anew.
    viewport()->scroll(dx, dy);
}

bool grid_window::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QPoint at = help->pos() + scroll_position();
    const int code = cell_at(font_.info, view_, at.x(), at.y());
    if (code < 0) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // The tip stays while the pointer is in the cell.
    const gem::grid_size cell = gem::cell_size(font_.info, view_);
    const std::int64_t lw = gem::line_width(view_);
    const QPoint origin = scroll_position();
    const std::int64_t left = lw + (code % GRID) * (cell.width + lw) - origin.x();
    const std::int64_t top = lw + (code / GRID) * (cell.height + lw) - origin.y();
    const QRect port = viewport()->rect();
    const auto within = [](std::int64_t v, int lo, int hi) { return static_cast<int>(std::clamp<std::int64_t>(v, lo, hi)); };
    const QRect in_view(QPoint(within(left, 0, port.right()), within(top, 0, port.bottom())),
                        QPoint(within(left + cell.width - 1, 0, port.right()),
                               within(top + cell.height - 1, 0, port.bottom())));
    QToolTip::showText(help->globalPos(), cell_text(font_, code), viewport(), in_view);
    return true;
}

void grid_window::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QPoint origin = scroll_position();
    for (const QRect &r : event->region()) {
        QImage image(r.size(), QImage::Format_RGB888);
        gem::render_grid(font_, view_, {std::int64_t{r.x()} + origin.x(), std::int64_t{r.y()} + origin.y(), r.width(), r.height()},
                    image.bits(), static_cast<std::size_t>(image.bytesPerLine()));
        painter.drawImage(r.topLeft(), image);
    }
}

void grid_window::wheelEvent(QWheelEvent *event)
{
    // Touchpads report pixels; wheels report eighths of a degree, 120 to a
    // notch, which moves the view the system's number of lines (steps).
    QPoint move = event->pixelDelta();
    const bool pixels = !move.isNull();
    if (!pixels)
        move = event->angleDelta();
    if ((event->modifiers() & Qt::ShiftModifier) && move.x() == 0)
        move = QPoint(move.y(), 0);
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    if (!pixels) {
        const std::int64_t lines = QApplication::wheelScrollLines();
        move = QPoint(static_cast<int>(std::clamp<std::int64_t>(move.x() * lines * h->singleStep() / 120, -MAX_LAYOUT, MAX_LAYOUT)),
                      static_cast<int>(std::clamp<std::int64_t>(move.y() * lines * v->singleStep() / 120, -MAX_LAYOUT, MAX_LAYOUT)));
    }
    scroll_by(h, -std::int64_t{move.x()});
    scroll_by(v, -std::int64_t{move.y()});
    event->accept();
}

void grid_window::keyPressEvent(QKeyEvent *event)
{
    // Arrow keys and the paging keys act on the key itself; G, g, q and Esc
    // act on the typed character, so Q (or q with Caps Lock) does not close
    // the window.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const QString typed = event->text();
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    // Page Up and Page Down page vertically, with Shift sideways.
    QScrollBar *paged = shift ? h : v;
    const int key = event->key();
    if (key == Qt::Key_Up && plain) {
        // Checked with the grid on, the larger layout, so that G cannot take
        // the grid past the limit either; the limit stops the zoom long
        // before INT32_MAX.
        gem::grid_view next = view_;
        next.zoom = view_.zoom + 1;
        const gem::grid_size size = gem::layout_size(font_.info, {next.zoom, false});
        if (size.width <= MAX_LAYOUT && size.height <= MAX_LAYOUT)
            change_view(next);
    } else if (key == Qt::Key_Down && plain) {
        if (view_.zoom > 1) {
            gem::grid_view next = view_;
            --next.zoom;
            change_view(next);
        }
    } else if (key == Qt::Key_PageUp && plain) {
        paged->triggerAction(QAbstractSlider::SliderPageStepSub);
    } else if (key == Qt::Key_PageDown && plain) {
        paged->triggerAction(QAbstractSlider::SliderPageStepAdd);
    } else if (key == Qt::Key_Left && plain) {
        h->triggerAction(QAbstractSlider::SliderSingleStepSub);
    } else if (key == Qt::Key_Right && plain) {
        h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    } else if (key == Qt::Key_Home && plain) {
        // The first cell (code 0) or the last (code 255) into view.
        h->setValue(h->minimum());
        v->setValue(v->minimum());
    } else if (key == Qt::Key_End && plain) {
        h->setValue(h->maximum());
        v->setValue(v->maximum());
    } else if (plain && (typed == QLatin1String("g") || typed == QLatin1String("G"))) {
        gem::grid_view next = view_;
        next.grid_hidden = !next.grid_hidden;
        change_view(next);
    } else if (key == Qt::Key_Escape || (plain && typed == QLatin1String("q"))) {
        close();
    } else {
        QWidget::keyPressEvent(event);
    }
}

void grid_window::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    emit closed();
}

}  // namespace glyphvue
