// The pixel tracer: its contours fill exactly the ink (nonzero winding 1 on
// ink, 0 elsewhere, so outer contours run clockwise and holes the other
// way), merge runs of pixels, and never visit a point twice.
#include "pixel_outline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>

using interchange::contour;
using interchange::glyph;
using interchange::outline_point;

namespace {

// A glyph from rows of '#' (ink) and '.', top row first.
glyph glyph_of(const std::vector<std::string> &rows, std::int32_t x_off = 0, std::int32_t y_off = 0)
{
    glyph g;
    g.x_off = x_off;
    g.y_off = y_off;
    g.clear(rows.empty() ? 0 : static_cast<std::uint32_t>(rows[0].size()), static_cast<std::uint32_t>(rows.size()));
    for (std::uint32_t y = 0; y < g.height; ++y)
        for (std::uint32_t x = 0; x < g.width; ++x)
            if (rows[y][x] == '#')
                g.set_pixel(x, y);
    return g;
}

// The winding number of the contours around the point (x + 1/2, y + 1/2),
// clockwise counted positive: the signed crossings of a ray to the right.
int winding_at(const std::vector<contour> &contours, std::int32_t x, std::int32_t y)
{
    int winding = 0;
    for (const contour &c : contours)
        for (std::size_t i = 0; i < c.size(); ++i) {
            const outline_point a = c[i], b = c[(i + 1) % c.size()];
            if (a.x != b.x || a.x <= x)
                continue;
            if (std::min(a.y, b.y) <= y && y < std::max(a.y, b.y))
                winding += b.y < a.y ? 1 : -1;
        }
    return winding;
}

// Every promise of trace_pixels, checked on `g`.
void expect_exact_outline(const glyph &g, const std::vector<contour> &contours)
{
    for (const contour &c : contours) {
        ASSERT_GE(c.size(), 4u);
        EXPECT_EQ(c.size() % 2, 0u);
        std::set<std::pair<std::int32_t, std::int32_t>> seen;
        for (std::size_t i = 0; i < c.size(); ++i) {
            const outline_point a = c[i], b = c[(i + 1) % c.size()], next = c[(i + 2) % c.size()];
            EXPECT_TRUE(seen.insert({a.x, a.y}).second) << "point " << a.x << "," << a.y << " visited twice";
            EXPECT_NE(a == b, true) << "zero-length edge";
            EXPECT_TRUE(a.x == b.x || a.y == b.y) << "edge not horizontal or vertical";
            // Corners only: the next edge turns.
            EXPECT_NE(a.x == b.x, b.x == next.x) << "straight point at " << b.x << "," << b.y;
        }
    }
    for (std::int32_t y = g.y_off - 1; y <= g.y_off + static_cast<std::int32_t>(g.height); ++y)
        for (std::int32_t x = g.x_off - 1; x <= g.x_off + static_cast<std::int32_t>(g.width); ++x) {
            const std::int64_t bx = x - g.x_off, by = std::int64_t{g.y_off} + g.height - 1 - y;
            const bool ink = bx >= 0 && by >= 0 && bx < g.width && by < g.height &&
                             g.pixel(static_cast<std::uint32_t>(bx), static_cast<std::uint32_t>(by));
            EXPECT_EQ(winding_at(contours, x, y), ink ? 1 : 0) << "pixel " << x << "," << y;
        }
}

}  // namespace

TEST(PixelOutline, ContoursTraceTheInkExactly)
{
    const struct {
        const char *what;
        std::vector<std::string> rows;
        std::vector<std::size_t> points;  // of each contour, sorted
    } cases[] = {
        {"nothing", {"...", "..."}, {}},
        {"a run of pixels is one rectangle", {"....", ".###", "...."}, {4}},
        {"a block is one rectangle", {"###", "###"}, {4}},
        {"an L", {"#..", "#..", "###"}, {6}},
        {"a ring has a hole", {"####", "#..#", "####"}, {4, 4}},
        {"an island in a hole in a ring", {"#####", "#...#", "#.#.#", "#...#", "#####"}, {4, 4, 4}},
        {"pixels meeting at a corner are apart", {"#.", ".#"}, {4, 4}},
        {"a diagonal stroke", {"...#", "..#.", ".#..", "#..."}, {4, 4, 4, 4}},
        {"a ring closed only at corners", {".###", "#..#", "#..#", ".##."}, {4, 4, 6}},
        {"a ring closed at a corner on one side", {"###.", "#..#", "#..#", "####"}, {4, 6}},
        {"a checkerboard", {"#.#.", ".#.#", "#.#.", ".#.#"}, {4, 4, 4, 4, 4, 4, 4, 4}},
        {"a hole touching the outside at a corner", {"##.", "#.#", ".##"}, {6, 6}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const glyph g = glyph_of(c.rows);
        const std::vector<contour> contours = *interchange::trace_pixels(g, SIZE_MAX);
        std::vector<std::size_t> points;
        for (const contour &k : contours)
            points.push_back(k.size());
        std::sort(points.begin(), points.end());
        EXPECT_EQ(points, c.points);
        expect_exact_outline(g, contours);
    }
}

TEST(PixelOutline, OnePixelIsAClockwiseSquareAtTheGlyphsOffset)
{
    // Bottom row 3 below the baseline, left column 2 right of the origin.
    const std::vector<contour> contours = *interchange::trace_pixels(glyph_of({"#", "."}, 2, -4), 4);
    ASSERT_EQ(contours.size(), 1u);
    contour c = contours[0];
    std::rotate(c.begin(), std::min_element(c.begin(), c.end(), [](auto a, auto b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); }), c.end());
    EXPECT_EQ(c, (contour{{2, -3}, {2, -2}, {3, -2}, {3, -3}}));  // up, right, down, left: clockwise with y up
}

TEST(PixelOutline, StopsAtTheLimitOfPoints)
{
    // A checkerboard of 8 pixels: 8 squares of 4 points.
    const glyph g = glyph_of({"#.#.", ".#.#", "#.#.", ".#.#"});
    EXPECT_TRUE(interchange::trace_pixels(g, 32).has_value());
    EXPECT_FALSE(interchange::trace_pixels(g, 31).has_value());
}

TEST(PixelOutline, RandomBitmapsGiveExactOutlines)
{
    std::mt19937 random(12345);
    for (int i = 0; i < 300; ++i) {
        const std::uint32_t w = 1 + random() % 9, h = 1 + random() % 9;
        const unsigned density = 2 + random() % 6;  // in tenths
        std::vector<std::string> rows(h, std::string(w, '.'));
        for (std::string &row : rows)
            for (char &p : row)
                p = random() % 10 < density ? '#' : '.';
        SCOPED_TRACE(::testing::PrintToString(rows));
        const glyph g = glyph_of(rows, static_cast<std::int32_t>(random() % 5) - 2, static_cast<std::int32_t>(random() % 5) - 3);
        expect_exact_outline(g, *interchange::trace_pixels(g, SIZE_MAX));
        if (HasFailure())
            return;
    }
}
