/*
 * Reads and writes single pixels in packed glyph bitmaps, and answers questions about a whole font
 * for the code that converts it. A glyph is sized with clear() before drawing, because pixel() and
 * set_pixel() check against width and height, not against the size of bits. Losses enter
 * clip_tally one glyph at a time through add() and leave as a single line from note(). The check
 * and the growing of the cell both rest on rows_taken, so they agree on what the cell must hold.
 */
#include "bitmap_font.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

namespace interchange {

bool glyph::pixel(std::uint32_t x, std::uint32_t y) const
{
    if (x >= width || y >= height)
        return false;
    // With a width of 10 a row takes 2 bytes, so pixel (9, 1) is in byte 1 * 2 + 1 = 3, shifted
    // down by 7 - 1 = 6.
    return (bits[y * row_bytes() + x / 8] >> (7 - x % 8)) & 1;
}

void glyph::set_pixel(std::uint32_t x, std::uint32_t y)
{
    // Pixels outside the box are ignored, and OR-ing leaves those already drawn in the same byte.
    if (x < width && y < height)
        bits[y * row_bytes() + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
}

void glyph::clear(std::uint32_t w, std::uint32_t h)
{
    width = w;
    height = h;
    // row_bytes() reads width, so the new width must be stored first.
    bits.assign(row_bytes() * h, 0);
}

const property *bitmap_font::find(const std::string &name) const
{
    // The first of several properties with one name wins; the pointer goes stale when the
    // properties vector reallocates.
    for (const property &p : properties)
        if (p.name == name)
            return &p;
    return nullptr;
}

bool is_absent(const glyph &g)
{
    // An empty bitmap counts as no ink. A glyph with ink but no advance is not absent.
    return g.advance == 0 && std::all_of(g.bits.begin(), g.bits.end(), [](std::uint8_t b) { return b == 0; });
}

void clip_tally::add(const glyph &g, const clipped_ink &lost)
{
    // Only glyphs that lost something are stored, so note() can take the size of lost_ as the
    // number of characters affected.
    if (lost.total())
        lost_.push_back({g.code, g.unicode, lost});
}

void clip_tally::note(notes &out_notes) const
{
    // The first characters are named; a font that loses pixels in many is
    // told by their number.
    constexpr std::size_t NAMED = 12;
    std::size_t total = 0;
    std::string named;
    for (std::size_t i = 0; i < lost_.size(); ++i) {
        const auto &[code, unicode, lost] = lost_[i];
        // Added before the NAMED check, so that the total includes glyphs that are not named.
        total += lost.total();
        if (i >= NAMED)
            continue;
        std::string sides;
        for (const auto &[n, side] : {std::pair{lost.above, " above"}, std::pair{lost.below, " below"},
                                      std::pair{lost.left, " on the left"}, std::pair{lost.right, " on the right"}})
            if (n)
                sides += (sides.empty() ? " " : ", ") + std::to_string(n) + side;
        std::string character;
        if (unicode) {
            static const char digits[] = "0123456789ABCDEF";
            character = " (U+";
            // Four digits up to U+FFFF, six above: 0x1F600 starts at shift 20 and gives U+01F600.
            for (int shift = *unicode > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4)
                character += digits[(*unicode >> shift) & 15];
            character += ")";
        }
        named += (named.empty() ? ": code " : "; code ") + std::to_string(code) + character + ":" + sides;
    }
    if (lost_.size() > NAMED)
        named += "; and " + count_of(lost_.size() - NAMED, "character", "characters") + " more";
    if (total)
        out_notes.push_back(count_of(total, "pixel", "pixels") + " outside the character cells clipped" + named);
}

std::uint64_t glyphs_memory(const bitmap_font &font)
{
    std::uint64_t bytes = 0;
    for (const glyph &g : font.glyphs)
        bytes += glyph_memory(g.width, g.height);
    return bytes;
}

bitmap_font without_glyphs(const bitmap_font &font)
{
    // Going member by member avoids copying the bitmaps; a member missed here would silently keep
    // its default.
    bitmap_font f;
    f.family = font.family;
    f.ascent = font.ascent;
    f.descent = font.descent;
    f.point_size = font.point_size;
    f.cap_height = font.cap_height;
    f.x_height = font.x_height;
    f.monospaced = font.monospaced;
    f.properties = font.properties;
    f.hor_offsets = font.hor_offsets;
    f.sections = font.sections;
    return f;
}

std::optional<std::int32_t> common_advance(const bitmap_font &font)
{
    std::optional<std::int32_t> one;
    for (const glyph &g : font.glyphs) {
        // Advances 8, 0, 8 give 8, while 8, 0, 6 give none.
        if (g.advance <= 0)
            continue;
        if (one && *one != g.advance)
            return std::nullopt;
        one = g.advance;
    }
    return one;
}

namespace {

// The rows above and below the baseline that the cell and every glyph's box
// take together.
std::pair<std::int64_t, std::int64_t> rows_taken(const bitmap_font &font)
{
    // Starting from the cell means neither result can be smaller than it. A glyph 10 rows high at
    // y_off -3 takes 7 rows above and 3 below; one without pixels takes none, whatever its y_off.
    std::int64_t above = font.ascent, below = font.descent;
    for (const glyph &g : font.glyphs)
        if (g.width && g.height) {
            above = std::max(above, std::int64_t{g.y_off} + g.height);
            below = std::max(below, -std::int64_t{g.y_off});
        }
    return {above, below};
}

}  // namespace

bool cell_holds_glyphs(const bitmap_font &font)
{
    return rows_taken(font) == std::pair<std::int64_t, std::int64_t>{font.ascent, font.descent};
}

void fit_cell_to_glyphs(bitmap_font &font, notes &out_notes)
{
    const auto [above, below] = rows_taken(font);
    if (above == font.ascent && below == font.descent)
        return;
    // Built before the assignments below, since it quotes the old ascent and descent.
    out_notes.push_back("the glyphs reach " + std::to_string(above) + " rows above the baseline and " +
                        std::to_string(below) + " below, beyond the font's ascent of " + std::to_string(font.ascent) +
                        " and descent of " + std::to_string(font.descent) + "; the cell is made to hold them");
    // Glyph boxes are at most 65535 rows from the baseline either way.
    font.ascent = static_cast<std::int32_t>(std::min<std::int64_t>(above, std::numeric_limits<std::int32_t>::max()));
    font.descent = static_cast<std::int32_t>(std::min<std::int64_t>(below, std::numeric_limits<std::int32_t>::max()));
}

std::string count_of(std::size_t n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string codes_text(const std::vector<std::int32_t> &codes, std::size_t most)
{
    std::string s;
    // Codes 65, 70, 102 with a `most` of 2 give "65, 70 and 1 more".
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
    // from_chars stops at the first character that is no digit and still reports success, so "4G"
    // is only refused by the check of `end`.
    if (ec != std::errc() || end != digits.data() + 2)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

}  // namespace interchange
