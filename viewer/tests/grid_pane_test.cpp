#include "grid_pane.h"
#include "test_fonts.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gem;

namespace {

const gem::bar_sizes BARS{15, 12};

TEST(GridPane, StartZoomFollowsTheDisplayScale)
{
    const struct {
        double scale;
        int zoom;
    } cases[] = {{1.0, 3},  {1.25, 3},     {1.5, 4}, {1.75, 5}, {2.0, 6},      {128.0 / 96, 4},
                 {0.5, 1},  {0.25, 1},     {0, 1},   {-2, 1},   {std::nan(""), 1}};
    for (const auto &c : cases)
        EXPECT_EQ(gem::start_zoom(c.scale), c.zoom) << c.scale;
}

TEST(GridPane, KeyMap)
{
    const struct {
        key_press key;
        grid_action action;
    } cases[] = {
        {{grid_key::up}, grid_action::zoom_in},
        {{grid_key::down}, grid_action::zoom_out},
        {{grid_key::up, 0, false, true}, grid_action::none},  // Ctrl+Up
        {{grid_key::other, U'g'}, grid_action::toggle_grid},
        {{grid_key::other, U'G', true}, grid_action::toggle_grid},
        {{grid_key::other, U'g', false, true}, grid_action::none},
        {{grid_key::other, U'q'}, grid_action::close},
        {{grid_key::other, U'Q', true}, grid_action::none},
        {{grid_key::other, U'q', false, true}, grid_action::none},
        {{grid_key::escape}, grid_action::close},
        {{grid_key::escape, 0, false, true}, grid_action::close},
        {{grid_key::other, 27}, grid_action::close},  // Esc as a typed character
        {{grid_key::page_down}, grid_action::page_down},
        {{grid_key::page_down, 0, true}, grid_action::page_right},
        {{grid_key::page_up}, grid_action::page_up},
        {{grid_key::page_up, 0, true}, grid_action::page_left},
        {{grid_key::left}, grid_action::step_left},
        {{grid_key::right}, grid_action::step_right},
        {{grid_key::home}, grid_action::home},
        {{grid_key::end}, grid_action::end},
        {{grid_key::other, U't'}, grid_action::show_text},
        {{grid_key::other, U'T', true}, grid_action::show_text},
        {{grid_key::other, U't', false, true}, grid_action::none},
        {{grid_key::f1}, grid_action::none},  // effect keys act in the text view only
        {{grid_key::other, U'x'}, grid_action::none},
        {{grid_key::other, 0}, grid_action::none},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key.key) * 1000 + static_cast<int>(c.key.typed));
        EXPECT_EQ(gem::action_for(c.key), c.action);
    }
}

// A pane as a window would hold it: fitted to `largest` and resized to that.
void lay_out(grid_pane &pane, grid_size largest)
{
    pane.resize(pane.fit(largest).inner);
}

void press(grid_pane &pane, grid_size largest, grid_action action)
{
    if (pane.act(action) == grid_pane::outcome::new_view)
        lay_out(pane, largest);
}

// Zoom, grid and the client sizes of the window for an 8 x 16 font.
TEST(GridPane, ViewChangesAndSizes)
{
    const loaded_font f = pattern_font(0, 255, 8, 16);
    const struct {
        const char *keys;  // U Up, D Down, g G
        int zoom;
        bool hidden;
        grid_size inner;
    } cases[] = {
        {"", 3, false, {418, 802}},
        {"g", 3, true, {384, 768}},
        {"gg", 3, false, {418, 802}},
        {"DD", 1, false, {16 * 8 + 17, 16 * 16 + 17}},
        {"DDD", 1, false, {145, 273}},  // Down at zoom 1 changes nothing
        {"U", 4, false, {546, 1058}},
        {"UUD", 4, false, {546, 1058}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        grid_pane pane(f, 3, BARS);
        const grid_size roomy{4000, 4000};
        lay_out(pane, roomy);
        for (const char *k = c.keys; *k; ++k)
            press(pane, roomy, *k == 'U' ? grid_action::zoom_in : *k == 'D' ? grid_action::zoom_out : grid_action::toggle_grid);
        EXPECT_EQ(pane.view().zoom, c.zoom);
        EXPECT_EQ(pane.view().grid_hidden, c.hidden);
        EXPECT_EQ(pane.fit(roomy).inner.width, c.inner.width);
        EXPECT_EQ(pane.fit(roomy).inner.height, c.inner.height);
        EXPECT_EQ(pane.bars(), gem::scroll_bars{});
        EXPECT_EQ(pane.position(), grid_point{});
    }
}

// While the grid fits, the window is the layout and shows no bar; once it
// does not, it takes the largest size and the bars reach exactly the end of
// the layout. Both ways, by zooming in and out.
TEST(GridPane, FittingAndScrolling)
{
    const loaded_font f = pattern_font(0, 255, 8, 16);
    const grid_size most{1000, 900};
    const struct {
        int zoom;
        bool h, v;
        grid_size inner;
    } steps[] = {
        {3, false, false, {418, 802}},       // fits
        {4, false, true, {546 + 15, 900}},   // 546 x 1058: only the height scrolls
        {7, false, true, {930 + 15, 900}},   // 930 + the bar still fits across
        {8, true, true, most},               // 1058 x 2082
        {40, true, true, most},
        {7, false, true, {930 + 15, 900}},
        {3, false, false, {418, 802}},       // fits again
        {1, false, false, {145, 273}},
    };
    grid_pane pane(f, 3, BARS);
    lay_out(pane, most);
    for (const auto &s : steps) {
        while (pane.view().zoom < s.zoom)
            press(pane, most, grid_action::zoom_in);
        while (pane.view().zoom > s.zoom)
            press(pane, most, grid_action::zoom_out);
        SCOPED_TRACE(s.zoom);
        const gem::window_fit fit = pane.fit(most);
        EXPECT_EQ(fit.inner.width, s.inner.width);
        EXPECT_EQ(fit.inner.height, s.inner.height);
        EXPECT_EQ(pane.bars(), (gem::scroll_bars{s.h, s.v}));
        EXPECT_EQ(fit.bars, pane.bars());
        EXPECT_EQ(pane.port().width, s.inner.width - (s.v ? 15 : 0));
        EXPECT_EQ(pane.port().height, s.inner.height - (s.h ? 12 : 0));
        EXPECT_EQ(pane.port().width + pane.h_axis().max, pane.layout().width);
        EXPECT_EQ(pane.port().height + pane.v_axis().max, pane.layout().height);
    }
}

// A window the user made smaller than the layout: a bar shows when its
// direction does not fit, and may bring the other bar with it.
TEST(GridPane, ResizedByTheUser)
{
    const loaded_font f = pattern_font(0, 255, 8, 16);  // 418 x 802
    const struct {
        grid_size inner;
        bool h, v;
    } cases[] = {
        {{418, 802}, false, false},
        {{417, 802}, true, true},    // the horizontal bar takes the last rows
        {{433, 801}, false, true},   // 418 + 15 still fits across
        {{432, 801}, true, true},
        {{417, 814}, true, false},   // 802 + 12 rows fit below
        {{0, 0}, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.inner.width * 10000 + c.inner.height);
        grid_pane pane(f, 3, BARS);
        pane.resize(c.inner);
        EXPECT_EQ(pane.bars(), (gem::scroll_bars{c.h, c.v}));
        pane.act(grid_action::end);
        EXPECT_EQ(pane.position().x + pane.port().width, c.h ? 418 : pane.port().width);
        EXPECT_EQ(pane.position().y + pane.port().height, c.v ? 802 : pane.port().height);
    }
}

TEST(GridPane, ScrollKeysAndWheel)
{
    const loaded_font f = pattern_font(0, 255, 8, 16);  // 418 x 802 in a 200 x 150 window
    struct step {
        const char *keys;  // N/P Page Down/Up, n/p sideways, H Home, E End, L/R Left/Right,
                           // W/w wheel down/up, S Shift+wheel down, T tilt right
        grid_point (*where)(const grid_pane &p);
    };
    using P = const grid_pane &;
    const step cases[] = {
        {"N", [](P p) { return grid_point{0, p.v_axis().page}; }},
        {"NNNP", [](P p) { return grid_point{0, 2 * p.v_axis().page}; }},
        {"P", [](P) { return grid_point{}; }},
        {"n", [](P p) { return grid_point{p.h_axis().page, 0}; }},
        {"nnnnp", [](P p) { return grid_point{p.h_axis().max - p.h_axis().page, 0}; }},
        {"E", [](P p) { return grid_point{p.h_axis().max, p.v_axis().max}; }},
        {"NNNNNNNNNN", [](P p) { return grid_point{0, p.v_axis().max}; }},
        {"EH", [](P) { return grid_point{}; }},
        {"RRL", [](P p) { return grid_point{p.h_axis().step, 0}; }},
        {"L", [](P) { return grid_point{}; }},
        {"W", [](P p) { return grid_point{0, 3 * p.v_axis().step}; }},
        {"WWw", [](P p) { return grid_point{0, 3 * p.v_axis().step}; }},
        {"w", [](P) { return grid_point{}; }},
        {"S", [](P p) { return grid_point{3 * p.h_axis().step, 0}; }},
        {"T", [](P p) { return grid_point{3 * p.h_axis().step, 0}; }},
    };
    for (const step &c : cases) {
        SCOPED_TRACE(c.keys);
        grid_pane pane(f, 3, BARS);
        lay_out(pane, {200, 150});
        ASSERT_EQ(pane.bars(), (gem::scroll_bars{true, true}));
        ASSERT_EQ(pane.v_axis().page, 138);
        ASSERT_EQ(pane.v_axis().step, 13);
        for (const char *k = c.keys; *k; ++k) {
            switch (*k) {
            case 'N': pane.act(grid_action::page_down); break;
            case 'P': pane.act(grid_action::page_up); break;
            case 'n': pane.act(grid_action::page_right); break;
            case 'p': pane.act(grid_action::page_left); break;
            case 'H': pane.act(grid_action::home); break;
            case 'E': pane.act(grid_action::end); break;
            case 'L': pane.act(grid_action::step_left); break;
            case 'R': pane.act(grid_action::step_right); break;
            case 'W': pane.wheel(0, -120, 3); break;
            case 'w': pane.wheel(0, 120, 3); break;
            case 'S': pane.wheel(0, -120, 3, true); break;
            case 'T': pane.wheel(-120, 0, 3); break;
            }
        }
        EXPECT_EQ(pane.position(), c.where(pane)) << pane.position().x << ", " << pane.position().y;
        EXPECT_EQ(pane.view().zoom, 3);
    }
}

// The code at the centre of the view, or a little up and left of it.
int centre_code(const grid_pane &p, int up_left = 0)
{
    return p.code_at(p.port().width / 2 - up_left, p.port().height / 2 - up_left);
}

// Zooming and switching the grid keep the cell at the centre of the view at
// the centre, where the new layout leaves room to scroll it there.
TEST(GridPane, ViewChangesKeepTheCentreCell)
{
    const loaded_font f = pattern_font(0, 255, 8, 16);
    const grid_size most{500, 400};
    grid_pane pane(f, 3, BARS);
    lay_out(pane, most);
    press(pane, most, grid_action::zoom_in);
    press(pane, most, grid_action::zoom_in);
    pane.act(grid_action::page_down);
    pane.act(grid_action::page_right);
    const int code = centre_code(pane);
    ASSERT_GT(code, 16);  // away from the top-left corner
    for (const grid_action a : {grid_action::zoom_in, grid_action::zoom_in, grid_action::toggle_grid,
                                grid_action::zoom_out, grid_action::toggle_grid, grid_action::zoom_out}) {
        press(pane, most, a);
        EXPECT_EQ(centre_code(pane), code) << "zoom " << pane.view().zoom << " grid hidden " << pane.view().grid_hidden;
    }

    // From a grid that fits to one that scrolls: the bars between rows and
    // columns 7 and 8 stay at the centre, cell 7 x 16 + 7 beside them.
    const grid_size tall{450, 850};
    grid_pane fits(f, 3, BARS);
    lay_out(fits, tall);
    ASSERT_EQ(centre_code(fits), -1);
    ASSERT_EQ(centre_code(fits, 3), 7 * 16 + 7);
    press(fits, tall, grid_action::zoom_in);
    EXPECT_EQ(centre_code(fits), -1);
    EXPECT_EQ(centre_code(fits, 3), 7 * 16 + 7);
    EXPECT_NE(fits.position(), grid_point{});
}

// Scroll positions are 32-bit: zooming stops before the grid grows past
// them, and End still reaches the far end of the largest grid.
TEST(GridPane, ZoomStopsWhereScrollPositionsEnd)
{
    font_builder b = pattern_builder(0, 255, 8, 16);
    b.h[gem::hf::max_cell_width] = 65535;  // cells far wider than the glyphs
    const loaded_font f = load_fixture(b.bytes());
    const grid_size most{300, 200};
    grid_pane pane(f, 3, BARS);
    lay_out(pane, most);
    for (int i = 0; i < 3000; ++i)
        press(pane, most, grid_action::zoom_in);
    const int zoom = pane.view().zoom;
    EXPECT_LT(zoom, 3000);
    EXPECT_LE(layout_size(f.info, {zoom, false}).width, gem::MAX_LAYOUT);
    EXPECT_GT(layout_size(f.info, {zoom + 1, false}).width, gem::MAX_LAYOUT);
    for (const bool hidden : {false, true}) {
        if (pane.view().grid_hidden != hidden)
            press(pane, most, grid_action::toggle_grid);
        pane.act(grid_action::end);
        EXPECT_EQ(pane.position().x + pane.port().width, pane.layout().width);
        EXPECT_LE(pane.h_axis().max, gem::MAX_LAYOUT);
    }
}

TEST(GridPane, CellUnderThePointerAndItsTooltip)
{
    const loaded_font f = load_fixture(tooltip_builder().bytes());
    const struct {
        int code;
        const char *text;
    } cases[] = {
        {'A', "65  0x41  'A'  width 16"},
        {'B', "66  0x42  'B'  absent"},
        {'0', "48  0x30  '0'  width 0"},
        {'~', "126  0x7E  '~'  width 8"},
        {127, "127  0x7F  width 8"},
        {10, "10  0x0A  not in the font"},
        {0xA0, "160  0xA0  '\xC2\xA0'  not in the font"},
        {0xAD, "173  0xAD  not in the font"},
        {0xE9, "233  0xE9  '\xC3\xA9'  not in the font"},
    };
    grid_pane pane(f, 3, BARS);
    lay_out(pane, {300, 200});
    pane.act(grid_action::end);  // the cell under the pointer follows the scroll position
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(gem::cell_text(f, c.code), c.text);
        const grid_rect cell = pane.cell_in_view(c.code);
        EXPECT_EQ(pane.code_at(cell.x, cell.y), c.code);
        EXPECT_EQ(pane.code_at(cell.x + cell.width - 1, cell.y + cell.height - 1), c.code);
        EXPECT_NE(pane.code_at(cell.x + cell.width, cell.y), c.code);
        EXPECT_NE(pane.code_at(cell.x - 1, cell.y), c.code);
    }
    // Cell 0 is x 2..25 at zoom 3; bars and the area past the grid have none.
    const grid_view v = pane.view();
    const struct {
        std::int64_t x, y;
        int code;
    } points[] = {{0, 0, -1}, {2, 2, 0}, {25, 2, 0}, {26, 2, -1}, {27, 2, -1}, {28, 2, 1}, {2, 49, 0}, {2, 50, -1}, {2, 52, 16},
                  {415, 799, 255}, {416, 799, -1}, {418, 802, -1}, {-5, 10, -1}};
    for (const auto &p : points)
        EXPECT_EQ(gem::cell_at(f.info, v, p.x, p.y), p.code) << p.x << ", " << p.y;
}

// A character 32768 pixels or wider is stored with a negative 16-bit width;
// its tooltip still gives the width in pixels.
TEST(GridPane, TooltipWidthOfAVeryWideCharacter)
{
    loaded_font f;
    f.info.first_ade = 65;
    f.info.last_ade = 65;
    f.info.chars.resize(1);
    f.info.chars[0].width = static_cast<std::int16_t>(40000);
    f.info.chars[0].x_max = static_cast<std::int16_t>(39999);
    EXPECT_EQ(gem::cell_text(f, 65), "65  0x41  'A'  width 40000");
}

}  // namespace
