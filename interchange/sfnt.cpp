#include "sfnt.h"

#include "os2_ranges.h"
#include "byte_io.h"
#include "utf8.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <string_view>

namespace interchange {

namespace {

// TrueType coordinates and metrics are signed 16-bit numbers.
constexpr std::int64_t MAX_UNITS = 32767;
// The em of most TrueType fonts; a pixel gets as many units as fit in it.
constexpr std::int32_t EM_GOAL = 2048;
constexpr std::size_t MAX_GLYPHS = 65535;  // .notdef included
constexpr std::int64_t SECONDS_1904_TO_1970 = 2082844800;  // sfnt dates count from 1904
constexpr std::uint16_t WINDOWS = 3, WINDOWS_BMP = 1, WINDOWS_FULL = 10, ENGLISH_US = 0x409;

// The largest number of pixels that a coordinate, a metric or a distance
// between two points of a glyph spans.
std::int64_t largest_coordinate(const sfnt_font &f)
{
    const bitmap_font &font = *f.font;
    std::int64_t most = std::max<std::int64_t>(std::abs(std::int64_t{font.ascent}), std::abs(std::int64_t{font.descent}));
    most = std::max(most, std::int64_t{font.ascent} + font.descent);
    for (std::size_t i = 0; i < f.glyphs.size(); ++i) {
        const std::int64_t advance = f.glyphs[i]->advance;
        most = std::max(most, std::abs(advance));
        const ink_box &b = f.ink[i + 1];
        if (b.empty())
            continue;
        const std::int64_t right = std::int64_t{b.x} + b.width, top = std::int64_t{b.y} + b.height;
        most = std::max({most, std::abs(std::int64_t{b.x}), std::abs(std::int64_t{b.y}), std::abs(right),
                         std::abs(top), std::int64_t{b.width}, std::int64_t{b.height}, std::abs(advance - right)});
    }
    return most;
}

ink_box ink_of(const glyph &g)
{
    std::uint32_t left = g.width, right = 0, top = g.height, bottom = 0;
    bool any = false;
    for (std::uint32_t y = 0; y < g.height; ++y)
        for (std::uint32_t x = 0; x < g.width; ++x)
            if (g.pixel(x, y)) {
                any = true;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (!any)
        return {};
    // Bitmap row `bottom` stands height - 1 - bottom rows above y_off.
    return {g.x_off + static_cast<std::int32_t>(left), g.y_off + static_cast<std::int32_t>(g.height - 1 - bottom),
            right - left + 1, bottom - top + 1};
}

bool is_character(char32_t c) { return gem::is_scalar_value(c) && c != 0xFFFF; }

// UTF-8 to UTF-16; a byte that does not start a valid sequence stands for
// itself (a GEM name in the Atari character set is mostly ASCII).
std::u16string utf16_of(const std::string &text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        std::optional<char32_t> c = gem::decode_utf8(text, i);
        if (!c || !is_character(*c)) {
            c = static_cast<unsigned char>(text[start]);
            i = start + 1;
        }
        gem::append_utf16(out, *c);
    }
    return out;
}

// A PostScript name: printable ASCII without spaces and the characters
// PostScript gives a meaning, at most 63 of them.
std::string postscript_name(const std::string &family)
{
    std::string name;
    for (char c : family)
        if (c > ' ' && c < 127 && std::string_view("[](){}<>/%").find(c) == std::string_view::npos && name.size() < 63)
            name += c;
    return name.empty() ? "Untitled" : name;
}

std::string family_name(const bitmap_font &font)
{
    std::string family = font.family;
    family.erase(family.find_last_not_of(' ') + 1);
    return family.empty() ? "Untitled" : family;
}

// (search range, entry selector, range shift) of a binary-searched array.
struct search_fields {
    std::uint16_t range, selector, shift;
};
search_fields search_of(std::uint32_t count, std::uint32_t item_size)
{
    std::uint32_t power = 1, log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    return {static_cast<std::uint16_t>(power * item_size), static_cast<std::uint16_t>(log),
            static_cast<std::uint16_t>(count * item_size - power * item_size)};
}

std::uint32_t checksum(const std::vector<std::uint8_t> &bytes, std::size_t from, std::size_t length)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < length; i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < length ? bytes[from + i + k] : 0);
        sum += word;
    }
    return sum;
}

// Format 4 (the Basic Multilingual Plane) in runs of consecutive characters
// and glyphs, or nothing when it would be longer than the format allows.
std::optional<sfnt_table> cmap_format4(const std::map<char32_t, std::uint16_t> &cmap)
{
    struct run {
        char32_t first, last;
        std::uint16_t glyph;
    };
    std::vector<run> runs;
    for (const auto &[c, id] : cmap) {
        if (c > 0xFFFF)
            break;
        if (!runs.empty() && runs.back().last + 1 == c && runs.back().glyph + (c - runs.back().first) == id)
            runs.back().last = c;
        else
            runs.push_back({c, c, id});
    }
    runs.push_back({0xFFFF, 0xFFFF, 0});  // the required last segment
    const std::size_t length = 16 + 8 * runs.size();
    if (length > 0xFFFF)
        return std::nullopt;
    const auto count = static_cast<std::uint32_t>(runs.size());
    const search_fields search = search_of(count, 2);
    sfnt_table t;
    t.u16(4);
    t.u16(static_cast<std::uint32_t>(length));
    t.u16(0);  // language
    t.u16(2 * count);
    t.u16(search.range);
    t.u16(search.selector);
    t.u16(search.shift);
    for (const run &r : runs)
        t.u16(r.last);
    t.u16(0);
    for (const run &r : runs)
        t.u16(r.first);
    for (const run &r : runs)
        t.u16((r.glyph - r.first) & 0xFFFF);  // glyph = character + delta, modulo 65536
    for (std::size_t i = 0; i < runs.size(); ++i)
        t.u16(0);
    return t;
}

sfnt_table cmap_format12(const std::map<char32_t, std::uint16_t> &cmap)
{
    struct group {
        char32_t first, last;
        std::uint16_t glyph;
    };
    std::vector<group> groups;
    for (const auto &[c, id] : cmap) {
        if (!groups.empty() && groups.back().last + 1 == c && groups.back().glyph + (c - groups.back().first) == id)
            groups.back().last = c;
        else
            groups.push_back({c, c, id});
    }
    sfnt_table t;
    t.u16(12);
    t.u16(0);
    t.u32(static_cast<std::uint32_t>(16 + 12 * groups.size()));
    t.u32(0);  // language
    t.u32(static_cast<std::uint32_t>(groups.size()));
    for (const group &g : groups) {
        t.u32(g.first);
        t.u32(g.last);
        t.u32(g.glyph);
    }
    return t;
}

// The horizontal line metrics of a strike: its cell and the extremes of the
// glyphs' bitmaps, in pixels.
void line_metrics(const sfnt_font &f, sfnt_table &t)
{
    std::int32_t width_max = 0, min_origin = 0, min_advance = 0, max_before = 0, min_after = 0;
    bool first = true;
    for (std::uint16_t id = 1; id < f.glyph_count(); ++id) {
        const ink_box &b = f.ink[id];
        width_max = std::max<std::int32_t>(width_max, static_cast<std::int32_t>(b.width));
        if (b.empty())
            continue;
        const std::int32_t origin = b.x, advance_sb = f.advance(id) - b.x - static_cast<std::int32_t>(b.width);
        const std::int32_t before = b.y + static_cast<std::int32_t>(b.height), after = b.y;
        min_origin = first ? origin : std::min(min_origin, origin);
        min_advance = first ? advance_sb : std::min(min_advance, advance_sb);
        max_before = first ? before : std::max(max_before, before);
        min_after = first ? after : std::min(min_after, after);
        first = false;
    }
    const auto s8 = [&](std::int32_t v) { t.u8(static_cast<std::uint32_t>(std::clamp(v, -128, 127)) & 0xFF); };
    s8(f.font->ascent);
    s8(-f.font->descent);
    t.u8(static_cast<std::uint32_t>(width_max));
    s8(1);  // caret slope: upright
    s8(0);
    s8(0);  // caret offset
    s8(min_origin);
    s8(min_advance);
    s8(max_before);
    s8(min_after);
    t.u16(0);  // padding
}

}  // namespace

void sfnt_table::u16(std::uint32_t v) { gem::append_uint(bytes, 2, v, gem::byte_order::motorola); }

void sfnt_table::u32(std::uint32_t v) { gem::append_uint(bytes, 4, v, gem::byte_order::motorola); }

void sfnt_table::tag(const char (&four)[5])
{
    for (int i = 0; i < 4; ++i)
        u8(static_cast<unsigned char>(four[i]));
}

void sfnt_table::pad_to(std::size_t multiple)
{
    while (bytes.size() % multiple)
        bytes.push_back(0);
}

void sfnt_table::set_u32(std::size_t at, std::uint32_t v) { gem::put_uint(bytes, at, 4, v, gem::byte_order::motorola); }

sfnt_font sfnt_layout(const bitmap_font &font, const sfnt_options &options, const std::string &in,
                      notes &out_notes)
{
    // Absent glyphs are no glyphs of the sfnt.
    std::vector<const glyph *> glyphs;
    for (const glyph &g : font.glyphs)
        if (!is_absent(g))
            glyphs.push_back(&g);
    if (glyphs.empty())
        throw font_error(in + ": the font has no characters");
    if (glyphs.size() >= MAX_GLYPHS)
        throw font_error(in + ": " + count_of(glyphs.size(), "character", "characters") +
                         " are more than an OpenType font holds (65,534)");
    const std::int64_t cell = std::int64_t{font.ascent} + font.descent;
    if (cell <= 0)
        throw font_error(in + ": the font's cell has no height");
    if (cell > MAX_UNITS)
        throw font_error(in + ": a cell of " + std::to_string(cell) + " rows is higher than an sfnt font can be");

    sfnt_font f;
    f.font = &font;
    f.ppem = static_cast<std::int32_t>(cell);
    f.glyphs = std::move(glyphs);
    f.ink.push_back({});
    std::vector<std::int32_t> backwards;
    for (const glyph *g : f.glyphs) {
        f.ink.push_back(ink_of(*g));
        if (g->advance < 0)
            backwards.push_back(g->code);
    }
    if (!backwards.empty())
        out_notes.push_back(count_of(backwards.size(), "character", "characters") + " (" + codes_text(backwards) +
                            ") move the pen back, which an sfnt font cannot: their advance is 0");

    // A power of two makes FreeType's scale (64 / units per pixel at the
    // font's size, 128 / ... at twice it) exact in its 16.16 arithmetic.
    const std::int64_t largest = largest_coordinate(f);
    while (f.units_per_pixel * 2 * std::int64_t{f.ppem} <= EM_GOAL && f.units_per_pixel * 2 * largest <= MAX_UNITS)
        f.units_per_pixel *= 2;
    if (largest > MAX_UNITS || f.units_per_em() < 16 || f.units_per_em() > 16384)
        throw font_error(in + ": a cell of " + std::to_string(f.ppem) + " rows with glyphs reaching " +
                         std::to_string(largest) + " pixels cannot have an em of 16 to 16,384 units");

    std::size_t without = 0, doubled = 0;
    for (std::size_t i = 0; i < f.glyphs.size(); ++i) {
        const auto &c = f.glyphs[i]->unicode;
        if (!c || !is_character(*c))
            ++without;
        else if (!f.cmap.emplace(*c, static_cast<std::uint16_t>(i + 1)).second)
            ++doubled;
    }
    if (without)
        out_notes.push_back(count_of(without, "character", "characters") +
                            " without a Unicode character can be reached by no text");
    if (doubled)
        out_notes.push_back(count_of(doubled, "character", "characters") +
                            " with a Unicode character that came before can be reached by no text");
    f.fixed_pitch = common_advance(font).has_value();
    f.time = options.time;
    return f;
}

sfnt_table head_table(const sfnt_font &f, bool loca_long)
{
    const std::int32_t u = f.units_per_pixel;
    std::int32_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
    bool first = true;
    for (const ink_box &b : f.ink) {
        if (b.empty())
            continue;
        const std::int32_t right = b.x + static_cast<std::int32_t>(b.width), top = b.y + static_cast<std::int32_t>(b.height);
        x_min = first ? b.x : std::min(x_min, b.x);
        y_min = first ? b.y : std::min(y_min, b.y);
        x_max = first ? right : std::max(x_max, right);
        y_max = first ? top : std::max(y_max, top);
        first = false;
    }
    sfnt_table t;
    t.u32(0x00010000);  // version
    t.u32(0x00010000);  // font revision
    t.u32(0);           // checksum adjustment, set when the file is complete
    t.u32(0x5F0F3CF5);  // magic number
    // Baseline at y 0, left side bearing point at x 0, whole ppem sizes only.
    t.u16(0x000B);
    t.u16(static_cast<std::uint32_t>(f.units_per_em()));
    // Created and modified, in seconds since 1904; a time before that is 1904.
    const std::uint64_t since_1904 = static_cast<std::uint64_t>(std::max<std::int64_t>(f.time + SECONDS_1904_TO_1970, 0));
    for (int i = 0; i < 2; ++i) {
        t.u32(static_cast<std::uint32_t>(since_1904 >> 32));
        t.u32(static_cast<std::uint32_t>(since_1904));
    }
    t.s16(x_min * u);
    t.s16(y_min * u);
    t.s16(x_max * u);
    t.s16(y_max * u);
    t.u16(0);  // mac style
    t.u16(static_cast<std::uint32_t>(std::min(f.ppem, 0xFFFF)));  // smallest readable size
    t.s16(2);  // font direction: left to right with neutrals
    t.s16(loca_long ? 1 : 0);
    t.s16(0);  // glyph data format
    return t;
}

sfnt_table hhea_table(const sfnt_font &f)
{
    const std::int32_t u = f.units_per_pixel;
    std::int32_t advance_max = 0, min_lsb = 0, min_rsb = 0, max_extent = 0;
    bool first = true;
    for (std::uint16_t id = 1; id < f.glyph_count(); ++id) {
        advance_max = std::max(advance_max, f.advance(id));
        const ink_box &b = f.ink[id];
        if (b.empty())
            continue;
        const std::int32_t right = b.x + static_cast<std::int32_t>(b.width);
        min_lsb = first ? b.x : std::min(min_lsb, b.x);
        min_rsb = first ? f.advance(id) - right : std::min(min_rsb, f.advance(id) - right);
        max_extent = first ? right : std::max(max_extent, right);
        first = false;
    }
    sfnt_table t;
    t.u32(0x00010000);
    t.s16(f.font->ascent * u);
    t.s16(-f.font->descent * u);
    t.s16(0);  // line gap: lines are cells
    t.u16(static_cast<std::uint32_t>(advance_max * u));
    t.s16(min_lsb * u);
    t.s16(min_rsb * u);
    t.s16(max_extent * u);
    t.s16(1);  // caret slope rise and run: upright
    t.s16(0);
    t.s16(0);  // caret offset
    for (int i = 0; i < 4; ++i)
        t.s16(0);
    t.s16(0);  // metric data format
    t.u16(f.glyph_count());
    return t;
}

sfnt_table hmtx_table(const sfnt_font &f)
{
    sfnt_table t;
    for (std::uint16_t id = 0; id < f.glyph_count(); ++id) {
        t.u16(static_cast<std::uint32_t>(std::max(f.advance(id), 0) * f.units_per_pixel));
        t.s16(f.ink[id].x * f.units_per_pixel);  // the outline's left edge
    }
    return t;
}

sfnt_table os2_table(const sfnt_font &f)
{
    const bitmap_font &font = *f.font;
    const std::int32_t u = f.units_per_pixel, em = f.units_per_em();
    std::int64_t advances = 0, advancing = 0;
    for (std::uint16_t id = 1; id < f.glyph_count(); ++id)
        if (f.advance(id) > 0) {
            advances += f.advance(id);
            ++advancing;
        }
    // Heights above the ascent are hints no renderer can use.
    const std::int32_t above = std::max(font.ascent, 0);
    const std::int32_t x_height = std::clamp(font.x_height.value_or(font.ascent / 2), 0, above);
    const std::int32_t cap_height = std::clamp(font.cap_height.value_or(font.ascent), 0, above);
    sfnt_table t;
    t.u16(4);  // version
    t.s16(advancing ? static_cast<std::int32_t>((advances * u + advancing / 2) / advancing) : 0);
    t.u16(400);  // weight: regular
    t.u16(5);    // width: normal
    t.u16(0);    // embedding: installable
    for (int i = 0; i < 2; ++i) {  // subscript, then superscript: half size, a third of the em down or up
        t.s16(em / 2);
        t.s16(em / 2);
        t.s16(0);
        t.s16(em / 3);
    }
    t.s16(u);  // strikeout: a pixel thick, across the middle of the lowercase letters
    t.s16((x_height / 2 + 1) * u);
    t.s16(0);  // family class
    // PANOSE: Latin text, and monospaced when the font is.
    const std::uint8_t panose[10] = {2, 0, 0, static_cast<std::uint8_t>(f.fixed_pitch ? 9 : 0), 0, 0, 0, 0, 0, 0};
    for (std::uint8_t b : panose)
        t.u8(b);
    std::set<char32_t> chars;
    for (const auto &entry : f.cmap)
        chars.insert(entry.first);
    for (std::uint32_t word : unicode_range_bits(chars))
        t.u32(word);
    t.tag("    ");   // vendor
    t.u16(0x00C0);   // regular, and the typographic metrics below are the line metrics
    const char32_t first = f.cmap.empty() ? 0 : f.cmap.begin()->first;
    const char32_t last = f.cmap.empty() ? 0 : f.cmap.rbegin()->first;
    t.u16(std::min<char32_t>(first, 0xFFFF));
    t.u16(std::min<char32_t>(last, 0xFFFF));
    t.s16(font.ascent * u);  // typographic ascender, descender and line gap as in hhea
    t.s16(-font.descent * u);
    t.s16(0);
    t.u16(static_cast<std::uint32_t>(std::max(font.ascent, 0) * u));
    t.u16(static_cast<std::uint32_t>(std::max(font.descent, 0) * u));
    for (std::uint32_t word : code_page_bits(chars))
        t.u32(word);
    t.s16(x_height * u);
    t.s16(cap_height * u);
    t.u16(0);     // default character: .notdef
    t.u16(0x20);  // break character: space
    t.u16(0);     // no context for kerning or ligatures
    return t;
}

sfnt_table name_table(const sfnt_font &f)
{
    const std::string family = family_name(*f.font);
    const std::pair<std::uint16_t, std::string> names[] = {
        {1, family}, {2, "Regular"}, {3, family + " " + std::to_string(f.ppem) + "px"},
        {4, family}, {5, "Version 1.0"}, {6, postscript_name(family)},
    };
    sfnt_table strings, t;
    t.u16(0);  // format
    t.u16(std::size(names));
    t.u16(static_cast<std::uint32_t>(6 + 12 * std::size(names)));
    for (const auto &[id, text] : names) {
        const std::size_t at = strings.bytes.size();
        for (char16_t c : utf16_of(text))
            strings.u16(c);
        t.u16(WINDOWS);
        t.u16(WINDOWS_BMP);
        t.u16(ENGLISH_US);
        t.u16(id);
        t.u16(static_cast<std::uint32_t>(std::min<std::size_t>(strings.bytes.size() - at, 0xFFFF)));
        t.u16(static_cast<std::uint32_t>(at));
    }
    t.append(strings.bytes);
    return t;
}

sfnt_table post_table(const sfnt_font &f)
{
    sfnt_table t;
    t.u32(0x00030000);  // version 3: no glyph names
    t.u32(0);           // italic angle
    t.s16(-f.units_per_pixel);  // underline: the pixel row below the baseline
    t.s16(f.units_per_pixel);
    t.u32(f.fixed_pitch ? 1 : 0);
    for (int i = 0; i < 4; ++i)
        t.u32(0);  // memory use when downloaded: unknown
    return t;
}

sfnt_table cmap_table(const sfnt_font &f)
{
    std::optional<sfnt_table> bmp = cmap_format4(f.cmap);
    const bool beyond_bmp = !f.cmap.empty() && f.cmap.rbegin()->first > 0xFFFF;
    std::optional<sfnt_table> full;
    if (beyond_bmp || !bmp)
        full = cmap_format12(f.cmap);
    const std::uint32_t count = (bmp ? 1 : 0) + (full ? 1 : 0);
    sfnt_table t;
    t.u16(0);
    t.u16(count);
    std::uint32_t at = 4 + 8 * count;
    if (bmp) {
        t.u16(WINDOWS);
        t.u16(WINDOWS_BMP);
        t.u32(at);
        at += static_cast<std::uint32_t>(bmp->bytes.size());
    }
    if (full) {
        t.u16(WINDOWS);
        t.u16(WINDOWS_FULL);
        t.u32(at);
    }
    if (bmp)
        t.append(bmp->bytes);
    if (full)
        t.append(full->bytes);
    return t;
}

std::string strike_problem(const sfnt_font &f)
{
    const auto byte = [](std::int64_t v) { return v >= 0 && v <= 255; };
    const auto signed_byte = [](std::int64_t v) { return v >= -128 && v <= 127; };
    if (!byte(f.ppem) || !signed_byte(f.font->ascent) || !signed_byte(-std::int64_t{f.font->descent}))
        return "a cell of " + std::to_string(f.ppem) + " rows is too high for an embedded bitmap";
    for (std::uint16_t id = 1; id < f.glyph_count(); ++id) {
        const ink_box &b = f.ink[id];
        if (!byte(b.width) || !byte(b.height) || !byte(f.advance(id)) || !signed_byte(b.x) ||
            !signed_byte(std::int64_t{b.y} + b.height))
            return "character " + std::to_string(f.glyphs[id - 1u]->code) +
                   " is too large or too far from its origin for an embedded bitmap";
    }
    return {};
}

void bitmap_strike(const sfnt_font &f, sfnt_table &eblc, sfnt_table &ebdt)
{
    const std::uint16_t last = static_cast<std::uint16_t>(f.glyph_count() - 1);
    constexpr std::uint32_t HEADER = 8, SIZE_RECORD = 48, ARRAY_ENTRY = 8, SUBTABLE_HEADER = 8;

    // Glyph images of format 1: small metrics and byte-aligned rows of the
    // ink box only. A glyph without ink is its metrics alone.
    ebdt.u32(0x00020000);
    std::vector<std::uint32_t> offsets;
    for (std::uint16_t id = 1; id <= last; ++id) {
        offsets.push_back(static_cast<std::uint32_t>(ebdt.bytes.size() - 4));
        const ink_box &b = f.ink[id];
        const glyph &g = *f.glyphs[id - 1u];
        ebdt.u8(b.height);
        ebdt.u8(b.width);
        ebdt.u8(static_cast<std::uint32_t>(b.x) & 0xFF);
        ebdt.u8(static_cast<std::uint32_t>(b.y + static_cast<std::int32_t>(b.height)) & 0xFF);
        ebdt.u8(static_cast<std::uint32_t>(f.advance(id)));
        // The box's top-left pixel in the glyph's bitmap.
        const std::int64_t left = std::int64_t{b.x} - g.x_off;
        const std::int64_t top = std::int64_t{g.y_off} + g.height - (std::int64_t{b.y} + b.height);
        for (std::uint32_t y = 0; y < b.height; ++y) {
            std::uint32_t byte = 0;
            for (std::uint32_t x = 0; x < b.width; ++x) {
                if (g.pixel(static_cast<std::uint32_t>(left + x), static_cast<std::uint32_t>(top + y)))
                    byte |= 0x80u >> (x % 8);
                if (x % 8 == 7 || x + 1 == b.width) {
                    ebdt.u8(byte);
                    byte = 0;
                }
            }
        }
    }
    offsets.push_back(static_cast<std::uint32_t>(ebdt.bytes.size() - 4));

    const std::uint32_t subtable_size = SUBTABLE_HEADER + 4 * static_cast<std::uint32_t>(offsets.size());
    eblc.u32(0x00020000);
    eblc.u32(1);  // one strike
    eblc.u32(HEADER + SIZE_RECORD);  // where its index subtable array starts
    eblc.u32(ARRAY_ENTRY + subtable_size);
    eblc.u32(1);  // index subtables
    eblc.u32(0);  // color reference
    line_metrics(f, eblc);  // horizontal
    line_metrics(f, eblc);  // vertical: the same, as for any horizontal font
    eblc.u16(1);
    eblc.u16(last);
    eblc.u8(static_cast<std::uint32_t>(f.ppem));
    eblc.u8(static_cast<std::uint32_t>(f.ppem));
    eblc.u8(1);     // bit depth
    eblc.u8(0x01);  // horizontal metrics
    // One index subtable of format 1 (an offset per glyph) over glyphs 1 to last.
    eblc.u16(1);
    eblc.u16(last);
    eblc.u32(ARRAY_ENTRY);
    eblc.u16(1);  // index format
    eblc.u16(1);  // image format
    eblc.u32(4);  // image data right after EBDT's version
    for (std::uint32_t offset : offsets)
        eblc.u32(offset);
}

std::vector<std::uint8_t> sfnt_file(const std::map<std::string, sfnt_table> &tables)
{
    const auto count = static_cast<std::uint32_t>(tables.size());
    const search_fields search = search_of(count, 16);
    sfnt_table file;
    file.u32(0x00010000);
    file.u16(count);
    file.u16(search.range);
    file.u16(search.selector);
    file.u16(search.shift);
    std::size_t at = 12 + 16 * tables.size(), head_at = 0;
    for (const auto &[tag, table] : tables) {
        for (char c : tag)
            file.u8(static_cast<unsigned char>(c));
        file.u32(checksum(table.bytes, 0, table.bytes.size()));
        file.u32(static_cast<std::uint32_t>(at));
        file.u32(static_cast<std::uint32_t>(table.bytes.size()));
        if (tag == "head")
            head_at = at;
        at += (table.bytes.size() + 3) / 4 * 4;
    }
    for (const auto &[tag, table] : tables) {
        file.append(table.bytes);
        file.pad_to(4);
    }
    if (tables.count("head"))
        file.set_u32(head_at + 8, 0xB1B0AFBA - checksum(file.bytes, 0, file.bytes.size()));
    return file.bytes;
}

}  // namespace interchange
