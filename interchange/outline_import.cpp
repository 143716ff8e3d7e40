#include "outline_import.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <optional>

namespace interchange {

namespace {

// The levels of a glyph's highest and lowest ink rows: the row just above
// the baseline is level 1, the one below it level 0. None for a glyph
// without ink.
struct ink_levels {
    std::int32_t high, low;
};

std::optional<ink_levels> ink_of(const glyph &g)
{
    std::optional<std::uint32_t> first, last;
    for (std::uint32_t y = 0; y < g.height; ++y)
        for (std::uint32_t x = 0; x < g.width; ++x)
            if (g.pixel(x, y)) {
                if (!first)
                    first = y;
                last = y;
                break;
            }
    if (!first)
        return std::nullopt;
    const std::int32_t bottom_level = g.y_off + 1;  // of the bitmap's last row
    const std::int32_t rows = static_cast<std::int32_t>(g.height);
    return ink_levels{bottom_level + (rows - 1 - static_cast<std::int32_t>(*first)),
                      bottom_level + (rows - 1 - static_cast<std::int32_t>(*last))};
}

const glyph *glyph_of(const bitmap_font &font, char32_t c)
{
    for (const glyph &g : font.glyphs)
        if (g.unicode == c)
            return &g;
    for (const glyph &g : font.glyphs)
        if (!g.unicode && g.code == static_cast<std::int32_t>(c))
            return &g;
    return nullptr;
}

}  // namespace

vertical_metrics gem_vertical_metrics(const bitmap_font &font)
{
    std::optional<ink_levels> all;
    for (const glyph &g : font.glyphs)
        if (const auto ink = ink_of(g))
            all = all ? ink_levels{std::max(all->high, ink->high), std::min(all->low, ink->low)} : *ink;
    const auto levels_of = [&](char32_t c) -> std::optional<ink_levels> {
        const glyph *g = glyph_of(font, c);
        return g ? ink_of(*g) : std::nullopt;
    };
    vertical_metrics m;
    // A font without ink has a cell of the baseline row alone.
    m.top = all ? std::max(all->high - 1, 0) : 0;
    m.bottom = all ? std::max(1 - all->low, 0) : 0;
    const auto capital = levels_of(U'H'), small = levels_of(U'x'), descender = levels_of(U'p');
    m.ascent = capital ? std::max(capital->high - 1, 0) : m.top;
    m.half = small ? std::max(small->high - 1, 0) : (m.top + 1) / 2;
    m.descent = descender ? std::max(1 - descender->low, 0) : m.bottom;
    return m;
}

rasterised_font rasterise_font(outline_face &face, const charset &set, std::int32_t points, const std::string &in)
{
    rasterised_font out;
    bitmap_font &font = out.font;
    std::map<std::int32_t, std::int32_t> advances;  // advance -> glyphs with it
    std::size_t drawn = 0;
    for (std::int32_t code = 0; code < 256; ++code) {
        const char32_t c = set.chars[static_cast<std::size_t>(code)];
        glyph g;
        g.code = code;
        if (c != 0)
            g.unicode = c;
        const std::optional<raster_glyph> r = c != 0 ? face.draw(c) : std::nullopt;
        if (r) {
            ++drawn;
            g.advance = r->advance;
            g.x_off = r->left;
            g.y_off = r->top - static_cast<std::int32_t>(r->height);
            g.width = r->width;
            g.height = r->height;
            g.bits = r->bits;
            if (g.advance > 0)
                ++advances[g.advance];
        } else if (c != 0) {
            out.missing.push_back(code);
        }
        font.glyphs.push_back(std::move(g));
    }
    if (drawn == 0)
        throw font_error(in + ": the font has no glyph for any character of charset " + std::string(set.name));

    // Monospaced: the font says so, or its glyphs show it. A blank code is
    // then a blank cell of the one advance.
    font.monospaced = advances.size() == 1 || (face.info().fixed_pitch && !advances.empty());
    if (font.monospaced) {
        const std::int32_t cell = std::max_element(advances.begin(), advances.end(), [](const auto &a, const auto &b) {
                                      return a.second < b.second;
                                  })->first;
        for (std::int32_t code : out.missing)
            font.glyphs[static_cast<std::size_t>(code)].advance = cell;
        for (glyph &g : font.glyphs)
            if (!g.unicode)
                g.advance = cell;
    }

    const vertical_metrics m = gem_vertical_metrics(font);
    font.family = face_name(face.info());
    font.ascent = m.top + 1;
    font.descent = m.bottom;
    font.cap_height = m.ascent;
    font.x_height = m.half;
    font.point_size = 10 * points;
    font.properties.push_back({"ATARI_GEM_DESCENT", std::to_string(m.descent), false});
    return out;
}

std::string face_name(const face_info &info)
{
    static const char *plain[] = {"Regular", "Book", "Normal", "Roman", "Plain"};
    const bool is_plain =
        info.style.empty() || std::any_of(std::begin(plain), std::end(plain), [&](const char *p) { return info.style == p; });
    return is_plain ? info.family : info.family + " " + info.style;
}

std::int32_t font_id_of_name(const std::string &name)
{
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<std::int32_t>(1000 + h % 9000);
}

std::string gdos_file_name(const std::string &name, std::int32_t points)
{
    std::vector<std::string> words(1);
    // Letters beyond ASCII have no place in an 8.3 name and are left out.
    for (unsigned char c : name) {
        if (c >= 0x80)
            continue;
        if (std::isalnum(c))
            words.back() += static_cast<char>(std::toupper(c));
        else if (!words.back().empty())
            words.emplace_back();
    }
    if (words.back().empty())
        words.pop_back();
    const std::string size = std::to_string(points);
    const std::size_t room = 8 - std::max<std::size_t>(size.size(), 2);
    std::string initials;
    for (std::size_t i = 1; i < words.size() && initials.size() + 1 < room; ++i)
        initials += words[i][0];
    std::string letters = words.empty() ? std::string("FONT") : words[0].substr(0, room - initials.size()) + initials;
    letters = letters.substr(0, room);
    return letters + (size.size() < 2 ? "0" : "") + size + ".FNT";
}

std::string code_ranges(const std::vector<std::int32_t> &codes)
{
    std::string text;
    for (std::size_t i = 0; i < codes.size();) {
        std::size_t j = i;
        while (j + 1 < codes.size() && codes[j + 1] == codes[j] + 1)
            ++j;
        if (!text.empty())
            text += ", ";
        text += std::to_string(codes[i]);
        if (j > i) {
            text += '-';
            text += std::to_string(codes[j]);
        }
        i = j + 1;
    }
    return text;
}

}  // namespace interchange
