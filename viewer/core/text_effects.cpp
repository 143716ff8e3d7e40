#include "text_effects.h"

#include "gem_loader.h"

#include <algorithm>
#include <bit>
#include <cctype>

namespace gem {

namespace {

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

bool same_name(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A picture of the same ink moved into a larger frame: `into` is empty, of
// its own place and size, and gets g's ink at g's place.
void copy_ink(const glyph_picture &g, glyph_picture &into, std::int64_t dx, std::int64_t dy)
{
    for (std::int64_t y = 0; y < g.height; ++y)
        for (std::int64_t x = 0; x < g.width; ++x)
            if (g.ink[static_cast<std::size_t>(y * g.width + x)]) {
                const std::int64_t tx = x + g.left - into.left + dx, ty = y + g.top - into.top + dy;
                if (tx >= 0 && tx < into.width && ty >= 0 && ty < into.height)
                    into.ink[static_cast<std::size_t>(ty * into.width + tx)] = 1;
            }
}

}  // namespace

std::optional<effect_set> parse_effects(std::string_view list, std::string &bad)
{
    effect_set set = 0;
    while (!trimmed(list).empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view name = trimmed(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        const auto *found = std::find_if(EFFECT_NAMES.begin(), EFFECT_NAMES.end(),
                                         [&](const effect_name &e) { return same_name(e.name, name); });
        if (found == EFFECT_NAMES.end()) {
            bad = std::string(name);
            return std::nullopt;
        }
        set |= found->effect;
    }
    return set;
}

std::string effects_text(effect_set effects)
{
    std::string text;
    for (const effect_name &e : EFFECT_NAMES)
        if (effects & e.effect) {
            if (!text.empty())
                text += ',';
            text += e.name;
        }
    return text.empty() ? "plain" : text;
}

bool glyph_picture::at(std::int64_t x, std::int64_t y) const
{
    return x >= 0 && x < width && y >= 0 && y < height && ink[static_cast<std::size_t>(y * width + x)];
}

bool glyph_picture::resize(std::int64_t new_left, std::int64_t new_top, std::int64_t new_width, std::int64_t new_height)
{
    new_width = std::max<std::int64_t>(new_width, 0);
    new_height = std::max<std::int64_t>(new_height, 0);
    if (new_width > MAX_PICTURE_PIXELS || new_height > MAX_PICTURE_PIXELS ||
        new_width * new_height > MAX_PICTURE_PIXELS)
        return false;
    left = new_left;
    top = new_top;
    width = new_width;
    height = new_height;
    ink.assign(static_cast<std::size_t>(width * height), 0);
    return true;
}

bool thicken(glyph_picture &g, std::int32_t thicken)
{
    if (thicken <= 0)
        return true;
    glyph_picture out = g;
    if (!out.resize(g.left, g.top, g.width + thicken, g.height))
        return false;
    // Each row in one pass: a pixel is ink when ink lies at most `thicken`
    // pixels to its left.
    for (std::int64_t y = 0; y < g.height; ++y) {
        std::int64_t last_ink = -1 - std::int64_t{thicken};
        for (std::int64_t x = 0; x < out.width; ++x) {
            if (g.at(x, y))
                last_ink = x;
            if (x - last_ink <= thicken)
                out.ink[static_cast<std::size_t>(y * out.width + x)] = 1;
        }
    }
    out.advance = g.advance + thicken;
    g = std::move(out);
    return true;
}

bool skew(glyph_picture &g, std::uint16_t skew, std::int32_t left_offset, std::int32_t right_offset)
{
    glyph_picture out = g;
    if (!out.resize(g.left - left_offset, g.top, g.width + left_offset + right_offset, g.height))
        return false;
    const int ones = std::popcount(skew);
    for (std::int64_t y = 0; y < g.height; ++y) {
        // Set bits among the first k + 1 bits of the mask, k the cell row.
        const std::int64_t bits = std::max<std::int64_t>(g.top + y + 1, 0);
        const std::int64_t rest = bits % 16;
        const std::int64_t set = bits / 16 * ones + (rest == 0 ? 0 : std::popcount(static_cast<std::uint16_t>(skew >> (16 - rest))));
        const std::int64_t shift = right_offset - set;
        for (std::int64_t x = 0; x < g.width; ++x)
            if (g.at(x, y)) {
                const std::int64_t tx = x + shift + left_offset;  // in out's columns
                if (tx >= 0 && tx < out.width)
                    out.ink[static_cast<std::size_t>(y * out.width + tx)] = 1;
            }
    }
    g = std::move(out);
    return true;
}

bool outline(glyph_picture &g)
{
    glyph_picture out = g;
    if (!out.resize(g.left, g.top - 1, g.width + 2, g.height + 2))
        return false;
    // out's pixel (x, y) lies over g's pixel (x - 1, y - 1).
    for (std::int64_t y = 0; y < out.height; ++y)
        for (std::int64_t x = 0; x < out.width; ++x) {
            if (g.at(x - 1, y - 1))
                continue;
            bool next_to_ink = false;
            for (std::int64_t dy = -1; dy <= 1 && !next_to_ink; ++dy)
                for (std::int64_t dx = -1; dx <= 1 && !next_to_ink; ++dx)
                    next_to_ink = g.at(x - 1 + dx, y - 1 + dy);
            if (next_to_ink)
                out.ink[static_cast<std::size_t>(y * out.width + x)] = 1;
        }
    out.advance = g.advance + 2;
    g = std::move(out);
    return true;
}

bool shadow(glyph_picture &g)
{
    glyph_picture out = g;
    if (!out.resize(g.left, g.top, g.width + 1, g.height + 1))
        return false;
    copy_ink(g, out, 0, 0);
    copy_ink(g, out, 1, 1);
    out.advance = g.advance + 1;
    g = std::move(out);
    return true;
}

bool underline(glyph_picture &g, std::int32_t top, std::int32_t ul_size, std::int32_t cellheight)
{
    const std::int64_t first = std::int64_t{top} + 1;
    const std::int64_t last = std::min<std::int64_t>(std::int64_t{top} + ul_size, std::int64_t{cellheight} - 1);
    if (ul_size <= 0 || first > last || g.advance <= 0)
        return true;
    glyph_picture out = g;
    const std::int64_t left = g.width > 0 ? std::min<std::int64_t>(g.left, 0) : 0;
    const std::int64_t right = g.width > 0 ? std::max(g.left + g.width, g.advance) : g.advance;
    const std::int64_t up = g.height > 0 ? std::min(g.top, first) : first;
    const std::int64_t down = g.height > 0 ? std::max(g.top + g.height, last + 1) : last + 1;
    if (!out.resize(left, up, right - left, down - up))
        return false;
    copy_ink(g, out, 0, 0);
    for (std::int64_t y = first; y <= last; ++y)
        for (std::int64_t x = 0; x < g.advance; ++x)
            out.ink[static_cast<std::size_t>((y - out.top) * out.width + (x - out.left))] = 1;
    out.advance = g.advance;
    g = std::move(out);
    return true;
}

bool lightened_keeps(std::uint16_t lighten, std::int64_t x, std::int64_t y)
{
    const auto turn = static_cast<unsigned>(((y % 16) + 16) % 16);
    const auto mask = static_cast<std::uint16_t>((lighten >> turn) | (lighten << ((16 - turn) % 16)));
    const auto bit = static_cast<unsigned>(15 - ((x % 16) + 16) % 16);
    return (mask >> bit) & 1;
}

bool apply_effects(glyph_picture &g, const FontInfo &info, effect_set effects)
{
    if ((effects & EFFECT_BOLD) && !thicken(g, info.thicken))
        return false;
    if ((effects & EFFECT_ITALIC) &&
        !skew(g, static_cast<std::uint16_t>(info.skew), info.left_offset, info.right_offset))
        return false;
    if ((effects & EFFECT_OUTLINE) && !outline(g))
        return false;
    if ((effects & EFFECT_SHADOW) && !shadow(g))
        return false;
    if ((effects & EFFECT_UNDERLINE) && !underline(g, info.top, info.ul_size, info.cellheight))
        return false;
    return true;
}

}  // namespace gem
