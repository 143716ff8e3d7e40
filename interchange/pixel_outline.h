// The outline of a glyph's pixels: what a TrueType font draws so that a
// renderer without smoothing gives back exactly these pixels at the size
// where a pixel is a whole number of units.
#pragma once

#include "bitmap_font.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace interchange {

struct outline_point {
    std::int32_t x = 0, y = 0;
    bool operator==(const outline_point &) const = default;
};
using contour = std::vector<outline_point>;

// The ink of `g` as closed rectilinear contours in pixels (y up, origin on
// the baseline), corners only. Ink lies to the right of every edge, so outer
// contours run clockwise and holes counter-clockwise; the nonzero winding of
// all contours is 1 on ink and 0 elsewhere. No contour visits a point twice,
// so none crosses or touches itself; pixels that meet only at a corner get
// contours that meet only there. Nothing when the contours would have more
// than `max_points` points (memory stays in proportion to them).
std::optional<std::vector<contour>> trace_pixels(const glyph &g, std::size_t max_points);

}  // namespace interchange
