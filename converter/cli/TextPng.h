// Text set in GEM fonts as one picture: one font's text, or a waterfall of
// several fonts, each one's text in a band of its own under the one before.
#pragma once

#include "text_layout.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessor::cli {

struct TextPicture {
    std::vector<gem::text_layout> bands;  // top to bottom
    std::int32_t zoom = 1;
    std::int64_t gap = 0;  // white rows between bands, in font pixels

    // In device pixels: the widest band, and all bands with the gaps.
    gem::grid_size size() const;
    // Paints `rect` of the picture: the bands at the left edge, white
    // elsewhere.
    void render(const gem::grid_rect &rect, std::uint8_t *rgb, std::size_t stride) const;
};

}  // namespace tessor::cli
