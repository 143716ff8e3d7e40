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
    return x >= 0 && x < width && y >= 0 && y < height && ink[static_cast<std::size_t>(y * width + x)] == INK;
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
    ink.assign(static_cast<std::size_t>(width * height), OUTSIDE);
    return true;
}

std::int64_t skew_steps(std::uint16_t skew, std::int64_t box_width, std::int64_t k)
{
    if (k < 0)
        return 0;
    const auto bit = [skew](std::int64_t n) { return (skew >> (15 - n % 16)) & 1; };
    const int ones = std::popcount(skew);
    if (box_width <= 16) {
        // Rows 0..k: whole turns of the mask, then its first bits.
        std::int64_t steps = (k + 1) / 16 * ones;
        for (std::int64_t n = 0; n < (k + 1) % 16; ++n)
            steps += bit(n);
        return steps;
    }
    // Rows 1..k, each when its bit is clear.
    std::int64_t steps = k / 16 * (16 - ones);
    for (std::int64_t n = 0; n < k % 16; ++n)
        steps += 1 - bit(n);
    return steps;
}

bool light_keeps(std::uint16_t lighten, std::int64_t x, std::int64_t k)
{
    const auto turn = static_cast<unsigned>(((k % 16) + 16) % 16);
    const auto mask = static_cast<std::uint16_t>((lighten << turn) | (lighten >> ((16 - turn) % 16)));
    const auto bit = static_cast<unsigned>(15 - ((x % 16) + 16) % 16);
    return (mask >> bit) & 1;
}

bool underline_keeps(bool light, std::uint16_t lighten, std::int64_t x, std::int64_t row)
{
    if (!light)
        return true;
    const auto turn = static_cast<unsigned>(((row % 16) + 16) % 16);
    const auto mask = static_cast<std::uint16_t>((lighten >> turn) | (lighten << ((16 - turn) % 16)));
    const auto bit = static_cast<unsigned>(15 - ((x % 16) + 16) % 16);
    return (mask >> bit) & 1;
}

std::int64_t underline_row(const FontInfo &info, bool outline)
{
    return std::int64_t{info.top} + info.ul_size + (info.bottom > info.ul_size ? 1 : 0) - (outline ? 1 : 0);
}

namespace {

// Row y of the character's columns, made bold: columns at or past
// `box - thicken` dropped, then each ink pixel smeared `thicken` pixels to
// the right, cut at `box` columns.
void bold_row(const loaded_font &font, std::uint32_t start, std::int64_t w, std::int64_t y, std::int64_t thicken,
              std::int64_t box, std::vector<std::uint8_t> &row)
{
    row.assign(static_cast<std::size_t>(std::max<std::int64_t>(box, 0)), 0);
    const std::int64_t kept = std::min(w, box - thicken);
    std::int64_t last_ink = -1 - thicken;
    for (std::int64_t x = 0; x < box; ++x) {
        if (x < kept && font.pixel(static_cast<std::uint32_t>(start + x), static_cast<std::uint32_t>(y)))
            last_ink = x;
        if (x - last_ink <= thicken)
            row[static_cast<std::size_t>(x)] = 1;
    }
}

}  // namespace

bool draw_glyph(const loaded_font &section, std::size_t k, effect_set effects, glyph_picture &out)
{
    const FontInfo &info = section.info;
    if (k >= info.chars.size() || k >= section.offsets.size())
        return false;
    const char_place place = place_of(section, k);
    // Widths of 32768 pixels and more are stored as negative 16-bit numbers.
    const std::int64_t w = static_cast<std::uint16_t>(info.chars[k].width);
    const std::int64_t h = std::max(info.cellheight, 0);
    const std::uint32_t start = section.offsets[k];
    const bool italic = (effects & EFFECT_ITALIC) != 0, outlined = (effects & EFFECT_OUTLINE) != 0;
    const std::int64_t thicken = (effects & EFFECT_BOLD) ? std::max(info.thicken, 0) : 0;
    const bool monospaced = info.monospaced != 0;
    const auto skew = static_cast<std::uint16_t>(info.skew);
    const std::int64_t left_offset = italic ? info.left_offset : 0;
    // The outlined box is as wide even for a monospaced font, and its
    // glyph is not cut.
    const std::int64_t box = w + (monospaced && !outlined ? 0 : thicken);
    const auto steps = [&](std::int64_t row_k) { return italic ? skew_steps(skew, box, row_k) : 0; };
    // A font with a horizontal offset table sets its characters to overlap
    // (their places read as byte pairs, which GEM's own text loop
    // misreads): they are written without paper, so that no character
    // wipes the ink of its neighbour.
    const pixel_kind paper = section.hor_offsets.empty() ? PAPER : OUTSIDE;
    glyph_picture g;
    std::vector<std::uint8_t> row;

    if (!outlined) {
        // Each row's box starts at pen - left_offset and moves right with
        // the skew; the picture spans all rows.
        const std::int64_t first = place.shift - left_offset;
        const std::int64_t least = steps(0), most = steps(h - 1);
        if (!g.resize(first + (h > 0 ? least : 0), 0, box + (h > 0 ? most - least : 0), h))
            return false;
        for (std::int64_t y = 0; y < h; ++y) {
            bold_row(section, start, w, y, thicken, box, row);
            const std::int64_t x0 = first + steps(h - 1 - y) - g.left;
            for (std::int64_t x = 0; x < box; ++x)
                g.ink[static_cast<std::size_t>(y * g.width + x0 + x)] = row[static_cast<std::size_t>(x)] ? INK : paper;
        }
        g.light_row = h - 1;
    } else {
        // The glyph lands a column and a row inside a box two rows higher,
        // then its ink becomes the halo around it.
        const std::int64_t skew_room = std::max<std::int64_t>(std::int64_t{info.left_offset} + info.right_offset,
                                                               h > 0 ? steps(h - 1) : 0);
        glyph_picture inner;
        if (!inner.resize(0, 0, box + skew_room + 2, h + 2) ||
            !g.resize(place.shift - left_offset - 1, -1, inner.width, inner.height))
            return false;
        for (std::int64_t y = 0; y < h; ++y) {
            bold_row(section, start, w, y, thicken, box, row);
            const std::int64_t x0 = 1 + steps(h - 1 - y);
            for (std::int64_t x = 0; x < box; ++x)
                if (row[static_cast<std::size_t>(x)])
                    inner.ink[static_cast<std::size_t>((y + 1) * inner.width + x0 + x)] = INK;
        }
        for (std::int64_t y = 0; y < g.height; ++y)
            for (std::int64_t x = 0; x < g.width; ++x) {
                bool next_to_ink = false;
                for (std::int64_t dy = -1; dy <= 1 && !next_to_ink; ++dy)
                    for (std::int64_t dx = -1; dx <= 1 && !next_to_ink; ++dx)
                        next_to_ink = inner.at(x + dx, y + dy);
                g.ink[static_cast<std::size_t>(y * g.width + x)] = next_to_ink && !inner.at(x, y) ? INK : paper;
            }
        g.light_row = h;
    }
    g.advance = place.advance + (monospaced ? 0 : thicken) + (outlined ? 2 : 0);
    out = std::move(g);
    return true;
}

}  // namespace gem
