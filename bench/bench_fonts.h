// Fonts the benchmarks share.
#pragma once

#include "font_builder.h"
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
    constexpr std::uint16_t HEIGHT = 71, CELL = 64;
    auto width = [](int code) { return static_cast<std::uint16_t>(6 + code * 37 % 59); };
    font_builder b = font_builder::monospaced(0, 255, CELL, HEIGHT);
    b.set_name("Large proportional");
    b.h[gem::hf::flags] &= ~gem::FLAG_MONOSPACED;
    b.offsets.assign(1, 0);
    for (int code = 0; code < 256; ++code)
        b.offsets.push_back(static_cast<std::uint16_t>(b.offsets.back() + width(code)));
    const std::uint32_t form_width = (b.offsets.back() + 15u) / 16 * 2;
    b.h[gem::hf::form_width] = form_width;
    b.form.assign(std::size_t{form_width} * HEIGHT, 0);
    for (int code = 0; code < 256; ++code)
        for (std::uint32_t y = 0; y < HEIGHT; ++y)
            for (std::uint32_t x = 0; x < width(code); ++x)
                if ((code + 3 * x + 5 * y) % 7 == 0)
                    b.set_pixel(static_cast<std::uint16_t>(code), x, y);
    return b.bytes();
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
