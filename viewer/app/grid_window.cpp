#include "grid_window.h"

#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace glyphvue {

grid_window::grid_window(const loaded_font &font, QSize max_client)
    : font_(font), max_client_(max_client)
{
    // Every pixel comes from the renderer: no background fill of Qt's own.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowTitle(QString::fromLatin1(font.info.name));
    setFocusPolicy(Qt::StrongFocus);
}

QSize grid_window::largest_client() const
{
    if (max_client_.isValid() && !max_client_.isEmpty())
        return max_client_.boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // A window is never made larger than the desktop it lives on.
    const QScreen *s = screen();
    return s ? s->virtualSize() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void grid_window::layout_window()
{
    const grid_size want = client_size();
    const QSize most = largest_client();
    const int w = static_cast<int>(std::clamp<std::int64_t>(want.width, 1, most.width()));
    const int h = static_cast<int>(std::clamp<std::int64_t>(want.height, 1, most.height()));
    resize(w, h);
    show();
    update();
}

void grid_window::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    for (const QRect &r : event->region()) {
        QImage image(r.size(), QImage::Format_RGB888);
        render_grid(font_, view_, {r.x(), r.y(), r.width(), r.height()}, image.bits(),
                    static_cast<std::size_t>(image.bytesPerLine()));
        painter.drawImage(r.topLeft(), image);
    }
}

void grid_window::keyPressEvent(QKeyEvent *event)
{
    // Arrow keys act on the key itself; G, g, q and Esc act on the typed
    // character, so Q (or q with Caps Lock) does not close the window.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString typed = event->text();
    if (event->key() == Qt::Key_Up && plain) {
        if (view_.zoom < std::numeric_limits<std::int32_t>::max()) {
            ++view_.zoom;
            layout_window();
        }
    } else if (event->key() == Qt::Key_Down && plain) {
        if (view_.zoom > 1) {
            --view_.zoom;
            layout_window();
        }
    } else if (plain && (typed == QLatin1String("g") || typed == QLatin1String("G"))) {
        view_.grid_hidden = !view_.grid_hidden;
        layout_window();
    } else if (event->key() == Qt::Key_Escape || (plain && typed == QLatin1String("q"))) {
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
