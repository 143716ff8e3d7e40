#include "bdf_format.h"

#include "charset.h"
#include "gem_loader.h"
#include "utf8.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>

namespace interchange {

namespace {

// Largest width, height, offset or advance taken from a file: anything
// beyond it cannot be a bitmap font.
constexpr std::int64_t MAX_SIZE = 65535;

// The properties the model has fields for; all others are kept as they are.
const std::set<std::string> model_properties{"FAMILY_NAME", "FONT_ASCENT", "FONT_DESCENT", "POINT_SIZE",
                                             "PIXEL_SIZE", "CAP_HEIGHT", "X_HEIGHT", "SPACING",
                                             "RESOLUTION_X", "RESOLUTION_Y", "AVERAGE_WIDTH",
                                             "CHARSET_REGISTRY", "CHARSET_ENCODING", "ATARI_GEM_EMPTY"};

// A GEM font's horizontal offset table and its further sections, which the
// model holds as members of its own, travel as properties. The table goes
// raw, two bytes per entry in 4 hex digits, in properties of at most
// HOR_CHUNK entries each (X's BDF reader takes lines of up to 1024 bytes),
// named by the code of their first entry: ATARI_GEM_HOR_OFFSETS_32
// "0001FF00..." holds the entries of codes 32, 33, ... Section <n> of the
// chain keeps its header values under ATARI_GEM_SECTION<n>_ instead of
// ATARI_GEM_, each after the first section's values and table entries.
constexpr std::string_view GEM_PREFIX = "ATARI_GEM_";
constexpr std::string_view HOR_PREFIX = "ATARI_GEM_HOR_OFFSETS_";
constexpr std::size_t HOR_CHUNK = 128;

std::string section_prefix(std::size_t number)
{
    return std::string(GEM_PREFIX) + "SECTION" + std::to_string(number) + "_";
}

// The properties of the font's horizontal offsets and further sections.
std::vector<property> gem_table_properties(const bitmap_font &font)
{
    std::vector<property> out;
    // 0 for a code of the first section, i + 1 for one of font.sections[i].
    const auto section_of = [&](std::int32_t code) {
        for (std::size_t i = 0; i < font.sections.size(); ++i)
            if (code >= font.sections[i].first && code <= font.sections[i].last)
                return i + 1;
        return std::size_t{0};
    };
    // A section's entries, a property for each run of consecutive codes.
    const auto add_offsets = [&](std::size_t section) {
        if (!font.hor_offsets)
            return;
        static const char digits[] = "0123456789ABCDEF";
        std::string hex;
        std::int32_t first = 0, next = 0;
        const auto flush = [&] {
            if (!hex.empty())
                out.push_back({std::string(HOR_PREFIX) + std::to_string(first), hex, true});
            hex.clear();
        };
        for (const auto &[code, entry] : *font.hor_offsets) {
            if (section_of(code) != section)
                continue;
            if (code != next || hex.size() == 4 * HOR_CHUNK)
                flush();
            if (hex.empty())
                first = code;
            for (const std::int8_t side : {entry.glyph_left, entry.next_left}) {
                const auto b = static_cast<std::uint8_t>(side);
                hex += digits[b >> 4];
                hex += digits[b & 15];
            }
            next = code + 1;
        }
        flush();
    };
    add_offsets(0);
    for (std::size_t i = 0; i < font.sections.size(); ++i) {
        const chained_section &s = font.sections[i];
        const std::string prefix = section_prefix(s.number);
        const auto add = [&](const property &p) {
            const bool gem = p.name.rfind(GEM_PREFIX, 0) == 0;
            out.push_back({prefix + p.name.substr(gem ? GEM_PREFIX.size() : 0), p.value, p.is_string});
        };
        // The codes stand where the header has them: after the name.
        const auto codes_at = std::find_if(s.header.begin(), s.header.end(), [](const property &p) {
            return p.name != "ATARI_GEM_FONT_ID" && p.name != "ATARI_GEM_POINT" && p.name != "ATARI_GEM_NAME";
        });
        std::for_each(s.header.begin(), codes_at, add);
        add({"ATARI_GEM_FIRST_ADE", std::to_string(s.first), false});
        add({"ATARI_GEM_LAST_ADE", std::to_string(s.last), false});
        std::for_each(codes_at, s.header.end(), add);
        add_offsets(i + 1);
    }
    return out;
}

// Takes the properties of a GEM font's horizontal offsets and further
// sections out of the font's into its members. A property that is no such
// value is ignored with a note; the sections end at the first number
// without both codes.
void take_gem_tables(bitmap_font &font, notes &out_notes)
{
    const auto ignore = [&](const property &p) {
        out_notes.push_back(p.name + " \"" + p.value.substr(0, 40) + (p.value.size() > 40 ? "..." : "") +
                            "\" is no value for it and is ignored");
    };
    std::erase_if(font.properties, [&](const property &p) {
        if (p.name.rfind(HOR_PREFIX, 0) != 0)
            return false;
        if (!font.hor_offsets)
            font.hor_offsets.emplace();
        std::int32_t first = 0;
        const char *digits = p.name.data() + HOR_PREFIX.size(), *end = p.name.data() + p.name.size();
        const auto [stop, ec] = std::from_chars(digits, end, first);
        std::vector<gem::hor_offset> entries;
        bool valid = ec == std::errc{} && stop == end && digits != end && first >= 0 && p.value.size() % 4 == 0 &&
                     std::int64_t{first} + static_cast<std::int64_t>(p.value.size() / 4) <= 65280;
        for (std::size_t i = 0; valid && i < p.value.size(); i += 4) {
            const auto left = hex_byte(std::string_view(p.value).substr(i, 2));
            const auto next = hex_byte(std::string_view(p.value).substr(i + 2, 2));
            valid = left && next;
            if (valid)
                entries.push_back({static_cast<std::int8_t>(*left), static_cast<std::int8_t>(*next)});
        }
        if (!valid)
            ignore(p);
        for (std::size_t i = 0; valid && i < entries.size(); ++i)
            (*font.hor_offsets)[first + static_cast<std::int32_t>(i)] = entries[i];
        return true;
    });
    for (std::size_t number = 2; number <= gem::MAX_SECTIONS + 1; ++number) {
        const std::string prefix = section_prefix(number);
        const property *first = font.find(prefix + "FIRST_ADE"), *last = font.find(prefix + "LAST_ADE");
        if (!first || !last)
            break;
        chained_section s;
        s.number = number;
        const auto code = [](const property &p, std::int32_t &v) {
            const auto [end, ec] = std::from_chars(p.value.data(), p.value.data() + p.value.size(), v);
            return ec == std::errc{} && end == p.value.data() + p.value.size() && v >= 0 && v <= 65279;
        };
        if (!code(*first, s.first) || !code(*last, s.last) || s.first > s.last) {
            out_notes.push_back(prefix + "FIRST_ADE and _LAST_ADE give no codes; the section is not written");
            break;
        }
        std::vector<property> rest;
        for (property &p : font.properties) {
            if (p.name.rfind(prefix, 0) != 0) {
                rest.push_back(std::move(p));
                continue;
            }
            p.name = std::string(GEM_PREFIX) + p.name.substr(prefix.size());
            if (p.name != "ATARI_GEM_FIRST_ADE" && p.name != "ATARI_GEM_LAST_ADE")
                s.header.push_back(std::move(p));
        }
        font.properties = std::move(rest);
        font.sections.push_back(std::move(s));
    }
}

// The codes of "0-31 127 160-255": ascending numbers and ranges from 0 to
// 65535; none when the text is anything else.
std::optional<std::vector<std::int32_t>> codes_of_ranges(const std::string &text)
{
    std::vector<std::int32_t> codes;
    std::size_t at = 0;
    std::int64_t after = 0;  // the lowest code the next range may start at
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        std::int64_t low = 0, high = 0;
        const char *end = text.data() + text.size();
        auto [stop, ec] = std::from_chars(text.data() + at, end, low);
        if (ec != std::errc{})
            return std::nullopt;
        high = low;
        if (stop != end && *stop == '-') {
            const auto [stop2, ec2] = std::from_chars(stop + 1, end, high);
            if (ec2 != std::errc{})
                return std::nullopt;
            stop = stop2;
        }
        if ((stop != end && *stop != ' ') || low < after || high < low || high > 0xFFFF)
            return std::nullopt;
        for (std::int64_t c = low; c <= high; ++c)
            codes.push_back(static_cast<std::int32_t>(c));
        after = high + 1;
        at = static_cast<std::size_t>(stop - text.data());
    }
    return codes;
}

// "0-31 127 160-255" of ascending codes.
std::string ranges_of_codes(const std::vector<std::int64_t> &codes)
{
    std::string text;
    for (std::size_t i = 0; i < codes.size();) {
        std::size_t k = i;
        while (k + 1 < codes.size() && codes[k + 1] == codes[k] + 1)
            ++k;
        text += (text.empty() ? "" : " ") + std::to_string(codes[i]) + (k > i ? "-" + std::to_string(codes[k]) : "");
        i = k + 1;
    }
    return text;
}

class line_reader {
public:
    line_reader(std::span<const std::uint8_t> bytes, const std::string &in) : bytes_(bytes), in_(in) {}

    // The next line's words; false at the end of the file.
    bool next()
    {
        if (at_ >= bytes_.size())
            return false;
        ++line_;
        const std::size_t start = at_;
        while (at_ < bytes_.size() && bytes_[at_] != '\n')
            ++at_;
        text_.assign(reinterpret_cast<const char *>(bytes_.data()) + start, at_ - start);
        if (at_ < bytes_.size())
            ++at_;
        if (!text_.empty() && text_.back() == '\r')
            text_.pop_back();
        words_.clear();
        std::size_t i = 0;
        while (i < text_.size()) {
            while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t'))
                ++i;
            const std::size_t w = i;
            while (i < text_.size() && text_[i] != ' ' && text_[i] != '\t')
                ++i;
            if (i > w)
                words_.push_back(text_.substr(w, i - w));
        }
        return true;
    }

    // Skips blank lines and comments; false at the end of the file.
    bool next_statement()
    {
        while (next())
            if (!words_.empty() && words_[0] != "COMMENT")
                return true;
        return false;
    }

    const std::string &keyword() const
    {
        static const std::string none;
        return words_.empty() ? none : words_[0];
    }
    const std::vector<std::string> &words() const { return words_; }
    const std::string &text() const { return text_; }

    [[noreturn]] void fail(const std::string &what) const
    {
        throw font_error(in_ + ":" + std::to_string(std::max<std::size_t>(line_, 1)) + ": " + what);
    }
    // At the end of the file: the error names the line after the last.
    [[noreturn]] void fail_at_end(const std::string &what)
    {
        line_ += 1;
        fail(what);
    }

    // Word i as a number within [low, high].
    std::int64_t number(std::size_t i, std::int64_t low, std::int64_t high) const
    {
        if (i >= words_.size())
            fail(keyword() + " needs " + std::to_string(i) + " number" + (i == 1 ? "" : "s"));
        std::int64_t v = 0;
        const std::string &w = words_[i];
        const char *begin = w.data() + (w.size() > 1 && w[0] == '+' ? 1 : 0);
        const auto [ptr, ec] = std::from_chars(begin, w.data() + w.size(), v);
        if (ec != std::errc{} || ptr != w.data() + w.size())
            fail(keyword() + ": \"" + w + "\" is not a number");
        if (v < low || v > high)
            fail(keyword() + ": " + w + " is out of range (" + std::to_string(low) + " to " +
                 std::to_string(high) + ")");
        return v;
    }

private:
    std::span<const std::uint8_t> bytes_;
    const std::string &in_;
    std::size_t at_ = 0;
    std::size_t line_ = 0;
    std::string text_;
    std::vector<std::string> words_;
};

// A property line: NAME, then a number or a quoted string ("" inside is ").
property read_property(const line_reader &r)
{
    property p;
    p.name = r.keyword();
    const std::string &text = r.text();
    std::size_t i = text.find(p.name) + p.name.size();
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i < text.size() && text[i] == '"') {
        p.is_string = true;
        for (++i; i < text.size(); ++i) {
            if (text[i] == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"')
                    ++i;
                else
                    break;
            }
            p.value += text[i];
        }
        if (i >= text.size())
            r.fail("property " + p.name + ": the string has no closing quote");
    } else {
        p.value = text.substr(i);
        while (!p.value.empty() && (p.value.back() == ' ' || p.value.back() == '\t'))
            p.value.pop_back();
    }
    return p;
}

std::optional<std::int32_t> property_number(const property &p, const line_reader &r)
{
    std::int64_t v = 0;
    const char *end = p.value.data() + p.value.size();
    const auto [ptr, ec] = std::from_chars(p.value.data(), end, v);
    if (ec != std::errc{} || ptr != end || p.is_string)
        r.fail("property " + p.name + " needs a number");
    if (v < -MAX_SIZE || v > 10 * MAX_SIZE)
        r.fail("property " + p.name + ": " + p.value + " is out of range");
    return static_cast<std::int32_t>(v);
}

// Gives the glyphs their characters when the registry names a charset:
// ISO10646 codes are characters, other registries' codes go through their
// table (control codes and unassigned ones stay without a character).
void set_characters(bitmap_font &font, const std::string &registry, const std::string &encoding)
{
    std::string r = registry;
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return std::toupper(c); });
    if (r == "ISO10646") {
        for (glyph &g : font.glyphs)
            if (g.code >= 0 && gem::is_scalar_value(static_cast<char32_t>(g.code)))
                g.unicode = static_cast<char32_t>(g.code);
        return;
    }
    const charset *set = find_charset_of_registry(registry, encoding);
    if (!set)
        return;
    for (glyph &g : font.glyphs)
        if (g.code >= 0 && g.code < 256 && set->chars[static_cast<std::size_t>(g.code)])
            g.unicode = set->chars[static_cast<std::size_t>(g.code)];
}

// Reads one STARTCHAR ... ENDCHAR block; the reader stands on STARTCHAR.
// A glyph the font keeps is taken from `budget` before its bitmap is made;
// one it drops (past the count of CHARS) must fit in what is left.
glyph read_glyph(line_reader &r, std::optional<std::int32_t> default_advance, gem::memory_budget &budget, bool keep)
{
    glyph g;
    bool has_encoding = false, has_bbx = false, has_advance = false;
    while (true) {
        if (!r.next_statement())
            r.fail_at_end("ENDCHAR missing");
        const std::string &k = r.keyword();
        if (k == "ENCODING") {
            g.code = static_cast<std::int32_t>(r.number(1, std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max()));
            has_encoding = true;
        } else if (k == "DWIDTH") {
            // Negative for an accent that overprints the next letter.
            g.advance = static_cast<std::int32_t>(r.number(1, -MAX_SIZE, MAX_SIZE));
            has_advance = true;
        } else if (k == "BBX") {
            const auto w = r.number(1, 0, MAX_SIZE), h = r.number(2, 0, MAX_SIZE);
            g.x_off = static_cast<std::int32_t>(r.number(3, -MAX_SIZE, MAX_SIZE));
            g.y_off = static_cast<std::int32_t>(r.number(4, -MAX_SIZE, MAX_SIZE));
            g.width = static_cast<std::uint32_t>(w);
            g.height = static_cast<std::uint32_t>(h);
            has_bbx = true;
        } else if (k == "BITMAP") {
            if (!has_bbx)
                r.fail("BITMAP before BBX");
            const std::uint64_t bytes = glyph_memory(g.width, g.height);
            if (keep ? !budget.take(bytes) : bytes > budget.left())
                r.fail("the bitmaps take more than " + std::to_string(budget.limit()) + " bytes");
            g.clear(g.width, g.height);
            const std::size_t digits = 2 * g.row_bytes();
            for (std::uint32_t y = 0; y < g.height; ++y) {
                if (!r.next())
                    r.fail_at_end("BITMAP has " + std::to_string(y) + " rows; BBX says " + std::to_string(g.height));
                const std::string row = r.words().empty() ? std::string() : r.words()[0];
                if (row == "ENDCHAR")
                    r.fail("BITMAP has " + std::to_string(y) + " rows; BBX says " + std::to_string(g.height));
                if (row.size() != digits || r.words().size() > 1)
                    r.fail("bitmap row \"" + r.text() + "\" should be " + std::to_string(digits) +
                           " hex digits for BBX width " + std::to_string(g.width));
                for (std::size_t i = 0; i < digits; i += 2) {
                    const auto byte = hex_byte(std::string_view(row).substr(i, 2));
                    if (!byte)
                        r.fail("bitmap row \"" + row + "\" is not hexadecimal");
                    g.bits[y * g.row_bytes() + i / 2] = *byte;
                }
                // Bits right of the width are padding.
                if (g.width % 8)
                    g.bits[y * g.row_bytes() + g.row_bytes() - 1] &= static_cast<std::uint8_t>(0xFF00u >> (g.width % 8));
            }
            if (!r.next_statement())
                r.fail_at_end("ENDCHAR missing");
            if (r.keyword() == "STARTCHAR" || r.keyword() == "ENDFONT")
                r.fail("ENDCHAR missing");
            if (r.keyword() != "ENDCHAR")
                r.fail("BITMAP has more rows than BBX says (" + std::to_string(g.height) + ")");
            if (!has_encoding)
                r.fail("ENCODING missing");
            if (!has_advance) {
                if (!default_advance)
                    r.fail("DWIDTH missing");
                g.advance = *default_advance;
            }
            return g;
        } else if (k == "ENDCHAR") {
            r.fail(has_bbx ? "BITMAP missing" : "BBX missing");
        } else if (k == "STARTCHAR" || k == "ENDFONT") {
            r.fail("ENDCHAR missing");
        }
        // SWIDTH, SWIDTH1, DWIDTH1, VVECTOR: not needed for bitmaps.
    }
}

}  // namespace

bitmap_font read_bdf(std::span<const std::uint8_t> bytes, const std::string &in, notes &out_notes,
                     gem::memory_budget *budget)
{
    gem::memory_budget own;
    if (!budget)
        budget = &own;
    line_reader r(bytes, in);
    if (!r.next_statement() || r.keyword() != "STARTFONT")
        r.fail("STARTFONT missing; not a BDF font");

    bitmap_font font;
    std::optional<std::int32_t> ascent, descent, default_advance;
    std::optional<std::int64_t> box_h, box_y;
    std::optional<property> empty;
    std::optional<std::int64_t> chars;
    std::string registry, encoding;
    std::size_t glyph_count = 0;
    while (true) {
        if (!r.next_statement())
            r.fail_at_end("ENDFONT missing");
        const std::string &k = r.keyword();
        if (k == "ENDFONT")
            break;
        if (k == "FONTBOUNDINGBOX") {
            r.number(1, 0, MAX_SIZE);
            box_h = r.number(2, 0, MAX_SIZE);
            r.number(3, -MAX_SIZE, MAX_SIZE);
            box_y = r.number(4, -MAX_SIZE, MAX_SIZE);
        } else if (k == "DWIDTH") {
            default_advance = static_cast<std::int32_t>(r.number(1, 0, MAX_SIZE));
        } else if (k == "STARTPROPERTIES") {
            const std::int64_t count = r.number(1, 0, 100000);
            std::int64_t seen = 0;
            while (true) {
                if (!r.next_statement())
                    r.fail_at_end("ENDPROPERTIES missing");
                if (r.keyword() == "ENDPROPERTIES")
                    break;
                if (r.keyword() == "STARTCHAR" || r.keyword() == "CHARS" || r.keyword() == "ENDFONT")
                    r.fail("ENDPROPERTIES missing");
                ++seen;
                property p = read_property(r);
                if (p.name == "FAMILY_NAME")
                    font.family = p.value;
                else if (p.name == "FONT_ASCENT")
                    ascent = property_number(p, r);
                else if (p.name == "FONT_DESCENT")
                    descent = property_number(p, r);
                else if (p.name == "POINT_SIZE")
                    font.point_size = *property_number(p, r);
                else if (p.name == "CAP_HEIGHT")
                    font.cap_height = property_number(p, r);
                else if (p.name == "X_HEIGHT")
                    font.x_height = property_number(p, r);
                else if (p.name == "CHARSET_REGISTRY")
                    registry = p.value;
                else if (p.name == "CHARSET_ENCODING")
                    encoding = p.value;
                else if (p.name == "SPACING")
                    font.monospaced = p.value == "C" || p.value == "M" || p.value == "c" || p.value == "m";
                else if (p.name == "ATARI_GEM_EMPTY")
                    empty = std::move(p);
                else if (!model_properties.count(p.name))
                    font.properties.push_back(std::move(p));
            }
            if (seen != count)
                r.fail("STARTPROPERTIES says " + std::to_string(count) + " properties; there are " +
                       std::to_string(seen));
        } else if (k == "CHARS") {
            chars = r.number(1, 0, 10 * MAX_SIZE);
        } else if (k == "STARTCHAR") {
            if (!chars)
                r.fail("STARTCHAR before CHARS");
            // Glyphs past the count CHARS gives are read, to count them,
            // but not kept: a file of millions of them stays small in memory.
            const bool keep = glyph_count < static_cast<std::size_t>(*chars);
            glyph g = read_glyph(r, default_advance, *budget, keep);
            if (keep)
                font.glyphs.push_back(std::move(g));
            ++glyph_count;
        }
        // FONT, SIZE, CONTENTVERSION, METRICSSET and others: not needed.
    }
    if (!chars)
        r.fail("CHARS missing");
    if (static_cast<std::size_t>(*chars) != glyph_count)
        r.fail("CHARS says " + std::to_string(*chars) + " characters; there are " + std::to_string(glyph_count));
    if (!ascent || !descent) {
        if (!box_h)
            r.fail("FONT_ASCENT and FONT_DESCENT missing, and no FONTBOUNDINGBOX to take them from");
        ascent = ascent.value_or(static_cast<std::int32_t>(*box_h + *box_y));
        descent = descent.value_or(static_cast<std::int32_t>(-*box_y));
    }
    if (std::int64_t{*ascent} + *descent < 0 || std::int64_t{*ascent} + *descent > MAX_SIZE)
        r.fail("FONT_ASCENT " + std::to_string(*ascent) + " and FONT_DESCENT " + std::to_string(*descent) +
               " make no character cell");
    font.ascent = *ascent;
    font.descent = *descent;
    if (empty) {
        const auto codes = codes_of_ranges(empty->value);
        if (!codes) {
            out_notes.push_back("ATARI_GEM_EMPTY \"" + empty->value.substr(0, 40) +
                                "\" is no list of codes and is ignored");
        } else {
            std::set<std::int32_t> present;
            for (const glyph &g : font.glyphs)
                present.insert(g.code);
            for (std::int32_t code : *codes)
                if (!present.count(code)) {
                    if (!budget->take(glyph_memory(0, 0)))
                        r.fail("the glyphs take more than " + std::to_string(budget->limit()) + " bytes");
                    glyph g;
                    g.code = code;
                    font.glyphs.push_back(std::move(g));
                }
            std::stable_sort(font.glyphs.begin(), font.glyphs.end(),
                             [](const glyph &a, const glyph &b) { return a.code < b.code; });
        }
    }
    take_gem_tables(font, out_notes);
    set_characters(font, registry, encoding);
    return font;
}

bitmap_font read_bdf(std::span<const std::uint8_t> bytes, const std::string &in)
{
    notes ignored;
    return read_bdf(bytes, in, ignored);
}

namespace {

// A property string. A BDF string cannot break its line, so line breaks and
// other control characters become spaces.
std::string quoted(const std::string &s)
{
    std::string q = "\"";
    for (char c : s) {
        q += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
        if (c == '"')
            q += '"';
    }
    return q + "\"";
}

// A family name fit for a field of the FONT line (no '-', printable).
std::string xlfd_field(const std::string &s)
{
    std::string f;
    for (unsigned char c : s)
        f += (c == '-' || c < 0x20 || c == 0x7F) ? ' ' : static_cast<char>(c);
    return f;
}

}  // namespace

std::string write_bdf(const bitmap_font &font, const std::string &in, gem::memory_budget *budget)
{
    // Two hex digits and a line end per bitmap row byte, and a few hundred
    // bytes of metrics per glyph, counted before any is written.
    std::uint64_t text_bytes = 4096;
    for (const glyph &g : font.glyphs)
        text_bytes += 256 + std::uint64_t{g.height} * (2 * g.row_bytes() + 1);
    gem::memory_budget own;
    if (!budget)
        budget = &own;
    if (!budget->take(text_bytes))
        throw font_error(in + ": the BDF text would take more than " + std::to_string(budget->limit()) + " bytes");
    const std::int32_t pixel_size = std::max(font.cell_height(), 0);
    // The point size and resolution agree with the pixel size; without a
    // point size the font is taken at 72 dpi.
    const std::int32_t point = font.point_size > 0 ? std::max(1, (font.point_size + 5) / 10) : std::max(pixel_size, 1);
    const std::int32_t resolution =
        font.point_size > 0 && pixel_size > 0
            ? std::max(1, static_cast<std::int32_t>(std::lround(722.7 * pixel_size / font.point_size)))
            : 72;

    // The glyphs written, and the encodings of those left out.
    std::vector<const glyph *> written;
    std::vector<std::int64_t> empty;

    // Bounding box of all glyphs; the cell when there are none.
    std::int64_t x0 = 0, y0 = -font.descent, x1 = 0, y1 = font.ascent;
    bool any = false;
    std::int64_t advance_sum = 0;
    for (const glyph &g : font.glyphs) {
        if (is_absent(g))
            continue;
        written.push_back(&g);
        advance_sum += g.advance;
        if (g.width == 0 || g.height == 0)
            continue;
        const std::int64_t gx1 = std::int64_t{g.x_off} + g.width, gy1 = std::int64_t{g.y_off} + g.height;
        x0 = any ? std::min<std::int64_t>(x0, g.x_off) : g.x_off;
        y0 = any ? std::min<std::int64_t>(y0, g.y_off) : g.y_off;
        x1 = any ? std::max(x1, gx1) : gx1;
        y1 = any ? std::max(y1, gy1) : gy1;
        any = true;
    }
    const std::int64_t average = written.empty() ? 0 : advance_sum * 10 / static_cast<std::int64_t>(written.size());
    // Character cells only when the glyphs written are all as wide.
    const bool one_advance = std::all_of(written.begin(), written.end(),
                                         [&](const glyph *g) { return g->advance == written.front()->advance; });
    const char *spacing = font.monospaced && one_advance ? "C" : "P";
    // Glyphs that know their characters are written by character, in
    // Unicode; without any, codes stay numbers.
    const bool unicode = has_characters(font);
    // X fonts hold 16-bit encodings only: a character beyond them goes to
    // the Private Use Area place of its code.
    auto encoding_of = [&](const glyph &g) -> std::int64_t {
        if (!unicode)
            return g.code;
        const char32_t c = g.unicode.value_or(private_use_char(g.code));
        return c > 0xFFFF ? private_use_char(g.code) : c;
    };

    std::string props;
    int prop_count = 0;
    auto prop = [&](const std::string &name, const std::string &value) {
        props += name + " " + value + "\n";
        ++prop_count;
    };
    prop("FAMILY_NAME", quoted(font.family));
    prop("FONT_ASCENT", std::to_string(font.ascent));
    prop("FONT_DESCENT", std::to_string(font.descent));
    prop("PIXEL_SIZE", std::to_string(pixel_size));
    prop("POINT_SIZE", std::to_string(font.point_size > 0 ? font.point_size : 10 * point));
    prop("RESOLUTION_X", std::to_string(resolution));
    prop("RESOLUTION_Y", std::to_string(resolution));
    prop("SPACING", quoted(spacing));
    prop("AVERAGE_WIDTH", std::to_string(average));
    if (unicode) {
        prop("CHARSET_REGISTRY", quoted("ISO10646"));
        prop("CHARSET_ENCODING", quoted("1"));
    }
    if (font.cap_height)
        prop("CAP_HEIGHT", std::to_string(*font.cap_height));
    if (font.x_height)
        prop("X_HEIGHT", std::to_string(*font.x_height));
    for (const glyph &g : font.glyphs)
        if (is_absent(g))
            empty.push_back(encoding_of(g));
    std::sort(empty.begin(), empty.end());
    empty.erase(std::unique(empty.begin(), empty.end()), empty.end());
    if (!empty.empty())
        prop("ATARI_GEM_EMPTY", quoted(ranges_of_codes(empty)));
    for (const property &p : font.properties)
        if (!model_properties.count(p.name))
            prop(p.name, p.is_string ? quoted(p.value) : p.value);
    for (const property &p : gem_table_properties(font))
        prop(p.name, p.is_string ? quoted(p.value) : p.value);

    std::string out = "STARTFONT 2.1\n";
    out.reserve(static_cast<std::size_t>(text_bytes) + props.size());
    out += "FONT -Atari-" + xlfd_field(font.family) + "-Medium-R-Normal--" + std::to_string(pixel_size) + "-" +
           std::to_string(10 * point) + "-" + std::to_string(resolution) + "-" + std::to_string(resolution) + "-" +
           spacing + "-" + std::to_string(average) + (unicode ? "-ISO10646-1\n" : "-Atari-ST\n");
    out += "SIZE " + std::to_string(point) + " " + std::to_string(resolution) + " " + std::to_string(resolution) + "\n";
    out += "FONTBOUNDINGBOX " + std::to_string(x1 - x0) + " " + std::to_string(y1 - y0) + " " + std::to_string(x0) +
           " " + std::to_string(y0) + "\n";
    out += "STARTPROPERTIES " + std::to_string(prop_count) + "\n" + props + "ENDPROPERTIES\n";
    out += "CHARS " + std::to_string(written.size()) + "\n";
    static const char digits[] = "0123456789ABCDEF";
    for (const glyph *written_glyph : written) {
        const glyph &g = *written_glyph;
        const bool empty = g.width == 0 || g.height == 0;
        // Scalable width in thousandths of the point size.
        const long swidth = std::lround(g.advance * 72000.0 / (point * static_cast<double>(resolution)));
        out += "STARTCHAR char" + std::to_string(encoding_of(g)) + "\n";
        out += "ENCODING " + std::to_string(encoding_of(g)) + "\n";
        out += "SWIDTH " + std::to_string(swidth) + " 0\n";
        out += "DWIDTH " + std::to_string(g.advance) + " 0\n";
        // An empty glyph gets one blank pixel: X servers refuse a font whose
        // last glyph has no bitmap bytes at all.
        if (empty)
            out += "BBX 1 1 0 0\nBITMAP\n00\n";
        else
            out += "BBX " + std::to_string(g.width) + " " + std::to_string(g.height) + " " + std::to_string(g.x_off) +
                   " " + std::to_string(g.y_off) + "\nBITMAP\n";
        for (std::uint32_t y = 0; !empty && y < g.height; ++y) {
            for (std::size_t i = 0; i < g.row_bytes(); ++i) {
                const std::uint8_t b = g.bits[y * g.row_bytes() + i];
                out += digits[b >> 4];
                out += digits[b & 15];
            }
            out += '\n';
        }
        out += "ENDCHAR\n";
    }
    out += "ENDFONT\n";
    return out;
}

}  // namespace interchange
