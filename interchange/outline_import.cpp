#include "outline_import.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <optional>
#include <span>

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

// The glyph without the blank rows above and below its ink, which a
// rasteriser's bitmap box may hold: the cell is to reach from the highest
// ink to the lowest, not to the edges of such boxes. A glyph without ink
// keeps no rows.
void trim_blank_rows(glyph &g)
{
    const std::size_t row_bytes = (std::size_t{g.width} + 7) / 8;
    const auto blank = [&](std::uint32_t y) {
        const auto row = g.bits.begin() + static_cast<std::ptrdiff_t>(y * row_bytes);
        return std::all_of(row, row + static_cast<std::ptrdiff_t>(row_bytes), [](std::uint8_t b) { return b == 0; });
    };
    std::uint32_t first = 0, end = g.height;
    while (first < end && blank(first))
        ++first;
    while (end > first && blank(end - 1))
        --end;
    g.y_off += static_cast<std::int32_t>(g.height - end);
    g.height = end - first;
    g.bits.erase(g.bits.begin() + static_cast<std::ptrdiff_t>(end * row_bytes), g.bits.end());
    g.bits.erase(g.bits.begin(), g.bits.begin() + static_cast<std::ptrdiff_t>(first * row_bytes));
}

// A drawn character as the glyph's bitmap, bearings and advance.
void take_drawing(glyph &g, const raster_glyph &r)
{
    g.advance = r.advance;
    g.x_off = r.left;
    g.y_off = r.top - static_cast<std::int32_t>(r.height);
    g.width = r.width;
    g.height = r.height;
    g.bits = r.bits;
    trim_blank_rows(g);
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
            take_drawing(g, *r);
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

namespace {

// The columns of a glyph's ink: the first and one past the last.
std::optional<std::pair<std::uint32_t, std::uint32_t>> ink_columns(const glyph &g)
{
    std::optional<std::pair<std::uint32_t, std::uint32_t>> cols;
    for (std::uint32_t y = 0; y < g.height; ++y)
        for (std::uint32_t x = 0; x < g.width; ++x)
            if (g.pixel(x, y))
                cols = cols ? std::pair{std::min(cols->first, x), std::max(cols->second, x + 1)} : std::pair{x, x + 1};
    return cols;
}

}  // namespace

rasterised_font rasterise_into_cell(outline_face &face, const charset &set, std::int32_t width,
                                    std::int32_t height, std::int32_t top, const std::string &in)
{
    const std::int32_t bottom = height - 1 - top;
    const auto set_size = [&](int em, int across) {
        raster_size size;
        size.pixels = em;
        size.dpi_x = across;
        size.dpi_y = em;
        face.set_size(size);
    };
    const auto fits_rows = [&](const glyph &g) {
        const auto levels = ink_of(g);
        return !levels || (levels->high - 1 <= top && 1 - levels->low <= bottom);
    };
    const auto fits = [&](const glyph &g) {
        const auto cols = ink_columns(g);
        return fits_rows(g) && (!cols || static_cast<std::int32_t>(cols->second - cols->first) <= width);
    };
    // The text's own characters, those of codes 32 to 126, choose the size.
    const auto text = [](const rasterised_font &r) {
        return std::span(r.font.glyphs).subspan(32, 127 - 32);
    };
    // The largest em whose text fits the rows, drawn as wide as it then fits
    // the columns; the ink of a character rarely reaches twice the cell.
    std::optional<rasterised_font> drawn;
    int em = 2 * height, across = em;
    for (; em >= 1 && !drawn; --em) {
        set_size(em, em);
        rasterised_font square = rasterise_font(face, set, 0, in);
        if (!std::all_of(text(square).begin(), text(square).end(), fits_rows))
            continue;
        for (across = em; across >= 1; --across) {
            if (across < em)
                set_size(em, across);
            rasterised_font r = across == em ? std::move(square) : rasterise_font(face, set, 0, in);
            if (std::all_of(text(r).begin(), text(r).end(), fits)) {
                drawn = std::move(r);
                break;
            }
        }
        if (drawn)
            break;
    }
    if (!drawn)
        throw font_error(in + ": no size of the font fits cells of " + std::to_string(width) + "x" +
                         std::to_string(height));

    // A character taller or wider than the cell at that size (an accented
    // capital, a long symbol) is drawn at the largest smaller size it fits.
    bitmap_font &font = drawn->font;
    for (glyph &g : font.glyphs) {
        if (fits(g) || !g.unicode)
            continue;
        for (int smaller = em - 1; smaller >= 1; --smaller) {
            set_size(smaller, std::max(across * smaller / em, 1));
            const std::optional<raster_glyph> r = face.draw(*g.unicode);
            if (!r)
                break;
            glyph small = g;
            take_drawing(small, *r);
            if (fits(small)) {
                g = std::move(small);
                drawn->smaller.push_back(g.code);
                break;
            }
        }
    }
    set_size(em, across);

    // Every glyph centred in a cell of the one width, on the cell's baseline.
    for (glyph &g : font.glyphs) {
        g.advance = width;
        const auto cols = ink_columns(g);
        if (!cols) {
            g.clear(0, 0);
            continue;
        }
        glyph centred = g;
        centred.clear(cols->second - cols->first, g.height);
        for (std::uint32_t y = 0; y < g.height; ++y)
            for (std::uint32_t x = cols->first; x < cols->second; ++x)
                if (g.pixel(x, y))
                    centred.set_pixel(x - cols->first, y);
        centred.x_off = (width - static_cast<std::int32_t>(centred.width)) / 2;
        g = std::move(centred);
    }
    font.monospaced = true;
    font.ascent = top + 1;
    font.descent = bottom;
    return std::move(*drawn);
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
