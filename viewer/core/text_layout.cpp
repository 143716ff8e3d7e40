/*
 * Turns text into codes, codes into placed character pictures, and those into pixels. lay_out_text
 * draws each distinct code once, walks the codes with a pen that restarts on every line, and grows
 * one extent around boxes, line cells and underlines, whose top-left corner finally becomes (0,
 * 0). render_text reads only the finished layout, so one layout serves any zoom or scroll
 * position. Drawing order is kept from end to end, since a later character's paper covers earlier
 * ink.
 */
#include "text_layout.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <utility>

namespace gem {

namespace {

// The box that stands for a character the font or the charset lacks: the
// outline of a rectangle from the ascent line to the baseline, a column
// narrower than its advance so that boxes in a row stay apart.
glyph_picture box_picture(const FontInfo &info)
{
    // At least 4, so that the box has 3 columns and keeps a hollow middle.
    const std::int64_t advance = std::clamp<std::int64_t>(info.width, 4, 256);
    // With top 13, cellheight 16 and ascent 11 the box runs from row 2 to row 13. An ascent of 0,
    // or one larger than the last row, starts it at row 0.
    const std::int64_t last_row = std::max<std::int64_t>(std::min<std::int64_t>(info.top, info.cellheight - 1), 0);
    const std::int64_t first_row =
        info.ascent > 0 && info.ascent <= last_row ? last_row - info.ascent : 0;
    glyph_picture g;
    g.resize(0, first_row, advance - 1, last_row - first_row + 1);
    g.advance = advance;
    for (std::int64_t y = 0; y < g.height; ++y)
        for (std::int64_t x = 0; x < g.width; ++x)
            if (y == 0 || y == g.height - 1 || x == 0 || x == g.width - 1)
                g.ink[static_cast<std::size_t>(y * g.width + x)] = INK;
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
    return section_of(font, code).font != nullptr;
}

text_layout lay_out_text(const loaded_font &font, std::span<const std::int32_t> codes, effect_set effects)
{
    const FontInfo &info = font.info;
    effects &= DRAWN_EFFECTS;
    text_layout out;
    out.line_pitch = std::max<std::int64_t>(std::int64_t{info.top} + info.bottom + 1, 1);
    out.lighten = static_cast<std::uint16_t>(info.lighten);
    const bool light = (effects & EFFECT_LIGHT) != 0, outlined = (effects & EFFECT_OUTLINE) != 0;

    // One picture per code drawn; the box is kept under NO_CODE. All
    // pictures together stay within the image limit; past it characters
    // are boxes.
    enum class drawn { glyph, question_mark, box };
    struct entry {
        std::size_t picture;
        drawn as;
        std::uint16_t lighten;
    };
    std::map<std::int32_t, entry> index;
    std::uint64_t pixels = 0;
    const auto box = [&]() -> entry {
        // The picture count is read before the push, so the stored index is the place the new box
        // takes.
        const auto [it, added] = index.try_emplace(NO_CODE, entry{out.pictures.size(), drawn::box, 0});
        if (added)
            out.pictures.push_back(box_picture(info));
        return {it->second.picture, drawn::box, 0};
    };
    // The picture of a code a section holds, or the box when it is too
    // large; both kept for the code's next use.
    const auto glyph_of = [&](std::int32_t code) -> entry {
        if (const auto it = index.find(code); it != index.end())
            return it->second;
        const section_char c = section_of(font, code);
        glyph_picture g;
        // The order matters: draw_glyph needs a section, and the sum needs the drawn size. A
        // refused picture is not added to the sum, so a smaller one may still fit later.
        if (!c.font || !draw_glyph(*c.font, c.k, effects, g) || pixels + g.ink.size() > MAX_IMAGE_BYTES) {
            const entry b = box();
            index.emplace(code, b);
            return b;
        }
        pixels += g.ink.size();
        // A further section stands on the first one's baseline.
        const std::int64_t down = std::int64_t{info.top} - c.font->info.top;
        // With a first top of 13 and a section top of 6 the picture moves down 7 rows; light_row
        // moves along, so light still counts from the box's bottom row.
        g.top += down;
        g.light_row += down;
        const entry e{out.pictures.size(), drawn::glyph, static_cast<std::uint16_t>(c.font->info.lighten)};
        out.pictures.push_back(std::move(g));
        index.emplace(code, e);
        return e;
    };
    const auto picture_of = [&](std::int32_t code) -> entry {
        if (font_has_code(font, code))
            return glyph_of(code);
        if (!font_has_code(font, '?'))
            return box();
        // q is a copy, so the cached '?' stays a glyph and a '?' in the text itself is not counted
        // as a substitute. A '?' that was too large is already a box and counts as one.
        entry q = glyph_of('?');
        if (q.as == drawn::glyph)
            q.as = drawn::question_mark;
        return q;
    };

    struct pen_place {
        entry e;
        std::int64_t pen, line_top;
    };
    std::vector<pen_place> placed;
    placed.reserve(codes.size());
    struct line_bar {
        std::size_t after;
        std::int64_t x, y, width;
    };
    std::vector<line_bar> bars;
    // The underline runs from the first box's column to the last pen
    // position, both included.
    const std::int64_t first_box = -((effects & EFFECT_ITALIC) ? std::int64_t{info.left_offset} : 0) - (outlined ? 1 : 0);
    const bool underlined = (effects & EFFECT_UNDERLINE) && info.ul_size > 0;
    const std::int64_t ul_row = underline_row(info, outlined);
    // The extent of all boxes and all line cells, from the first line's pen.
    const std::int64_t cell_rows = std::max<std::int64_t>(info.cellheight, 1);
    // Starts as one column by one cell, so empty text still has a size.
    std::int64_t left = 0, right = 1, top = 0, bottom = cell_rows;
    std::int64_t pen = 0, line_top = 0;
    std::size_t line_glyphs = 0;
    const auto end_line = [&] {
        if (underlined && line_glyphs > 0) {
            // The ends are sorted, so the width is at least 1. With first_box -1 and pen 16 the
            // bar covers columns -1 to 15, 17 in all.
            const std::int64_t a = std::min(first_box, first_box + pen), b = std::max(first_box, first_box + pen);
            // placed.size() puts the bar after this line's characters and before the next line's,
            // whose paper may cover it.
            bars.push_back({placed.size(), a, line_top + ul_row, b - a + 1});
            left = std::min(left, a);
            right = std::max(right, b + 1);
            top = std::min(top, line_top + ul_row);
            bottom = std::max(bottom, line_top + ul_row + info.ul_size);
        }
        line_glyphs = 0;
        pen = 0;
    };
    for (const std::int32_t code : codes) {
        if (code == LINE_BREAK) {
            // The bar is placed from line_top, so the line is closed before line_top moves on.
            // Growing bottom here gives an empty last line its rows too.
            end_line();
            line_top += out.line_pitch;
            bottom = std::max(bottom, line_top + cell_rows);
            continue;
        }
        const entry e = picture_of(code);
        if (e.as == drawn::box)
            ++out.boxes;
        else if (e.as == drawn::question_mark)
            ++out.question_marks;
        // Taken only after picture_of, which may add to out.pictures and so move its elements.
        const glyph_picture &g = out.pictures[e.picture];
        placed.push_back({e, pen, line_top});
        ++line_glyphs;
        if (g.width > 0 && g.height > 0) {
            left = std::min(left, pen + g.left);
            right = std::max(right, pen + g.left + g.width);
            top = std::min(top, line_top + g.top);
            bottom = std::max(bottom, line_top + g.top + g.height);
        }
        pen += g.advance;
        right = std::max(right, pen);
    }
    end_line();

    // left and top are 0 or less. With left -1 the first pen position becomes column 1, kept as
    // line_x so that the light pattern can still count from the pen.
    out.width = right - left;
    out.height = bottom - top;
    out.glyphs.reserve(placed.size());
    for (const pen_place &p : placed) {
        const glyph_picture &g = out.pictures[p.e.picture];
        out.glyphs.push_back({p.e.picture, p.pen + g.left - left, p.line_top + g.top - top, -left, p.line_top - top,
                              p.line_top + g.light_row - top, p.e.lighten, light && p.e.as != drawn::box});
    }
    for (const line_bar &b : bars)
        out.underlines.push_back({b.after, b.x - left, b.y - top, b.width, info.ul_size, -left, light});
    return out;
}

grid_size text_size(const text_layout &layout, std::int32_t zoom)
{
    const std::int64_t z = std::max(zoom, 1);
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    // Dividing first shows whether the product would overflow; the size then stays at the largest
    // value.
    return {layout.width > most / z ? most : layout.width * z, layout.height > most / z ? most : layout.height * z};
}

namespace {

// Writes device pixels [xa, xb) x [ya, yb) of the rectangle from (x0, y0)
// black or white.
void fill(std::uint8_t *rgb, std::size_t stride, std::int64_t x0, std::int64_t y0, std::int64_t xa, std::int64_t xb,
          std::int64_t ya, std::int64_t yb, bool ink)
{
    // One byte value fills all three channels, so a colour with unequal channels could not be
    // drawn this way. Callers clip the ranges to the rectangle first.
    for (std::int64_t row = ya; row < yb; ++row)
        std::memset(rgb + static_cast<std::size_t>(row - y0) * stride + static_cast<std::size_t>(xa - x0) * 3,
                    ink ? BLACK[0] : WHITE[0], static_cast<std::size_t>(xb - xa) * 3);
}

}  // namespace

void render_text(const text_layout &layout, std::int32_t zoom, const grid_rect &rect, std::uint8_t *rgb,
                 std::size_t stride, pixel_order)
{
    // Black and white are the same bytes in either pixel order.
    for (std::int32_t r = 0; r < rect.height; ++r)
        std::memset(rgb + static_cast<std::size_t>(r) * stride, WHITE[0], static_cast<std::size_t>(rect.width) * 3);
    const std::int64_t z = std::max(zoom, 1);
    const std::int64_t x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    // The font pixels [first, end) of a run of `count` at device pixel `at`
    // that reach into [lo, hi).
    const auto reach = [z](std::int64_t at, std::int64_t count, std::int64_t lo, std::int64_t hi) {
        // The start rounds down and the end up, so partly visible pixels count. With z 3, at 0,
        // count 10, lo 4 and hi 8 the result is pixels 1 and 2, which fill's callers clip to [4,
        // 8). A run outside the range gives an end no larger than its start, and nothing is drawn.
        return std::pair{std::max<std::int64_t>(0, (lo - at) / z), std::min<std::int64_t>(count, (hi - at + z - 1) / z)};
    };
    const auto draw_bar = [&](const underline_bar &bar) {
        const std::int64_t bx = bar.x * z, by = bar.y * z;
        const auto [first_x, end_x] = reach(bx, bar.width, x0, x1);
        const auto [first_y, end_y] = reach(by, bar.height, y0, y1);
        for (std::int64_t y = first_y; y < end_y; ++y)
            for (std::int64_t x = first_x; x < end_x; ++x)
                fill(rgb, stride, x0, y0, std::max(bx + x * z, x0), std::min(bx + (x + 1) * z, x1),
                     std::max(by + y * z, y0), std::min(by + (y + 1) * z, y1),
                     underline_keeps(bar.light, layout.lighten, bar.x + x - bar.line_x, y));
    };
    std::size_t next_bar = 0;
    // Goes one step past the last glyph for the bars that follow it. Bars are stored in rising
    // order of after, so next_bar never goes back.
    for (std::size_t i = 0; i <= layout.glyphs.size(); ++i) {
        for (; next_bar < layout.underlines.size() && layout.underlines[next_bar].after == i; ++next_bar)
            draw_bar(layout.underlines[next_bar]);
        if (i == layout.glyphs.size())
            break;
        const placed_glyph &p = layout.glyphs[i];
        const glyph_picture &g = layout.pictures[p.picture];
        const std::int64_t gx = p.x * z, gy = p.y * z;
        const auto [first_x, end_x] = reach(gx, g.width, x0, x1);
        const auto [first_y, end_y] = reach(gy, g.height, y0, y1);
        for (std::int64_t y = first_y; y < end_y; ++y)
            for (std::int64_t x = first_x; x < end_x; ++x) {
                const std::uint8_t kind = g.ink[static_cast<std::size_t>(y * g.width + x)];
                if (kind == OUTSIDE)
                    continue;
                // Paper and the ink that light drops are both written white, over earlier
                // characters too. Rows count upward from the box's bottom: light_row 15 and layout
                // row 13 give k = 2. Neither coordinate depends on rect, so the pattern stays put
                // while scrolling.
                const bool ink = kind == INK && (!p.lightened || light_keeps(p.lighten, p.x + x - p.line_x,
                                                                             p.light_row - (p.y + y)));
                fill(rgb, stride, x0, y0, std::max(gx + x * z, x0), std::min(gx + (x + 1) * z, x1),
                     std::max(gy + y * z, y0), std::min(gy + (y + 1) * z, y1), ink);
            }
    }
}

}  // namespace gem
