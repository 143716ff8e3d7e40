// Fonts the benchmarks share.
#pragma once

#include "font_builder.h"
#include "gem_loader.h"

#include <stdexcept>

// A 256-character font of 16 x 32 cells with a diagonal pattern of ink.
inline loaded_font bench_font_16x32()
{
    font_builder b = font_builder::monospaced(0, 255, 16, 32);
    for (int code = 0; code < 256; ++code)
        for (std::uint32_t y = 0; y < 32; ++y)
            for (std::uint32_t x = 0; x < 16; ++x)
                if ((code + 3 * x + 5 * y) % 7 == 0)
                    b.set_pixel(static_cast<std::uint16_t>(code), x, y);
    loaded_font f;
    const warning_sink quiet{"glyphvue", [](const std::string &) {}};
    if (load_font(b.bytes(), "bench.fnt", quiet, f) != 0)
        throw std::runtime_error("bench font does not load");
    return f;
}
