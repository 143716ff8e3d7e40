// Fonts the benchmarks share.
#pragma once

#include "font_builder.h"
#include "test_fonts.h"
#include "gem_loader.h"

#include <stdexcept>
#include <string>
#include <vector>

inline gem::loaded_font bench_load(const std::vector<std::uint8_t> &bytes)
{
    gem::loaded_font f;
    const gem::warning_sink quiet{"glyphvue", [](const std::string &) {}};
    if (gem::load_font(bytes, "bench.fnt", quiet, f) != 0)
        throw std::runtime_error("bench font does not load");
    return f;
}

// A large proportional font: 256 characters 71 rows high and 6 to 64 pixels
// wide (cells of 64 x 71), a diagonal pattern of ink in each.
inline std::vector<std::uint8_t> bench_proportional_bytes()
{
    return proportional_builder(71, 64, "Large proportional").bytes();
}

// A 256-character font of 16 x 32 cells with a diagonal pattern of ink.
inline gem::loaded_font bench_font_16x32()
{
    font_builder b = font_builder::monospaced(0, 255, 16, 32);
    for (int code = 0; code < 256; ++code)
        for (std::uint32_t y = 0; y < 32; ++y)
            for (std::uint32_t x = 0; x < 16; ++x)
                if ((code + 3 * x + 5 * y) % 7 == 0)
                    b.set_pixel(static_cast<std::uint16_t>(code), x, y);
    return bench_load(b.bytes());
}
