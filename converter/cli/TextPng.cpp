/*
 * Measures and paints a stack of text bands. size() and render() walk the bands alike, each band
 * followed by `gap * zoom` white rows, so a change to the spacing in one has to be made in the
 * other.
 */
#include "TextPng.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tessor::cli {

namespace {

// A quarter of the range: two capped values add up to half of it at the most, so Sum cannot
// overflow before it caps.
constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max() / 4;

std::int64_t Sum(std::int64_t a, std::int64_t b) { return std::min(a + b, most); }

}  // namespace

gem::grid_size TextPicture::size() const
{
    gem::grid_size all;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const gem::grid_size band = gem::text_size(bands[i], zoom);
        all.width = std::max(all.width, std::min(band.width, most));
        all.height = Sum(all.height, std::min(band.height, most));
        // No gap follows the last band: bands of 32 and 32 rows with gap 4 and zoom 2 give 32 + 8
        // + 32 = 72.
        if (i + 1 < bands.size())
            all.height = Sum(all.height, gap * zoom);
    }
    return all;
}

void TextPicture::render(const gem::grid_rect &rect, std::uint8_t *rgb, std::size_t stride) const
{
    // One byte fills all three channels, which relies on WHITE having equal components. Bytes
    // between the row's end and the stride stay untouched.
    for (std::int32_t r = 0; r < rect.height; ++r)
        std::memset(rgb + static_cast<std::size_t>(r) * stride, gem::WHITE[0], static_cast<std::size_t>(rect.width) * 3);
    const std::int64_t y0 = rect.y, y1 = rect.y + rect.height;
    std::int64_t top = 0;
    for (const gem::text_layout &band : bands) {
        const std::int64_t height = gem::text_size(band, zoom).height;
        // The rows shared by the rectangle and this band. With bands at 0 to 32 and 40 to 72, a
        // rectangle of rows 30 to 50 takes rows 30 and 31 of the first, then rows 0 to 9 of the
        // second, painted from its own row 10.
        const std::int64_t ya = std::max(y0, top), yb = std::min(y1, top + height);
        if (ya < yb)
            gem::render_text(band, zoom, {rect.x, ya - top, rect.width, static_cast<std::int32_t>(yb - ya)},
                             rgb + static_cast<std::size_t>(ya - y0) * stride, stride);
        top = Sum(top, Sum(height, gap * zoom));
        if (top >= y1)
            break;
    }
}

}  // namespace tessor::cli
