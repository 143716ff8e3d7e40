// The viewer's 16 x 16 character grid as pixels: its layout and a renderer
// that paints any rectangle of the client area into an RGB buffer straight
// from the glyph bitmap. The window, the PNG export and the tests all draw
// with it, so every picture of a font is the same pixels.
//
// Nothing here depends on the zoom for its memory: a rectangle costs what
// its area costs, whatever the zoom.
#pragma once

#include "gem_loader.h"

#include <cstddef>
#include <cstdint>

namespace gem {

// The view state of the grid.
struct grid_view {
    std::int32_t zoom = 3;      // screen pixels per font pixel, 1 or more
    bool grid_hidden = false;   // the red bars are switched off
};

// Width in pixels of a grid bar: 0 when the grid is hidden, 1 at zoom 1, else 2.
std::int32_t line_width(const grid_view &view);

// Size of the client area that shows the whole grid: 16 cells and 17 bars
// each way. 64-bit because a large cell at a large zoom overflows 32 bits.
struct grid_size {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// One grid cell's size (cellwidth x zoom, cellheight x zoom) and the layout.
grid_size cell_size(const FontInfo &info, const grid_view &view);
grid_size layout_size(const FontInfo &info, const grid_view &view);

// A rectangle of the client area, in pixels from its top-left corner.
struct grid_rect {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Colours of the grid, as RGB triples.
inline constexpr std::uint8_t WHITE[3] = {255, 255, 255};
inline constexpr std::uint8_t BLACK[3] = {0, 0, 0};
inline constexpr std::uint8_t RED[3] = {255, 0, 0};

// Byte order of a pixel in the buffer: Qt's images are red first, Windows'
// device-independent bitmaps blue first.
enum class pixel_order { rgb, bgr };

// Paints `rect` of the client area into `rgb`: rect.height rows of
// rect.width RGB888 pixels (BGR888 when `order` says so), each row starting
// `stride` bytes after the one before (stride >= 3 x rect.width). Pixel (0, 0) of the buffer is pixel
// (rect.x, rect.y) of the client area.
//
// The picture: a white background; while the grid is on, red bars one
// line_width thick at every cell boundary, the horizontal ones running across
// the whole client area and the vertical ones down all of it; code 16 x row +
// column in each cell: its glyph, from the first section of the font that
// holds it (font.further after the font itself), in black squares of zoom x
// zoom, or a red cross when the code lies outside the code range of every
// section. A glyph narrower than
// its cell leaves the rest white, a wider one is cut at the cell's edge;
// absent, zero-width and negative-width characters (32768 pixels or wider
// as a signed number) leave the cell white. Pixels outside the
// 16 x 16 grid are white except for the bars.
void render_grid(const loaded_font &font, const grid_view &view, const grid_rect &rect,
                 std::uint8_t *rgb, std::size_t stride, pixel_order order = pixel_order::rgb);

}  // namespace gem
