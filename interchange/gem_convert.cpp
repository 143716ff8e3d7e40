#include "gem_convert.h"

#include "gem_writer.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <tuple>

using gem::hf;

namespace interchange {

namespace {

constexpr const char *GEM_PREFIX = "ATARI_GEM_";

// Fields that the glyphs and the layout determine; every other header field
// travels as a property.
bool glyphs_determine(hf f)
{
    return f == hf::top || f == hf::off_table || f == hf::dat_table || f == hf::form_width ||
           f == hf::form_height;
}

std::string property_name(const gem::field_desc &d)
{
    std::string name = GEM_PREFIX;
    for (const char *c = d.label; *c; ++c)
        name += static_cast<char>(*c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c);
    return name;
}

std::string hex_of(std::span<const std::uint8_t> bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (std::uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// The 32 name bytes from 64 hex digits.
std::optional<std::array<std::uint8_t, gem::NAME_SIZE>> name_bytes(const std::string &hex)
{
    std::array<std::uint8_t, gem::NAME_SIZE> name{};
    if (hex.size() != 2 * name.size())
        return std::nullopt;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = hex_byte(std::string_view(hex).substr(2 * i, 2));
        if (!byte)
            return std::nullopt;
        name[i] = *byte;
    }
    return name;
}

// A property's value as a field of `size` bytes: an unsigned number that
// fits, or for a signed field a negative one, taken in two's complement.
std::optional<std::uint32_t> field_value(const property &p, const gem::field_desc &d)
{
    std::int64_t v = 0;
    const char *end = p.value.data() + p.value.size();
    const auto [ptr, ec] = std::from_chars(p.value.data(), end, v);
    if (ec != std::errc{} || ptr != end)
        return std::nullopt;
    const std::int64_t limit = std::int64_t{1} << (8 * d.size);
    const std::int64_t low = d.is_signed ? -(limit / 2) : 0;
    if (v < low || v >= limit)
        return std::nullopt;
    return static_cast<std::uint32_t>(v & (limit - 1));
}

std::uint32_t clamp16(std::int64_t v) { return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, 0xFFFF)); }

// Entries for glyphs whose ink stands left of their origin or past their
// advance (an outline font's "j", an italic's overhang), for a model that
// brings no table of its own: the glyph is moved left by what sticks out
// on the left, and the next glyph by what its cell then holds beyond the
// advance. Nothing when every glyph stays within its advance, so a font
// without bearings gets no table. An entry holds at most 127 pixels a side;
// what lies further out is clipped like any ink outside a cell.
std::map<std::int32_t, gem::hor_offset> hor_offsets_from_bearings(const bitmap_font &font)
{
    std::map<std::int32_t, gem::hor_offset> hor;
    for (const glyph &g : font.glyphs) {
        std::optional<std::int64_t> ink_left, ink_right;
        for (std::uint32_t y = 0; y < g.height; ++y)
            for (std::uint32_t x = 0; x < g.width; ++x)
                if (g.pixel(x, y)) {
                    const std::int64_t at = std::int64_t{g.x_off} + x;
                    ink_left = std::min(ink_left.value_or(at), at);
                    ink_right = std::max(ink_right.value_or(at + 1), at + 1);
                }
        if (!ink_left || (*ink_left >= 0 && *ink_right <= std::max(g.advance, 0)))
            continue;
        const std::int64_t left = std::clamp<std::int64_t>(-*ink_left, 0, 127);
        const std::int64_t cell = std::max<std::int64_t>(std::int64_t{g.advance} + left, *ink_right + left);
        const std::int64_t next = std::clamp<std::int64_t>(cell - g.advance - left, -128, 127);
        hor[g.code] = {static_cast<std::int8_t>(left), static_cast<std::int8_t>(next)};
    }
    return hor;
}

}  // namespace

bitmap_font from_gem(const gem::loaded_font &font, const std::string &in, notes &out_notes,
                     gem::memory_budget *budget)
{
    const gem::header &h = font.header;
    if (font.form_missing > std::max(font.file_size, MAX_MISSING_FORM))
        throw font_error(in + ": the form of " + std::to_string(h[hf::form_width]) + " x " +
                         std::to_string(h[hf::form_height]) + " bytes reaches " + std::to_string(font.form_missing) +
                         " bytes past the end of the file of " + std::to_string(font.file_size) + " bytes");
    gem::memory_budget own;
    if (!budget)
        budget = &own;
    const std::int32_t top = static_cast<std::int32_t>(h[hf::top]);
    const std::int32_t form_height = static_cast<std::int32_t>(h[hf::form_height]);

    bitmap_font f;
    f.family = font.info.name;
    f.ascent = top + 1;
    f.descent = form_height - top - 1;
    f.point_size = 10 * h.value(hf::point);
    f.cap_height = static_cast<std::int32_t>(h[hf::ascent]);
    f.x_height = static_cast<std::int32_t>(h[hf::half]);
    f.monospaced = (h[hf::flags] & gem::FLAG_MONOSPACED) != 0;

    // A horizontal offset table places each glyph (place_of): its left
    // bearing and advance. Its raw entries stay with the model for the way
    // back. A table that FLAG_HOR_TABLE does not claim is none.
    const bool hor_table = gem::hor_table_present(h);
    const bool hor_used = !font.hor_offsets.empty();
    if (hor_table && !hor_used)
        out_notes.push_back("the horizontal offset table is left out: FLAG_HOR_TABLE is clear");
    for (const gem::field_desc &d : gem::header_layout) {
        if (glyphs_determine(d.id))
            continue;
        std::uint32_t v = h[d.id];
        if (d.id == hf::name) {
            f.properties.push_back({property_name(d), hex_of(h.name), true});
            continue;
        }
        if (hor_table && d.id == hf::hor_table)
            v = 0;
        if (d.id == hf::flags)
            v &= ~std::uint32_t{gem::FLAG_HOR_TABLE | gem::FLAG_COMPRESSED};
        f.properties.push_back({property_name(d), std::to_string(v), false});
    }
    if (hor_used) {
        f.hor_offsets.emplace();
        for (std::size_t k = 0; k < font.hor_offsets.size(); ++k)
            (*f.hor_offsets)[font.info.first_ade + static_cast<std::int32_t>(k)] = font.hor_offsets[k];
    }

    // A damaged offset table can give characters far wider than the form:
    // their bitmaps hold only the columns the form has, and all of them
    // together stay within the budget.
    const std::uint64_t form_columns = std::uint64_t{8} * static_cast<std::uint64_t>(font.glyph_stride);
    for (std::size_t k = 0; k < font.info.chars.size(); ++k) {
        if (!font.has_char(k))
            continue;
        const std::uint32_t w = static_cast<std::uint16_t>(font.info.chars[k].width);
        const std::uint32_t start = font.offsets[k];
        const std::uint32_t inked = static_cast<std::uint32_t>(std::min<std::uint64_t>(
            w, start < form_columns ? form_columns - start : 0));
        if (!budget->take(glyph_memory(inked, static_cast<std::uint32_t>(std::max(form_height, 0)))))
            throw font_error(in + std::string(": the characters' bitmaps would take more than ") +
                             std::to_string(budget->limit()) + " bytes");
        glyph g;
        g.code = font.info.first_ade + static_cast<std::int32_t>(k);
        const gem::char_place place = gem::place_of(font, k);
        g.advance = place.advance;
        g.x_off = place.shift;
        g.y_off = -f.descent;
        g.clear(inked, static_cast<std::uint32_t>(form_height));
        for (std::uint32_t r = 0; r < g.height; ++r)
            for (std::uint32_t x = 0; x < inked; ++x)
                if (font.pixel(start + x, r))
                    g.set_pixel(x, r);
        f.glyphs.push_back(std::move(g));
    }
    return f;
}

namespace {

// Takes what making the GEM font needs from the operation's memory, when it
// has a budget; else the image limits of each step hold.
void take_for_gem(gem::memory_budget *budget, std::uint64_t bytes, const std::string &in)
{
    if (budget && !budget->take(bytes))
        throw font_error(in + ": the GEM font would take more than " + std::to_string(budget->limit()) + " bytes");
}

// Header values that the model carries as ATARI_GEM_ properties; a value
// that is none for its field is ignored with a note.
struct stored_header {
    std::map<hf, std::uint32_t> fields;
    std::optional<std::array<std::uint8_t, gem::NAME_SIZE>> name;

    std::optional<std::uint32_t> field(hf f) const
    {
        const auto it = fields.find(f);
        return it == fields.end() ? std::nullopt : std::optional(it->second);
    }
};

stored_header stored_header_of(const bitmap_font &font, notes &out_notes)
{
    stored_header stored;
    for (const gem::field_desc &d : gem::header_layout) {
        if (glyphs_determine(d.id))
            continue;
        const property *p = font.find(property_name(d));
        if (!p)
            continue;
        if (d.id == hf::name)
            stored.name = name_bytes(p->value);
        else if (auto v = field_value(*p, d))
            stored.fields[d.id] = *v;
        if (d.id == hf::name ? !stored.name : !stored.fields.count(d.id))
            out_notes.push_back(p->name + " \"" + p->value + "\" is no value for it and is ignored");
    }
    if (const auto point = stored.field(hf::point); point && *point > 767) {
        out_notes.push_back("ATARI_GEM_POINT " + std::to_string(*point) + " is above 767 and is ignored");
        stored.fields.erase(hf::point);
    }
    if (stored.field(hf::max_cell_width) == 0u)
        stored.fields.erase(hf::max_cell_width);
    return stored;
}

// A section's horizontal offset entries by code. With them, a character's
// cell in the form is its advance plus both its entries, and its glyph
// stands glyph_left pixels further right in it than at the pen.
struct hor_entries {
    std::map<std::int32_t, gem::hor_offset> by_code;

    gem::hor_offset of(std::int32_t code) const
    {
        const auto it = by_code.find(code);
        return it == by_code.end() ? gem::hor_offset{} : it->second;
    }
    // The width of the glyph's cell in the form, at most what an offset holds.
    std::uint32_t cell_width(const glyph &g) const
    {
        const gem::hor_offset e = of(g.code);
        return static_cast<std::uint32_t>(
            std::clamp<std::int64_t>(std::int64_t{g.advance} + e.glyph_left + e.next_left, 0, 0xFFFF));
    }
};

// The glyphs by code; what a GEM font cannot hold is left out with a note.
std::map<std::int32_t, const glyph *> glyphs_by_code(const bitmap_font &font, notes &out_notes)
{
    std::map<std::int32_t, const glyph *> by_code;
    std::size_t out_of_range = 0, doubled = 0;
    for (const glyph &g : font.glyphs) {
        if (g.code < 0 || g.code > 65279)
            ++out_of_range;
        else if (!by_code.emplace(g.code, &g).second)
            ++doubled;
    }
    if (out_of_range)
        out_notes.push_back(count_of(out_of_range, "character", "characters") +
                            " with codes outside 0 to 65279 left out");
    if (doubled)
        out_notes.push_back(count_of(doubled, "character", "characters") + " with a code used before left out");
    return by_code;
}

// The codes a section holds: its glyphs' and the stored first_ade to
// last_ade.
struct code_range {
    std::uint32_t first = 0, last = 0;

    std::uint32_t count() const { return last - first + 1; }
    bool holds(std::int32_t code) const
    {
        return code >= static_cast<std::int32_t>(first) && code <= static_cast<std::int32_t>(last);
    }
};

code_range section_codes(const std::map<std::int32_t, const glyph *> &by_code, const stored_header &stored,
                         const std::string &in)
{
    std::optional<std::uint32_t> first, last;
    if (!by_code.empty()) {
        first = static_cast<std::uint32_t>(by_code.begin()->first);
        last = static_cast<std::uint32_t>(by_code.rbegin()->first);
    }
    const auto stored_first = stored.field(hf::first_ade), stored_last = stored.field(hf::last_ade);
    if (stored_first && stored_last && *stored_first <= *stored_last && *stored_last <= 65279) {
        first = std::min(first.value_or(0xFFFF), *stored_first);
        last = std::max(last.value_or(0), *stored_last);
    }
    if (!first)
        throw font_error(in + ": the font has no characters");
    // Readers refuse a first code above 8191; the codes before the font's
    // first become empty characters.
    return {std::min<std::uint32_t>(*first, 8191), *last};
}

// The characters side by side in the form.
struct form_layout {
    std::vector<std::uint16_t> offsets;  // one per code and one for the end; 0xFFFF for an absent character
    std::uint32_t form_width = 0;        // bytes per row
    std::int32_t widest = 0;             // the widest cell
    bool monospaced = false;             // every character with a cell has one advance
};

// A code the font lacks is absent when `absent_gaps` (the font came from a
// GEM font), else an empty character.
form_layout lay_out_form(const std::map<std::int32_t, const glyph *> &by_code, const code_range &codes,
                         const hor_entries &hor, bool absent_gaps, const std::string &in)
{
    form_layout layout;
    const std::uint32_t n = codes.count();
    layout.offsets.resize(std::size_t{n} + 1);
    std::uint64_t column = 0;
    std::optional<std::int32_t> one_width;
    bool monospaced = true;
    for (std::uint32_t k = 0; k < n; ++k) {
        const auto it = by_code.find(static_cast<std::int32_t>(codes.first + k));
        if (it == by_code.end() && absent_gaps) {
            layout.offsets[k] = 0xFFFF;
            continue;
        }
        layout.offsets[k] = static_cast<std::uint16_t>(std::min<std::uint64_t>(column, 0xFFFF));
        const std::uint32_t width = it == by_code.end() ? 0 : hor.cell_width(*it->second);
        column += width;
        layout.widest = std::max(layout.widest, static_cast<std::int32_t>(width));
        // Pitch is the pen's: a glyph that overhangs its advance has a wider
        // cell in a monospaced font too.
        if (it != by_code.end() && width > 0) {
            const std::int32_t pitch = it->second->advance;
            monospaced = monospaced && (!one_width || *one_width == pitch);
            one_width = pitch;
        }
    }
    // 0xFFFF marks an absent character, so the last column is 65534.
    if (column > 0xFFFE)
        throw font_error(in + ": the characters are " + std::to_string(column) +
                         " pixels wide together; a GEM font holds at most 65534");
    layout.offsets[n] = static_cast<std::uint16_t>(column);
    layout.form_width = static_cast<std::uint32_t>((column + 15) / 16 * 2);
    layout.monospaced = monospaced && one_width;
    return layout;
}

// The form: each glyph drawn in its cell, `height` rows.
std::vector<std::uint8_t> draw_form(const bitmap_font &font, const std::map<std::int32_t, const glyph *> &by_code,
                                    const code_range &codes, const hor_entries &hor, const form_layout &layout,
                                    std::uint32_t height, const std::string &in, notes &out_notes,
                                    gem::memory_budget *budget)
{
    const std::uint64_t form_bytes = std::uint64_t{layout.form_width} * height;
    if (form_bytes > gem::MAX_IMAGE_BYTES)
        throw font_error(in + ": the font's bitmap would take " + std::to_string(form_bytes) +
                         " bytes, more than the limit of " + std::to_string(gem::MAX_IMAGE_BYTES));
    // The form, and the file that holds it with the header and the tables.
    take_for_gem(budget, 2 * form_bytes + gem::HEADER_SIZE + 4 * (std::uint64_t{codes.count()} + 1), in);
    std::vector<std::uint8_t> form(static_cast<std::size_t>(form_bytes), 0);
    clip_tally clipped;
    for (std::uint32_t k = 0; k < codes.count(); ++k) {
        const auto it = by_code.find(static_cast<std::int32_t>(codes.first + k));
        if (it == by_code.end())
            continue;
        const std::uint32_t start = layout.offsets[k];
        clipped.add(*it->second, draw_in_cell(
            *it->second, font.ascent, hor.cell_width(*it->second), height,
            [&](std::uint32_t x, std::uint32_t row) {
                const std::uint32_t col = start + x;
                form[std::size_t{row} * layout.form_width + col / 8] |= static_cast<std::uint8_t>(0x80u >> (col % 8));
            },
            hor.of(it->first).glyph_left));
    }
    clipped.note(out_notes);
    return form;
}

// How far italic output moves a cell's rows, split at the baseline row. The
// skew mask turns left one bit before each row is drawn, from the bottom row
// up; when the bit turned out is 1 that row moves one pixel right, together
// with every row above it. The moves up to and including the baseline row
// are the left offset (italic starts that far left of the pen, so the
// baseline stays under it), the moves above it the right offset: an 8x16
// cell with its baseline 2 rows up and mask 0x5555 gives 1 and 7.
std::pair<std::uint32_t, std::uint32_t> skew_offsets(std::uint32_t mask, std::uint32_t height, std::uint32_t bottom)
{
    std::uint32_t left = 0, right = 0;
    for (std::uint32_t k = 0; k < height; ++k)
        if (mask >> (15 - k % 16) & 1)
            ++(k <= bottom ? left : right);
    return {left, right};
}

// The header: the usual values for what the model does not say, the stored
// values over them, the title over the name, then what the layout fixes.
gem::header section_header(const bitmap_font &font, const gem_options &options, const stored_header &stored,
                           const code_range &codes, const form_layout &layout, std::uint32_t height)
{
    const std::uint32_t top = clamp16(std::int64_t{font.ascent} - 1);
    gem::header h;
    const std::int64_t point = font.point_size > 0 ? (std::int64_t{font.point_size} + 5) / 10 : height;
    h[hf::point] = static_cast<std::uint32_t>(std::clamp<std::int64_t>(point, 1, 767));
    const std::size_t name_len = std::min(font.family.size(), gem::NAME_SIZE);
    std::copy_n(font.family.begin(), name_len, h.name.begin());
    h[hf::ascent] = clamp16(font.cap_height.value_or(static_cast<std::int32_t>(top)));
    h[hf::half] = clamp16(font.x_height.value_or(static_cast<std::int32_t>((top + 1) / 2)));
    h[hf::descent] = clamp16(std::int64_t{height} - top - 1);
    h[hf::bottom] = h[hf::descent];
    h[hf::max_char_width] = static_cast<std::uint32_t>(layout.widest);
    h[hf::max_cell_width] = static_cast<std::uint32_t>(std::max(layout.widest, 1));
    // The usual GEM text-effect values: one pixel of thickening and of
    // underline, 50% grey lightening and skewing masks.
    h[hf::thicken] = 1;
    h[hf::ul_size] = 1;
    h[hf::lighten] = 0x5555;
    h[hf::skew] = 0x5555;
    h[hf::flags] = layout.monospaced ? gem::FLAG_MONOSPACED : 0;
    for (const auto &[field, value] : stored.fields)
        h[field] = value;
    // Offsets the model does not carry follow the skew mask over this cell.
    if (!stored.field(hf::left_offset) && !stored.field(hf::right_offset))
        std::tie(h[hf::left_offset], h[hf::right_offset]) = skew_offsets(h[hf::skew], height, height > top ? height - top - 1 : 0);
    if (stored.name)
        h.name = *stored.name;
    if (options.title) {
        h.name.fill(0);
        std::copy_n(options.title->begin(), std::min(options.title->size(), gem::NAME_SIZE), h.name.begin());
    }
    h[hf::first_ade] = codes.first;
    h[hf::last_ade] = codes.last;
    h[hf::top] = top;
    h[hf::form_width] = layout.form_width;
    h[hf::form_height] = height;
    return h;
}

// The horizontal offset table, one entry per code; none when no code of the
// section has an entry.
std::vector<gem::hor_offset> hor_table_of(const hor_entries &hor, const code_range &codes)
{
    std::vector<gem::hor_offset> table;
    const auto in_section = [&](const auto &entry) { return codes.holds(entry.first); };
    if (std::none_of(hor.by_code.begin(), hor.by_code.end(), in_section))
        return table;
    table.resize(codes.count());
    for (std::uint32_t k = 0; k < codes.count(); ++k)
        table[k] = hor.of(static_cast<std::int32_t>(codes.first + k));
    return table;
}

// One section: a GEM font file of the model's glyphs.
std::vector<std::uint8_t> one_section(const bitmap_font &font, const gem_options &options, const std::string &in,
                                      notes &out_notes)
{
    const stored_header stored = stored_header_of(font, out_notes);
    // The point field holds the size the font was made at, or the font is refused.
    if (const std::int64_t points = (std::int64_t{font.point_size} + 5) / 10; !stored.field(hf::point) && points > 767)
        throw font_error(in + ": a font of " + std::to_string(points) +
                         " points; the point size of a GEM font is at most 767");
    const hor_entries hor{font.hor_offsets ? *font.hor_offsets : hor_offsets_from_bearings(font)};
    const std::map<std::int32_t, const glyph *> by_code = glyphs_by_code(font, out_notes);
    const code_range codes = section_codes(by_code, stored, in);
    const std::int64_t height = font.cell_height();
    if (height < 0 || height > 0xFFFF)
        throw font_error(in + ": a character cell of " + std::to_string(height) + " rows cannot be a GEM font");
    const bool from_gem_font =
        font.hor_offsets || std::any_of(font.properties.begin(), font.properties.end(),
                                        [](const property &p) { return p.name.rfind(GEM_PREFIX, 0) == 0; });
    const form_layout layout = lay_out_form(by_code, codes, hor, from_gem_font, in);
    const std::vector<std::uint8_t> form =
        draw_form(font, by_code, codes, hor, layout, static_cast<std::uint32_t>(height), in, out_notes, options.budget);
    gem::header h = section_header(font, options, stored, codes, layout, static_cast<std::uint32_t>(height));
    const std::vector<gem::hor_offset> hor_table = hor_table_of(hor, codes);
    // A stale table offset that lies beyond the new file would make readers
    // refuse it.
    const std::uint64_t file_size =
        gem::HEADER_SIZE + 2 * (std::uint64_t{codes.count()} + 1 + hor_table.size()) + form.size();
    if (h[hf::hor_table] >= file_size) {
        out_notes.push_back("ATARI_GEM_HOR_TABLE " + std::to_string(h[hf::hor_table]) +
                            " lies beyond the font and is written as 0");
        h[hf::hor_table] = 0;
    }
    return gem::write_font(h, layout.offsets, form, options.order, hor_table);
}

}  // namespace

std::vector<std::uint8_t> to_gem(const bitmap_font &font, const gem_options &options, const std::string &in,
                                 notes &out_notes)
{
    // The cell holds every glyph whole: a GEM font has room above and below.
    if (!cell_holds_glyphs(font)) {
        take_for_gem(options.budget, glyphs_memory(font), in);
        bitmap_font fitted = font;
        fit_cell_to_glyphs(fitted, out_notes);
        return to_gem(fitted, options, in, out_notes);
    }
    if (font.sections.empty())
        return one_section(font, options, in, out_notes);

    // Each section a font of its own: the first with the font's header
    // values, each further one with its own. Each glyph goes to the first
    // further section whose codes hold it, else to the first section; the
    // glyphs are copied into the sections.
    take_for_gem(options.budget, glyphs_memory(font), in);
    bitmap_font head = without_glyphs(font);
    head.sections.clear();
    std::vector<bitmap_font> more(font.sections.size(), head);
    for (std::size_t i = 0; i < more.size(); ++i) {
        const chained_section &s = font.sections[i];
        more[i].properties = s.header;
        more[i].properties.push_back({"ATARI_GEM_FIRST_ADE", std::to_string(s.first), false});
        more[i].properties.push_back({"ATARI_GEM_LAST_ADE", std::to_string(s.last), false});
    }
    for (const glyph &g : font.glyphs) {
        const auto it = std::find_if(font.sections.begin(), font.sections.end(),
                                     [&](const chained_section &s) { return g.code >= s.first && g.code <= s.last; });
        const auto i = static_cast<std::size_t>(it - font.sections.begin());
        (it == font.sections.end() ? head : more[i]).glyphs.push_back(g);
    }
    std::vector<std::uint8_t> file = one_section(head, options, in, out_notes);
    // The sections one after another; a section's table offsets count from
    // its own header, and each next_font points at the next header.
    std::size_t previous = 0;
    for (const bitmap_font &section : more) {
        const std::vector<std::uint8_t> bytes = one_section(section, options, in, out_notes);
        const std::uint64_t at = file.size();
        if (at + bytes.size() > gem::MAX_IMAGE_BYTES)
            throw font_error(in + ": the sections would take more than " + std::to_string(gem::MAX_IMAGE_BYTES) +
                             " bytes");
        file.insert(file.end(), bytes.begin(), bytes.end());
        const gem::field_desc &next = gem::desc(hf::next_font);
        gem::put_uint(file, previous + next.offset, next.size, static_cast<std::uint32_t>(at), options.order);
        previous = static_cast<std::size_t>(at);
    }
    return file;
}

void drop_derived_gem_properties(bitmap_font &font)
{
    bitmap_font plain = font;
    plain.hor_offsets.reset();
    plain.sections.clear();
    std::erase_if(plain.properties, [](const property &p) { return p.name.rfind(GEM_PREFIX, 0) == 0; });
    // The offsets follow the skew mask, so they are rebuilt from the mask
    // when it is carried.
    bitmap_font skewed = plain;
    if (const property *skew = font.find("ATARI_GEM_SKEW"))
        skewed.properties.push_back(*skew);
    const auto header_of = [](const bitmap_font &model) -> std::optional<gem::header> {
        notes ignored;
        gem_options intel;
        intel.order = gem::byte_order::intel;
        try {
            return gem::read_header(to_gem(model, intel, "", ignored), gem::byte_order::intel);
        } catch (const font_error &) {
            return std::nullopt;
        }
    };
    const auto derived = header_of(plain), derived_offsets = header_of(skewed);
    if (!derived || !derived_offsets)
        return;
    std::erase_if(font.properties, [&](const property &p) {
        for (const gem::field_desc &d : gem::header_layout) {
            if (glyphs_determine(d.id) || property_name(d) != p.name)
                continue;
            if (d.id == hf::name)
                return name_bytes(p.value) == derived->name;
            // The flags stay for a Motorola font: import writes Intel order
            // unless they say otherwise.
            const auto v = field_value(p, d);
            const bool offset = d.id == hf::left_offset || d.id == hf::right_offset;
            return v && *v == (offset ? *derived_offsets : *derived)[d.id];
        }
        return false;
    });
}

}  // namespace interchange
