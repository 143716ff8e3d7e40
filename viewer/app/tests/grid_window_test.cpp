#include "grid_window.h"
#include "test_fonts.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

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

// A window that the window system cannot make large enough shows the top
// left of the same layout.
TEST(GridWindow, SmallerWindowShowsTheTopLeftOfTheLayout)
{
    const loaded_font f = pattern_font(32, 127, 8, 16);
    grid_window w(f, QSize(300, 200));
    w.layout_window();
    EXPECT_EQ(w.size(), QSize(300, 200));
    EXPECT_EQ(w.client_size().width, 418);
    EXPECT_EQ(w.client_size().height, 802);
    const picture shown = grab(w);
    const picture whole = render_all(f, w.view());
    int wrong = 0;
    for (std::int64_t y = 0; y < shown.height; ++y)
        for (std::int64_t x = 0; x < shown.width; ++x)
            wrong += shown.at(x, y) != whole.at(x, y);
    EXPECT_EQ(wrong, 0);
    w.close();
}

}  // namespace
