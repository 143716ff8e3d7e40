#include "grid_render.h"

#include "font_sections.h"

#include <algorithm>
#include <cstring>

namespace gem {

namespace {

constexpr int GRID = 16;  // cells per row and per column; code = 16 x row + column

// The part of the client area that render_grid was asked for, with the
// buffer it writes to.
struct target {
    std::int64_t x0, y0, x1, y1;  // right and bottom edges excluded
    std::uint8_t *rgb;
    std::size_t stride;
    const std::uint8_t *red;  // red in the buffer's byte order

    std::uint8_t *at(std::int64_t x, std::int64_t y) const
    {
        return rgb + static_cast<std::size_t>(y - y0) * stride + static_cast<std::size_t>(x - x0) * 3;
    }
    void put(std::int64_t x, std::int64_t y, const std::uint8_t *colour) const
    {
        if (x >= x0 && x < x1 && y >= y0 && y < y1)
            std::memcpy(at(x, y), colour, 3);
    }
    // Columns [xa, xb) of row y, already clipped by the caller.
    void fill_span(std::int64_t xa, std::int64_t xb, std::int64_t y, const std::uint8_t *colour) const
    {
        std::uint8_t *p = at(xa, y);
        const std::size_t n = static_cast<std::size_t>(xb - xa);
        // White and black are one byte value throughout.
        if (colour[0] == colour[1] && colour[1] == colour[2]) {
            std::memset(p, colour[0], n * 3);
            return;
        }
        for (std::size_t i = 0; i < n; ++i, p += 3)
            std::memcpy(p, colour, 3);
    }
};

// A 1-pixel line from (xa, ya) to (xb, yb) without its end point, xb >= xa.
// Along the longer axis every pixel is drawn; the other coordinate is the
// nearest pixel to the exact line, a tie going towards the start point.
// Only the pixels inside the target are visited, so the cost follows the
// target's size and not the line's length.
void draw_line(const target &t, std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb)
{
    const std::int64_t adx = xb - xa;
    const std::int64_t ady = yb >= ya ? yb - ya : ya - yb;
    const std::int64_t sy = yb >= ya ? 1 : -1;
    // Nearest step on the minor axis after i steps on the major one.
    auto minor = [](std::int64_t i, std::int64_t minor_len, std::int64_t major_len) {
        const __int128 num = static_cast<__int128>(2) * i * minor_len + major_len - 1;
        return static_cast<std::int64_t>(num / (2 * static_cast<__int128>(major_len)));
    };
    if (adx >= ady) {
        if (adx == 0)
            return;
        const std::int64_t first = std::max<std::int64_t>(0, t.x0 - xa);
        const std::int64_t last = std::min<std::int64_t>(adx, t.x1 - xa);
        for (std::int64_t i = first; i < last; ++i)
            t.put(xa + i, ya + sy * minor(i, ady, adx), t.red);
    } else {
        // Steps j for which the row ya + sy * j lies inside the target.
        std::int64_t first = sy > 0 ? t.y0 - ya : ya - t.y1 + 1;
        std::int64_t last = sy > 0 ? t.y1 - ya : ya - t.y0 + 1;
        first = std::max<std::int64_t>(first, 0);
        last = std::min<std::int64_t>(last, ady);
        for (std::int64_t j = first; j < last; ++j)
            t.put(xa + minor(j, adx, ady), ya + sy * j, t.red);
    }
}

// Copies the picture of character `index` into the cell at (x, y): squares
// of zoom x zoom, black for ink and white elsewhere, over at most the cell.
// A character's picture is zoom x width wide (one pixel for width 0) and
// zoom x cellheight high, so a narrow one leaves the rest of its cell as it
// was (white). The width is the CharBox's signed 16-bit number: a character
// 32768 pixels or wider reads as negative and draws nothing.
void draw_glyph(const target &t, const loaded_font &font, std::int32_t zoom, std::int32_t index,
                std::int64_t x, std::int64_t y, std::int64_t cw, std::int64_t ch)
{
    const FontInfo &info = font.info;
    if (static_cast<std::size_t>(index) >= info.chars.size() || static_cast<std::size_t>(index) >= font.offsets.size())
        return;
    const std::int64_t w = info.chars[static_cast<std::size_t>(index)].width;
    if (w < 0)
        return;
    const std::int64_t picture_w = w == 0 ? 1 : zoom * w;
    const std::int64_t picture_h = info.cellheight == 0 ? 1 : static_cast<std::int64_t>(zoom) * info.cellheight;
    const std::int64_t xa = std::max(x, t.x0);
    const std::int64_t xb = std::min(x + std::min(cw, picture_w), t.x1);
    const std::int64_t ya = std::max(y, t.y0);
    const std::int64_t yb = std::min(y + std::min(ch, picture_h), t.y1);
    if (xa >= xb || ya >= yb)
        return;

    const std::uint32_t start = font.offsets[static_cast<std::size_t>(index)];
    const std::size_t stride = font.glyph_stride > 0 ? static_cast<std::size_t>(font.glyph_stride) : 0;
    // The image may end before the cell does (a truncated form): the rows
    // past its end are blank.
    const std::size_t rows = stride ? font.glyph_bitmap.size() / stride : 0;
    const std::uint64_t columns = stride * 8;

    // Rows of one font row are alike: paint the first, copy it to the others.
    for (std::int64_t row = (ya - y) / zoom; y + row * zoom < yb; ++row) {
        const std::int64_t ra = std::max(y + row * zoom, ya);
        const std::int64_t rb = std::min(y + (row + 1) * zoom, yb);
        const std::uint8_t *bits =
            static_cast<std::size_t>(row) < rows ? font.glyph_bitmap.data() + static_cast<std::size_t>(row) * stride : nullptr;
        for (std::int64_t k = (xa - x) / zoom; x + k * zoom < xb; ++k) {
            const std::uint64_t column = start + static_cast<std::uint64_t>(k);
            const bool ink = bits && k < w && column < columns && (bits[column >> 3] & (0x80u >> (column & 7)));
            t.fill_span(std::max(x + k * zoom, xa), std::min(x + (k + 1) * zoom, xb), ra, ink ? BLACK : WHITE);
        }
        const std::size_t bytes = static_cast<std::size_t>(xb - xa) * 3;
        for (std::int64_t r = ra + 1; r < rb; ++r)
            std::memcpy(t.at(xa, r), t.at(xa, ra), bytes);
    }
}

}  // namespace

std::int32_t line_width(const grid_view &view)
{
    if (view.grid_hidden)
        return 0;
    return view.zoom == 1 ? 1 : 2;
}

grid_size cell_size(const FontInfo &info, const grid_view &view)
{
    return {static_cast<std::int64_t>(info.cellwidth) * view.zoom,
            static_cast<std::int64_t>(info.cellheight) * view.zoom};
}

grid_size layout_size(const FontInfo &info, const grid_view &view)
{
    const grid_size cell = cell_size(info, view);
    const std::int64_t lw = line_width(view);
    return {GRID * cell.width + (GRID + 1) * lw, GRID * cell.height + (GRID + 1) * lw};
}

void render_grid(const loaded_font &font, const grid_view &view, const grid_rect &rect,
                 std::uint8_t *rgb, std::size_t stride, pixel_order order)
{
    static constexpr std::uint8_t BLUE_FIRST_RED[3] = {RED[2], RED[1], RED[0]};
    if (rect.width <= 0 || rect.height <= 0 || view.zoom < 1)
        return;
    const target t{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, rgb, stride,
                   order == pixel_order::bgr ? BLUE_FIRST_RED : RED};
    const FontInfo &info = font.info;
    const grid_size cell = cell_size(info, view);
    const std::int64_t cw = cell.width;
    const std::int64_t ch = cell.height;
    const std::int64_t lw = line_width(view);
    const std::int64_t pitch_x = cw + lw;
    const std::int64_t pitch_y = ch + lw;

    // 1. White background.
    for (std::int64_t y = t.y0; y < t.y1; ++y)
        t.fill_span(t.x0, t.x1, y, WHITE);

    // 2. Red bars: 17 rows of bars across, 17 columns of bars down.
    if (lw > 0) {
        for (std::int64_t y = std::max<std::int64_t>(t.y0, 0); y < t.y1; ++y) {
            if (y / pitch_y <= GRID && y % pitch_y < lw) {
                t.fill_span(t.x0, t.x1, y, t.red);
                continue;
            }
            for (std::int64_t j = 0; j <= GRID; ++j) {
                const std::int64_t xa = std::max(j * pitch_x, t.x0);
                const std::int64_t xb = std::min(j * pitch_x + lw, t.x1);
                if (xa < xb)
                    t.fill_span(xa, xb, y, t.red);
            }
        }
    }

    // 3. The cells, row by row. A cross may set one pixel just right of or
    // below its cell; a cell painted later covers it, as it would on screen.
    for (std::int32_t r = 0; r < GRID; ++r) {
        const std::int64_t y = lw + r * pitch_y;
        if (y >= t.y1 || y + ch < t.y0)
            continue;
        for (std::int32_t c = 0; c < GRID; ++c) {
            const std::int64_t x = lw + c * pitch_x;
            if (x >= t.x1 || x + cw < t.x0)
                continue;
            const std::int32_t code = GRID * r + c;
            // Each code from the section that holds it; a code no section
            // has but one's range holds is absent (a white cell).
            if (const section_char held = section_of(font, code); held.font) {
                draw_glyph(t, *held.font, view.zoom, static_cast<std::int32_t>(held.k), x, y, cw, ch);
            } else if (code >= info.first_ade && code <= info.last_ade) {
                draw_glyph(t, font, view.zoom, code - info.first_ade, x, y, cw, ch);
            } else if (!in_any_range(font, code)) {
                draw_line(t, x, y, x + cw, y + ch);
                draw_line(t, x, y + ch, x + cw, y);
            }
        }
    }
}

}  // namespace gem
