// Fixture fonts and pictures for the viewer's tests.
#pragma once

#include "font_builder.h"
#include "gem_loader.h"
#include "grid_render.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Ink of the pattern fonts: a slanted stripe per character that differs from
// code to code, so a pixel taken from the wrong column, row or character shows.
inline bool pattern_ink(int code, int x, int y) { return (code + 3 * x + 5 * y) % 7 == 0; }

inline font_builder pattern_builder(std::uint16_t first, std::uint16_t last, std::uint16_t cell_w,
                                    std::uint16_t height)
{
    font_builder b = font_builder::monospaced(first, last, cell_w, height);
    for (int code = first; code <= last; ++code)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < cell_w; ++x)
                if (pattern_ink(code, x, y))
                    b.set_pixel(static_cast<std::uint16_t>(code), static_cast<std::uint32_t>(x),
                                static_cast<std::uint32_t>(y));
    return b;
}

// A proportional font of all 256 codes, `height` rows high in cells of
// `cell` pixels, each character 6 to 64 pixels wide (but at most `cell`),
// with pattern ink.
inline font_builder proportional_builder(std::uint16_t height, std::uint16_t cell, const std::string &name)
{
    auto width = [cell](int code) { return static_cast<std::uint16_t>(std::min(6 + code * 37 % 59, int{cell})); };
    font_builder b = font_builder::monospaced(0, 255, cell, height);
    b.set_name(name);
    b.h[gem::hf::flags] &= ~gem::FLAG_MONOSPACED;
    b.offsets.assign(1, 0);
    for (int code = 0; code < 256; ++code)
        b.offsets.push_back(static_cast<std::uint16_t>(b.offsets.back() + width(code)));
    const std::uint32_t form_width = (b.offsets.back() + 15u) / 16 * 2;
    b.h[gem::hf::form_width] = form_width;
    b.form.assign(std::size_t{form_width} * height, 0);
    for (int code = 0; code < 256; ++code)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width(code); ++x)
                if (pattern_ink(code, x, y))
                    b.set_pixel(static_cast<std::uint16_t>(code), static_cast<std::uint32_t>(x),
                                static_cast<std::uint32_t>(y));
    return b;
}

inline gem::loaded_font load_fixture(const std::vector<std::uint8_t> &bytes)
{
    gem::loaded_font font;
    const gem::warning_sink quiet{"glyphvue", [](const std::string &) {}};
    if (gem::load_font(bytes, "fixture.fnt", quiet, font) != 0)
        throw std::runtime_error("fixture font does not load");
    return font;
}

// Characters 32..127, 8 pixels wide, except: 'B' absent, so 'A' runs on to
// 16 pixels; '0' of width 0, so '/' is 16 pixels wide. The cells whose
// tooltip says something other than a plain width.
inline font_builder tooltip_builder()
{
    font_builder b = pattern_builder(32, 127, 8, 16);
    b.offsets['B' - 32] = 0xFFFF;
    b.offsets['0' - 32] = b.offsets['1' - 32];
    return b;
}

// All 256 codes, 6 x 9, with every text effect the header can set: bold
// by 1, an underline of 1, a skew mask and the italic offsets. The text
// views' tests draw with it.
inline font_builder effects_builder()
{
    font_builder b = pattern_builder(0, 255, 6, 9);
    b.h[gem::hf::thicken] = 1;
    b.h[gem::hf::ul_size] = 1;
    b.h[gem::hf::skew] = 0x5555;
    b.h[gem::hf::left_offset] = 1;
    b.h[gem::hf::right_offset] = 3;
    return b;
}

inline gem::loaded_font pattern_font(std::uint16_t first, std::uint16_t last, std::uint16_t cell_w, std::uint16_t height)
{
    return load_fixture(pattern_builder(first, last, cell_w, height).bytes());
}

// A rendered rectangle with its pixels as letters: W white, K black, R red,
// ? anything else, so failures print readably.
struct picture {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::vector<std::uint8_t> rgb;

    char at(std::int64_t x, std::int64_t y) const
    {
        const std::uint8_t *p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
        if (p[0] == 255 && p[1] == 255 && p[2] == 255)
            return 'W';
        if (p[0] == 0 && p[1] == 0 && p[2] == 0)
            return 'K';
        if (p[0] == 255 && p[1] == 0 && p[2] == 0)
            return 'R';
        return '?';
    }
};

inline picture render_rect(const gem::loaded_font &font, const gem::grid_view &view, const gem::grid_rect &rect)
{
    picture p{rect.width, rect.height, {}};
    p.rgb.assign(static_cast<std::size_t>(rect.width) * rect.height * 3, 0x55);  // neither colour
    gem::render_grid(font, view, rect, p.rgb.data(), static_cast<std::size_t>(rect.width) * 3);
    return p;
}

inline picture render_all(const gem::loaded_font &font, const gem::grid_view &view)
{
    const gem::grid_size size = gem::layout_size(font.info, view);
    return render_rect(font, view, {0, 0, static_cast<std::int32_t>(size.width), static_cast<std::int32_t>(size.height)});
}

// What a pixel of the whole grid must be for a font that has every code
// 0..255 and pattern ink, worked out from the grid's geometry alone.
inline char expected_pattern_pixel(const gem::FontInfo &info, const gem::grid_view &view, std::int64_t x, std::int64_t y)
{
    const std::int64_t lw = gem::line_width(view);
    const std::int64_t cw = std::int64_t{info.cellwidth} * view.zoom;
    const std::int64_t ch = std::int64_t{info.cellheight} * view.zoom;
    if (lw > 0 && ((y % (ch + lw) < lw && y / (ch + lw) <= 16) || (x % (cw + lw) < lw && x / (cw + lw) <= 16)))
        return 'R';
    const std::int64_t c = (x - lw) / (cw + lw);
    const std::int64_t r = (y - lw) / (ch + lw);
    if (c > 15 || r > 15)
        return 'W';
    const std::int64_t fx = (x - lw) % (cw + lw) / view.zoom;
    const std::int64_t fy = (y - lw) % (ch + lw) / view.zoom;
    return pattern_ink(static_cast<int>(16 * r + c), static_cast<int>(fx), static_cast<int>(fy)) ? 'K' : 'W';
}
