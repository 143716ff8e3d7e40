#include "bitmap_font.h"

#include <charconv>

namespace interchange {

bool glyph::pixel(std::uint32_t x, std::uint32_t y) const
{
    if (x >= width || y >= height)
        return false;
    return (bits[y * row_bytes() + x / 8] >> (7 - x % 8)) & 1;
}

void glyph::set_pixel(std::uint32_t x, std::uint32_t y)
{
    if (x < width && y < height)
        bits[y * row_bytes() + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
}

void glyph::clear(std::uint32_t w, std::uint32_t h)
{
    width = w;
    height = h;
    bits.assign(row_bytes() * h, 0);
}

const property *bitmap_font::find(const std::string &name) const
{
    for (const property &p : properties)
        if (p.name == name)
            return &p;
    return nullptr;
}

std::optional<std::int32_t> common_advance(const bitmap_font &font)
{
    std::optional<std::int32_t> one;
    for (const glyph &g : font.glyphs) {
        if (g.advance <= 0)
            continue;
        if (one && *one != g.advance)
            return std::nullopt;
        one = g.advance;
    }
    return one;
}

std::string count_of(std::size_t n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string codes_text(const std::vector<std::int32_t> &codes, std::size_t most)
{
    std::string s;
    for (std::size_t i = 0; i < codes.size() && i < most; ++i)
        s += (i ? ", " : "") + std::to_string(codes[i]);
    if (codes.size() > most)
        s += " and " + std::to_string(codes.size() - most) + " more";
    return s;
}

std::optional<std::uint8_t> hex_byte(std::string_view digits)
{
    unsigned value = 0;
    if (digits.size() != 2)
        return std::nullopt;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + 2, value, 16);
    if (ec != std::errc() || end != digits.data() + 2)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

}  // namespace interchange
