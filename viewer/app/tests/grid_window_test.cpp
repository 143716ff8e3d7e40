#include "grid_window.h"
#include "test_fonts.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QScreen>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <climits>

using namespace gem;
using glyphvue::grid_window;

namespace {

// Room for every layout the tests make.
const QSize ROOMY(4000, 4000);

// The window's pixels as the renderer's letters.
picture grab(grid_window &w)
{
    const QImage image = w.grab().toImage().convertToFormat(QImage::Format_RGB888);
    picture p{image.width(), image.height(), {}};
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        p.rgb.insert(p.rgb.end(), line, line + image.width() * 3);
    }
    return p;
}

TEST(GridWindow, ClientAreaIsTheLayoutAndTitleTheFontName)
{
    font_builder b = pattern_builder(0, 255, 8, 16);
    b.set_name("Eight by sixteen");
    const loaded_font f = load_fixture(b.bytes());
    grid_window w(f, ROOMY);
    w.layout_window();
    EXPECT_EQ(w.windowTitle(), QString("Eight by sixteen"));
    EXPECT_EQ(w.size(), QSize(418, 802));                       // zoom 3, grid on
    QTest::keyClick(&w, Qt::Key_G);
    EXPECT_EQ(w.size(), QSize(384, 768));                       // grid hidden
    QTest::keyClick(&w, Qt::Key_G);
    QTest::keyClick(&w, Qt::Key_Down);
    QTest::keyClick(&w, Qt::Key_Down);
    EXPECT_EQ(w.size(), QSize(16 * 8 + 17, 16 * 16 + 17));     // zoom 1: bars 1 wide
    w.close();
}

TEST(GridWindow, Keys)
{
    struct step {
        const char *keys;  // typed characters; U and D stand for Up and Down, E for Esc
        int zoom;
        bool hidden;
        bool visible;
    };
    const step cases[] = {
        {"U", 4, false, true},   {"UUD", 4, false, true}, {"DD", 1, false, true},
        {"DDD", 1, false, true},  // Down at zoom 1 changes nothing
        {"g", 3, true, true},     {"G", 3, true, true},     {"gG", 3, false, true},
        {"E", 3, false, false},   {"q", 3, false, false},   {"Q", 3, false, true},
        {"x", 3, false, true},
    };
    const loaded_font f = pattern_font(0, 255, 4, 4);
    for (const step &c : cases) {
        SCOPED_TRACE(c.keys);
        grid_window w(f, ROOMY);
        w.layout_window();
        for (const char *k = c.keys; *k; ++k) {
            if (*k == 'U')
                QTest::keyClick(&w, Qt::Key_Up);
            else if (*k == 'D')
                QTest::keyClick(&w, Qt::Key_Down);
            else if (*k == 'E')
                QTest::keyClick(&w, Qt::Key_Escape);
            else
                QTest::keyClicks(&w, QString(QChar(*k)));
        }
        EXPECT_EQ(w.view().zoom, c.zoom);
        EXPECT_EQ(w.view().grid_hidden, c.hidden);
        EXPECT_EQ(w.isVisible(), c.visible);
        const grid_size size = w.client_size();
        if (c.visible) {
            EXPECT_EQ(w.size(), QSize(static_cast<int>(size.width), static_cast<int>(size.height)));
        }
        w.close();
    }
}

// The window shows the font's glyph bits, pixel for pixel.
TEST(GridWindow, GrabbedWindowShowsTheGlyphBits)
{
    const loaded_font f = pattern_font(0, 255, 5, 7);
    grid_window w(f, ROOMY);
    w.layout_window();
    QTest::keyClick(&w, Qt::Key_Down);
    QTest::keyClick(&w, Qt::Key_Down);
    for (const int zoom : {1, 3}) {
        ASSERT_EQ(w.view().zoom, zoom);
        const picture p = grab(w);
        ASSERT_EQ(p.width, layout_size(f.info, w.view()).width);
        int wrong = 0;
        for (std::int64_t y = 0; y < p.height; ++y)
            for (std::int64_t x = 0; x < p.width; ++x)
                wrong += p.at(x, y) != expected_pattern_pixel(f.info, w.view(), x, y);
        EXPECT_EQ(wrong, 0) << "zoom " << zoom;
        QTest::keyClick(&w, Qt::Key_Up);
        QTest::keyClick(&w, Qt::Key_Up);
    }
    w.close();
}

// On a display scaled to 150 % (the test runs again with QT_SCALE_FACTOR=1.5)
// the window starts at zoom 4 and paints in device pixels: every font pixel
// is 4 x 4 of them, and the window's pixels are the renderer's.
TEST(GridWindowScaled, DevicePixelsAreTheRenderers)
{
    const loaded_font f = pattern_font(32, 127, 5, 7);
    grid_window w(f, ROOMY);
    if (w.devicePixelRatioF() != 1.5)
        GTEST_SKIP() << "runs at a display scale of 1.5";
    w.layout_window();
    for (const int zoom : {4, 5}) {
        ASSERT_EQ(w.view().zoom, zoom);
        const picture p = grab(w);
        const grid_size layout = layout_size(f.info, w.view());
        // The window's logical size, rounded up, may add a device pixel.
        EXPECT_GE(p.width, layout.width);
        EXPECT_LE(p.width, layout.width + 1);
        EXPECT_GE(p.height, layout.height);
        EXPECT_LE(p.height, layout.height + 1);
        const picture want = render_rect(f, w.view(), {0, 0, static_cast<std::int32_t>(p.width), static_cast<std::int32_t>(p.height)});
        int wrong = 0;
        for (std::int64_t y = 0; y < p.height; ++y)
            for (std::int64_t x = 0; x < p.width; ++x)
                wrong += p.at(x, y) != want.at(x, y);
        EXPECT_EQ(wrong, 0) << "zoom " << zoom;
        QTest::keyClick(&w, Qt::Key_Up);
    }
    w.close();
}

TEST(GridWindow, CrossesForCodesOutsideTheFont)
{
    const loaded_font f = pattern_font(32, 127, 6, 6);
    grid_window w(f, ROOMY);
    w.layout_window();
    const picture p = grab(w);
    const grid_view v = w.view();
    for (int r = 0; r < 16; ++r) {
        const std::int64_t y = 2 + r * (18 + 2);
        // The cell's centre pixel lies on both diagonals of a cross.
        EXPECT_EQ(p.at(2 + 9, y + 9) == 'R', r < 2 || r > 7) << "row " << r;
    }
    EXPECT_EQ(v.zoom, 3);
    w.close();
}

// What the user sees of a scrolled view: the pixels of the window's
// backing store, including what earlier scrolls moved rather than painted.
picture on_screen(grid_window &w)
{
    QApplication::processEvents();
    const QPixmap shot = w.screen()->grabWindow(w.winId());
    QImage image = shot.toImage().convertToFormat(QImage::Format_RGB888);
    image = image.copy(QRect(w.viewport()->mapTo(&w, QPoint(0, 0)), w.viewport()->size()));
    picture p{image.width(), image.height(), {}};
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        p.rgb.insert(p.rgb.end(), line, line + image.width() * 3);
    }
    return p;
}

int differences(const picture &a, const picture &b)
{
    if (a.width != b.width || a.height != b.height)
        return -1;
    int wrong = 0;
    for (std::int64_t y = 0; y < a.height; ++y)
        for (std::int64_t x = 0; x < a.width; ++x)
            wrong += a.at(x, y) != b.at(x, y);
    return wrong;
}

// The part of the layout the view should show at its scroll position.
picture expected_view(const grid_window &w, const loaded_font &f)
{
    const QPoint at = w.scroll_position();
    return render_rect(f, w.view(), {at.x(), at.y(), w.viewport()->width(), w.viewport()->height()});
}

void wheel(grid_window &w, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF centre = QRectF(w.viewport()->rect()).center();
    QWheelEvent event(centre, w.viewport()->mapToGlobal(centre), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.viewport(), &event);
}

// The code of the cell at the centre of the view, or a little up and left
// of it.
int centre_code(const grid_window &w, const loaded_font &f, int up_left = 0)
{
    const QPoint c = w.scroll_position() + QPoint(w.viewport()->width() / 2, w.viewport()->height() / 2) -
                     QPoint(up_left, up_left);
    return gem::cell_at(f.info, w.view(), c.x(), c.y());
}

// While the grid fits, the client area is the layout and no scroll bar
// shows; once it does not, the window takes the largest size and the bars
// reach exactly the end of the layout. Both ways, by zooming in and out.
TEST(GridWindow, LayoutSwitchesBetweenFittingAndScrolling)
{
    const loaded_font f = pattern_font(0, 255, 8, 16);
    const QSize most(1000, 900);
    grid_window w(f, most);
    w.layout_window();
    const int bar_w = w.verticalScrollBar()->sizeHint().width();
    const int bar_h = w.horizontalScrollBar()->sizeHint().height();
    ASSERT_GT(bar_w, 0);
    ASSERT_GT(bar_h, 0);
    struct step {
        int zoom;
        bool scroll_h, scroll_v;
        QSize window;
    };
    const step steps[] = {
        {3, false, false, QSize(418, 802)},         // fits
        {4, false, true, QSize(546 + bar_w, 900)},  // 546 x 1058: only the height scrolls
        {7, false, true, QSize(930 + bar_w, 900)},  // 930 + the bar still fits across
        {8, true, true, most},                      // 1058 x 2082
        {40, true, true, most},
        {7, false, true, QSize(930 + bar_w, 900)},
        {3, false, false, QSize(418, 802)},         // fits again
        {1, false, false, QSize(145, 273)},
    };
    for (const step &s : steps) {
        while (w.view().zoom < s.zoom)
            QTest::keyClick(&w, Qt::Key_Up);
        while (w.view().zoom > s.zoom)
            QTest::keyClick(&w, Qt::Key_Down);
        SCOPED_TRACE(s.zoom);
        EXPECT_EQ(w.size(), s.window);
        EXPECT_EQ(w.horizontalScrollBar()->isVisible(), s.scroll_h);
        EXPECT_EQ(w.verticalScrollBar()->isVisible(), s.scroll_v);
        EXPECT_EQ(w.viewport()->width() + w.horizontalScrollBar()->maximum(), w.client_size().width);
        EXPECT_EQ(w.viewport()->height() + w.verticalScrollBar()->maximum(), w.client_size().height);
        EXPECT_EQ(w.viewport()->size(), s.window - QSize(s.scroll_v ? bar_w : 0, s.scroll_h ? bar_h : 0));
    }
    w.close();
}

TEST(GridWindow, ScrollKeysAndWheel)
{
    struct step {
        const char *keys;  // N/P Page Down/Up, n/p with Shift, H Home, E End, L/R Left/Right,
                           // W/w wheel down/up, S Shift+wheel down, U Up, Q typed Q
        bool (*where)(const grid_window &w, QPoint at);
    };
    using W = const grid_window &;
    const int lines = QApplication::wheelScrollLines();
    const step cases[] = {
        {"N", [](W w, QPoint at) { return at == QPoint(0, w.verticalScrollBar()->pageStep()); }},
        {"NNNP", [](W w, QPoint at) { return at == QPoint(0, 2 * w.verticalScrollBar()->pageStep()); }},
        {"P", [](W, QPoint at) { return at == QPoint(0, 0); }},
        {"n", [](W w, QPoint at) { return at == QPoint(w.horizontalScrollBar()->pageStep(), 0); }},
        {"E", [](W w, QPoint at) {
             return at == QPoint(w.horizontalScrollBar()->maximum(), w.verticalScrollBar()->maximum());
         }},
        {"NNNNNNNNNN", [](W w, QPoint at) { return at == QPoint(0, w.verticalScrollBar()->maximum()); }},
        {"EH", [](W, QPoint at) { return at == QPoint(0, 0); }},
        {"RRL", [](W w, QPoint at) { return at == QPoint(w.horizontalScrollBar()->singleStep(), 0); }},
        {"L", [](W, QPoint at) { return at == QPoint(0, 0); }},
        {"W", [](W w, QPoint at) { return at == QPoint(0, 3 * w.verticalScrollBar()->singleStep()); }},
        {"WWw", [](W w, QPoint at) { return at == QPoint(0, 3 * w.verticalScrollBar()->singleStep()); }},
        {"S", [](W w, QPoint at) { return at == QPoint(3 * w.horizontalScrollBar()->singleStep(), 0); }},
        {"Q", [](W, QPoint at) { return at == QPoint(0, 0); }},
    };
    ASSERT_EQ(lines, 3);  // the wheel cases count three steps to a notch
    const loaded_font f = pattern_font(0, 255, 8, 16);
    for (const step &c : cases) {
        SCOPED_TRACE(c.keys);
        grid_window w(f, QSize(200, 150));  // 418 x 802 to scroll through
        w.layout_window();
        for (const char *k = c.keys; *k; ++k) {
            switch (*k) {
            case 'N': QTest::keyClick(&w, Qt::Key_PageDown); break;
            case 'P': QTest::keyClick(&w, Qt::Key_PageUp); break;
            case 'n': QTest::keyClick(&w, Qt::Key_PageDown, Qt::ShiftModifier); break;
            case 'H': QTest::keyClick(&w, Qt::Key_Home); break;
            case 'E': QTest::keyClick(&w, Qt::Key_End); break;
            case 'L': QTest::keyClick(&w, Qt::Key_Left); break;
            case 'R': QTest::keyClick(&w, Qt::Key_Right); break;
            case 'W': wheel(w, QPoint(0, -120)); break;
            case 'w': wheel(w, QPoint(0, 120)); break;
            case 'S': wheel(w, QPoint(0, -120), Qt::ShiftModifier); break;
            case 'Q': QTest::keyClicks(&w, "Q"); break;
            }
        }
        EXPECT_TRUE(c.where(w, w.scroll_position())) << w.scroll_position().x() << ", " << w.scroll_position().y();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.view().zoom, 3);
        EXPECT_EQ(differences(on_screen(w), expected_view(w, f)), 0);
        w.close();
    }
}

// Scrolled by steps in both directions, the view shows exactly the
// renderer's pixels for the same rectangle of the layout, also where the
// window moved pixels instead of painting them.
TEST(GridWindow, ScrolledViewShowsTheRenderersPixels)
{
    const loaded_font f = pattern_font(32, 127, 8, 16);
    grid_window w(f, QSize(300, 200));
    w.layout_window();
    EXPECT_EQ(w.size(), QSize(300, 200));
    EXPECT_EQ(differences(on_screen(w), expected_view(w, f)), 0);
    for (int i = 0; i < 4; ++i) {
        wheel(w, QPoint(-40, -80));
        QTest::keyClick(&w, Qt::Key_Right);
        EXPECT_EQ(differences(on_screen(w), expected_view(w, f)), 0) << "step " << i;
    }
    QTest::keyClick(&w, Qt::Key_End);
    const picture shown = on_screen(w);
    EXPECT_EQ(differences(shown, expected_view(w, f)), 0);
    // The bottom right of the layout is the last bar, on a crossed cell.
    EXPECT_EQ(shown.at(shown.width - 1, shown.height - 1), 'R');
    EXPECT_NE(w.scroll_position(), QPoint(0, 0));
    w.close();
}

// Scroll positions are ints: zooming stops before the grid grows past them,
// and the far end of the largest grid is still shown right.
TEST(GridWindow, ZoomStopsWhereScrollPositionsEnd)
{
    font_builder b = pattern_builder(0, 255, 8, 16);
    b.h[gem::hf::max_cell_width] = 65535;  // cells far wider than the glyphs
    const loaded_font f = load_fixture(b.bytes());
    grid_window w(f, QSize(300, 200));
    w.layout_window();
    for (int i = 0; i < 3000; ++i)
        QTest::keyClick(&w, Qt::Key_Up);
    const int zoom = w.view().zoom;
    EXPECT_LT(zoom, 3000);
    EXPECT_LE(layout_size(f.info, {zoom, false}).width, INT_MAX);
    EXPECT_GT(layout_size(f.info, {zoom + 1, false}).width, INT_MAX);
    QTest::keyClick(&w, Qt::Key_End);
    EXPECT_EQ(w.scroll_position().x() + w.viewport()->width(), w.client_size().width);
    EXPECT_EQ(differences(on_screen(w), expected_view(w, f)), 0);
    QTest::keyClick(&w, Qt::Key_G);
    QTest::keyClick(&w, Qt::Key_End);
    EXPECT_EQ(w.scroll_position().x() + w.viewport()->width(), w.client_size().width);
    EXPECT_EQ(differences(on_screen(w), expected_view(w, f)), 0);
    wheel(w, QPoint(-120, -120));
    EXPECT_EQ(differences(on_screen(w), expected_view(w, f)), 0);
    w.close();
}

// Zooming and switching the grid keep the cell at the centre of the view at
// the centre, where the new layout leaves room to scroll it there.
TEST(GridWindow, ViewChangesKeepTheCentreCell)
{
    const loaded_font f = pattern_font(0, 255, 8, 16);
    grid_window w(f, QSize(500, 400));
    w.layout_window();
    QTest::keyClick(&w, Qt::Key_Up);
    QTest::keyClick(&w, Qt::Key_Up);
    QTest::keyClick(&w, Qt::Key_PageDown);
    QTest::keyClick(&w, Qt::Key_PageDown, Qt::ShiftModifier);
    const int code = centre_code(w, f);
    ASSERT_GT(code, 16);  // away from the top-left corner
    for (const auto key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_G, Qt::Key_Down, Qt::Key_G, Qt::Key_Down}) {
        QTest::keyClick(&w, key);
        EXPECT_EQ(centre_code(w, f), code) << "zoom " << w.view().zoom << " grid hidden " << w.view().grid_hidden;
    }
    w.close();

    // From a grid that fits to one that scrolls: the bars between rows and
    // columns 7 and 8 stay at the centre, cell 7 x 16 + 7 beside them.
    grid_window fits(f, QSize(450, 850));
    fits.layout_window();
    ASSERT_EQ(centre_code(fits, f), -1);
    ASSERT_EQ(centre_code(fits, f, 3), 7 * 16 + 7);
    QTest::keyClick(&fits, Qt::Key_Up);
    EXPECT_EQ(centre_code(fits, f), -1);
    EXPECT_EQ(centre_code(fits, f, 3), 7 * 16 + 7);
    EXPECT_NE(fits.scroll_position(), QPoint(0, 0));
    fits.close();
}

TEST(GridWindow, TooltipTellsTheCode)
{
    const loaded_font f = load_fixture(tooltip_builder().bytes());
    struct cell_case {
        int code;
        const char *text;
    };
    const cell_case cases[] = {
        {'A', "65  0x41  'A'  width 16"},
        {'B', "66  0x42  'B'  absent"},
        {'0', "48  0x30  '0'  width 0"},
        {'~', "126  0x7E  '~'  width 8"},
        {127, "127  0x7F  width 8"},
        {10, "10  0x0A  not in the font"},
        {0xE9, "233  0xE9  '\xC3\xA9'  not in the font"},
    };
    grid_window w(f, QSize(300, 200));
    w.layout_window();
    QTest::keyClick(&w, Qt::Key_End);  // the tooltip must follow the scroll position
    for (const cell_case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(QString::fromStdString(gem::cell_text(f, c.code)), QString::fromUtf8(c.text));
        // Scroll the cell into view and hover over its centre.
        const grid_size cell = cell_size(f.info, w.view());
        const std::int64_t lw = line_width(w.view());
        const QPoint centre(static_cast<int>(lw + (c.code % 16) * (cell.width + lw) + cell.width / 2),
                            static_cast<int>(lw + (c.code / 16) * (cell.height + lw) + cell.height / 2));
        w.horizontalScrollBar()->setValue(centre.x() - w.viewport()->width() / 3);
        w.verticalScrollBar()->setValue(centre.y() - w.viewport()->height() / 3);
        const QPoint in_view = centre - w.scroll_position();
        ASSERT_TRUE(w.viewport()->rect().contains(in_view));
        QHelpEvent help(QEvent::ToolTip, in_view, w.viewport()->mapToGlobal(in_view));
        QApplication::sendEvent(w.viewport(), &help);
        EXPECT_EQ(QToolTip::text(), QString::fromUtf8(c.text));
        QToolTip::hideText();
    }
    // On a bar (or past the grid) there is no cell and no tooltip.
    EXPECT_EQ(gem::cell_at(f.info, w.view(), 0, 0), -1);
    EXPECT_EQ(gem::cell_at(f.info, w.view(), 2, 2), 0);
    EXPECT_EQ(gem::cell_at(f.info, w.view(), 25, 2), 0);  // cell 0 is x 2..25
    EXPECT_EQ(gem::cell_at(f.info, w.view(), 26, 2), -1);
    EXPECT_EQ(gem::cell_at(f.info, w.view(), 418, 802), -1);
    w.horizontalScrollBar()->setValue(0);
    w.verticalScrollBar()->setValue(0);
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
    QHelpEvent help(QEvent::ToolTip, QPoint(26, 60), w.viewport()->mapToGlobal(QPoint(26, 60)));
    QApplication::sendEvent(w.viewport(), &help);
    EXPECT_FALSE(QToolTip::isVisible());
    w.close();
}

}  // namespace

namespace {

void expect_client(const grid_window &w, grid_size want)
{
    EXPECT_EQ(w.size(), QSize(static_cast<int>(want.width), static_cast<int>(want.height)));
}

// The text view: T shows it, typing and Backspace edit the sample, F-keys
// switch effects, Esc goes back; and what it paints is, pixel for pixel,
// what tessor-cli render --text writes at the same zoom.
TEST(GridWindow, TextViewIsTypedInAndPaintsWhatTheCliRenders)
{
    const std::vector<std::uint8_t> bytes = effects_builder().bytes();
    const loaded_font f = load_fixture(bytes);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString font_path = dir.filePath("font.fnt");
    write_file(font_path.toStdString(), bytes);

    grid_window w(f, ROOMY);
    w.layout_window();
    QTest::keyClick(&w, Qt::Key_T);
    ASSERT_TRUE(w.pane().text_shown());
    const std::u32string pangram = w.pane().text()->sample();
    QTest::keyClicks(&w, "qg");  // grid keys are letters here
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.pane().text()->sample(), pangram + U"qg");
    QTest::keyClick(&w, Qt::Key_Backspace);
    QTest::keyClick(&w, Qt::Key_F1);
    QTest::keyClick(&w, Qt::Key_F3);
    QTest::keyClick(&w, Qt::Key_F4);
    QTest::keyClick(&w, Qt::Key_Up);
    EXPECT_EQ(w.pane().text()->sample(), pangram + U"q");
    EXPECT_EQ(w.pane().text()->effects(), EFFECT_BOLD | EFFECT_ITALIC | EFFECT_UNDERLINE);
    EXPECT_EQ(w.view().zoom, 4);
    expect_client(w, text_size(w.pane().text()->layout(), 4));

    QProcess cli;
    cli.start(TESSOR_CLI_EXE, {"render", font_path, dir.filePath("text.png"), "--text",
                               QString::fromStdU32String(w.pane().text()->sample()), "--effects",
                               "bold,italic,underline", "--zoom", "4"});
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const QImage png = QImage(dir.filePath("text.png")).convertToFormat(QImage::Format_RGB888);
    ASSERT_FALSE(png.isNull());
    const picture p = grab(w);
    ASSERT_GE(p.width, png.width());
    ASSERT_GE(p.height, png.height());
    int wrong = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const bool in_png = x < png.width() && y < png.height();
            const char want = in_png ? (qRed(png.pixel(x, y)) == 0 ? 'K' : 'W') : 'W';
            wrong += p.at(x, y) != want;
        }
    EXPECT_EQ(wrong, 0);

    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.pane().text_shown());
    expect_client(w, layout_size(f.info, {4, false}));
    w.close();
}

}  // namespace
