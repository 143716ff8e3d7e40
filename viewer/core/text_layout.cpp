#include "text_layout.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

namespace gem {

namespace {

// A character's picture from the glyph image, at its place, before effects.
bool plain_picture(const loaded_font &font, std::size_t k, glyph_picture &g)
{
    const FontInfo &info = font.info;
    const char_place place = place_of(font, k);
    // Widths of 32768 pixels and more are stored as negative 16-bit numbers.
    const std::int64_t w = static_cast<std::uint16_t>(info.chars[k].width);
    if (!g.resize(place.shift, 0, w, std::max(info.cellheight, 0)))
        return false;
    g.advance = place.advance;
    const std::uint32_t start = font.offsets[k];
    for (std::int64_t y = 0; y < g.height; ++y)
        for (std::int64_t x = 0; x < w; ++x)
            if (font.pixel(static_cast<std::uint32_t>(start + x), static_cast<std::uint32_t>(y)))
                g.ink[static_cast<std::size_t>(y * w + x)] = 1;
    return true;
}

// The box that stands for a character the font or the charset lacks: the
// outline of a rectangle from the ascent line to the baseline, a column
// narrower than its advance so that boxes in a row stay apart.
glyph_picture box_picture(const FontInfo &info)
{
    const std::int64_t advance = std::clamp<std::int64_t>(info.width, 4, 256);
    const std::int64_t last_row = std::max<std::int64_t>(std::min<std::int64_t>(info.top, info.cellheight - 1), 0);
    const std::int64_t first_row =
        info.ascent > 0 && info.ascent <= last_row ? last_row - info.ascent : 0;
    glyph_picture g;
    g.resize(0, first_row, advance - 1, last_row - first_row + 1);
    g.advance = advance;
    for (std::int64_t y = 0; y < g.height; ++y)
        for (std::int64_t x = 0; x < g.width; ++x)
            if (y == 0 || y == g.height - 1 || x == 0 || x == g.width - 1)
                g.ink[static_cast<std::size_t>(y * g.width + x)] = 1;
    return g;
}

}  // namespace

std::vector<std::int32_t> codes_of_text(std::u32string_view text, const charset &set)
{
    std::vector<std::int32_t> codes;
    codes.reserve(text.size());
    for (const char32_t c : text) {
        if (c == U'\n') {
            codes.push_back(LINE_BREAK);
            continue;
        }
        codes.push_back(set.code_of(c).value_or(NO_CODE));
    }
    return codes;
}

bool font_has_code(const loaded_font &font, std::int32_t code)
{
    if (code < font.info.first_ade || code > font.info.last_ade)
        return false;
    const auto k = static_cast<std::size_t>(code - font.info.first_ade);
    return font.has_char(k) && k < font.offsets.size();
}

text_layout lay_out_text(const loaded_font &font, std::span<const std::int32_t> codes, effect_set effects)
{
    const FontInfo &info = font.info;
    text_layout out;
    out.line_pitch = std::max<std::int64_t>(std::int64_t{info.top} + info.bottom + 1, 1);
    out.lighten = static_cast<std::uint16_t>(info.lighten);
    const bool light = (effects & EFFECT_LIGHT) != 0;

    // One picture per code; the box is kept under NO_CODE. All pictures
    // together stay within the image limit; past it characters are boxes.
    std::map<std::int32_t, std::size_t> index;
    std::uint64_t pixels = 0;
    const auto box = [&] {
        const auto [it, added] = index.try_emplace(NO_CODE, out.pictures.size());
        if (added)
            out.pictures.push_back(box_picture(info));
        return it->second;
    };
    const auto picture_of = [&](std::int32_t code) {
        if (const auto it = index.find(code); it != index.end())
            return it->second;
        glyph_picture g;
        if (font_has_code(font, code) &&
            plain_picture(font, static_cast<std::size_t>(code - info.first_ade), g) &&
            apply_effects(g, info, effects) && pixels + g.ink.size() <= MAX_IMAGE_BYTES) {
            pixels += g.ink.size();
            index.emplace(code, out.pictures.size());
            out.pictures.push_back(std::move(g));
            return out.pictures.size() - 1;
        }
        const std::size_t b = box();
        index.emplace(code, b);
        return b;
    };

    struct pen_place {
        std::size_t picture;
        std::int64_t pen, line_top;
        bool box;
    };
    std::vector<pen_place> placed;
    placed.reserve(codes.size());
    // The extent of all ink and all line cells, from the first line's pen.
    const std::int64_t cell_rows = std::max<std::int64_t>(info.cellheight, 1);
    std::int64_t left = 0, right = 1, top = 0, bottom = cell_rows;
    std::int64_t pen = 0, line_top = 0;
    for (const std::int32_t code : codes) {
        if (code == LINE_BREAK) {
            pen = 0;
            line_top += out.line_pitch;
            bottom = std::max(bottom, line_top + cell_rows);
            continue;
        }
        const std::size_t p = picture_of(code);
        const bool is_box = index.count(NO_CODE) && p == index.at(NO_CODE);
        if (is_box)
            ++out.boxes;
        const glyph_picture &g = out.pictures[p];
        placed.push_back({p, pen, line_top, is_box});
        if (g.width > 0 && g.height > 0) {
            left = std::min(left, pen + g.left);
            right = std::max(right, pen + g.left + g.width);
            top = std::min(top, line_top + g.top);
            bottom = std::max(bottom, line_top + g.top + g.height);
        }
        pen += g.advance;
        right = std::max(right, pen);
    }

    out.width = right - left;
    out.height = bottom - top;
    out.glyphs.reserve(placed.size());
    for (const pen_place &p : placed) {
        const glyph_picture &g = out.pictures[p.picture];
        out.glyphs.push_back({p.picture, p.pen + g.left - left, p.line_top + g.top - top, -left, p.line_top - top,
                              light && !p.box});
    }
    return out;
}

grid_size text_size(const text_layout &layout, std::int32_t zoom)
{
    const std::int64_t z = std::max(zoom, 1);
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    return {layout.width > most / z ? most : layout.width * z, layout.height > most / z ? most : layout.height * z};
}

void render_text(const text_layout &layout, std::int32_t zoom, const grid_rect &rect, std::uint8_t *rgb,
                 std::size_t stride, pixel_order)
{
    // Black and white are the same bytes in either pixel order.
    for (std::int32_t r = 0; r < rect.height; ++r)
        std::memset(rgb + static_cast<std::size_t>(r) * stride, WHITE[0], static_cast<std::size_t>(rect.width) * 3);
    const std::int64_t z = std::max(zoom, 1);
    const std::int64_t x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    for (const placed_glyph &p : layout.glyphs) {
        const glyph_picture &g = layout.pictures[p.picture];
        // The font pixels of the picture that reach into the rectangle.
        const std::int64_t gx = p.x * z, gy = p.y * z;
        const std::int64_t first_x = std::max<std::int64_t>(0, (x0 - gx) / z);
        const std::int64_t end_x = std::min<std::int64_t>(g.width, (x1 - gx + z - 1) / z);
        const std::int64_t first_y = std::max<std::int64_t>(0, (y0 - gy) / z);
        const std::int64_t end_y = std::min<std::int64_t>(g.height, (y1 - gy + z - 1) / z);
        for (std::int64_t y = first_y; y < end_y; ++y)
            for (std::int64_t x = first_x; x < end_x; ++x) {
                if (!g.ink[static_cast<std::size_t>(y * g.width + x)])
                    continue;
                if (p.lightened && !lightened_keeps(layout.lighten, p.x + x - p.line_x, p.y + y - p.line_y))
                    continue;
                const std::int64_t xa = std::max(gx + x * z, x0), xb = std::min(gx + (x + 1) * z, x1);
                const std::int64_t ya = std::max(gy + y * z, y0), yb = std::min(gy + (y + 1) * z, y1);
                for (std::int64_t row = ya; row < yb; ++row)
                    std::memset(rgb + static_cast<std::size_t>(row - y0) * stride + static_cast<std::size_t>(xa - x0) * 3,
                                BLACK[0], static_cast<std::size_t>(xb - xa) * 3);
            }
    }
}

}  // namespace gem
