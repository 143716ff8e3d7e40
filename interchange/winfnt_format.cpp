#include "winfnt_format.h"

#include "byte_io.h"
#include "gem_loader.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace interchange {

namespace {

// Header fields, in file order; every number is little-endian.
enum class ff : std::uint8_t {
    // An enumerator's value is its index in the layout table, so a field added here needs its
    // entry at the same place there.
    version, size, copyright, type, points, vert_res, horiz_res, ascent, internal_leading,
    external_leading, italic, underline, strike_out, weight, charset, pix_width, pix_height,
    pitch_and_family, avg_width, max_width, first_char, last_char, default_char, break_char,
    width_bytes, device, face, bits_pointer, bits_offset, reserved,
    // version 3 only
    flags, a_space, b_space, c_space, color_pointer, reserved1,
};

// Where a header field stands: its byte offset in the file and its length in bytes. The id repeats
// the entry's index, so that the compiler can check the order.
struct field_desc {
    ff id;
    std::uint16_t offset;
    std::uint8_t size;
};

// Fields are packed without padding, so many numbers stand at odd offsets (weight at 83, avg_width
// at 91). This is why the header is read byte by byte through this table and not through a struct
// laid over the bytes.
constexpr std::array<field_desc, 36> layout{{
    {ff::version, 0, 2},          {ff::size, 2, 4},
    {ff::copyright, 6, 60},       {ff::type, 66, 2},
    {ff::points, 68, 2},          {ff::vert_res, 70, 2},
    {ff::horiz_res, 72, 2},       {ff::ascent, 74, 2},
    {ff::internal_leading, 76, 2}, {ff::external_leading, 78, 2},
    {ff::italic, 80, 1},          {ff::underline, 81, 1},
    {ff::strike_out, 82, 1},      {ff::weight, 83, 2},
    {ff::charset, 85, 1},         {ff::pix_width, 86, 2},
    {ff::pix_height, 88, 2},      {ff::pitch_and_family, 90, 1},
    {ff::avg_width, 91, 2},       {ff::max_width, 93, 2},
    {ff::first_char, 95, 1},      {ff::last_char, 96, 1},
    {ff::default_char, 97, 1},    {ff::break_char, 98, 1},
    {ff::width_bytes, 99, 2},     {ff::device, 101, 4},
    {ff::face, 105, 4},           {ff::bits_pointer, 109, 4},
    {ff::bits_offset, 113, 4},    {ff::reserved, 117, 1},
    {ff::flags, 118, 4},          {ff::a_space, 122, 2},
    {ff::b_space, 124, 2},        {ff::c_space, 126, 2},
    {ff::color_pointer, 128, 4},  {ff::reserved1, 132, 16},
}};

// A plain index lookup; it finds the right entry only because layout_is_contiguous proves that
// entry i describes field i.
constexpr const field_desc &desc(ff f) { return layout[static_cast<std::size_t>(f)]; }

constexpr bool layout_is_contiguous()
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        if (static_cast<std::size_t>(layout[i].id) != i || layout[i].offset != at)
            return false;
        at += layout[i].size;
    }
    return at == 148;
}
// Checked when compiling, so an entry misplaced or given a wrong size stops the build instead of
// shifting every later field.
static_assert(layout_is_contiguous(), ".FNT header fields must tile the 148 bytes");
// Ties the constant, declared elsewhere, to this table: it must end right after bits_pointer, at
// 109 + 4 = 113.
static_assert(FNT_DIRECTORY_HEADER == desc(ff::bits_pointer).offset + 4);

// A version 2 header ends where the fields of version 3 begin, so the offset of the first of those
// is its size.
constexpr std::size_t V2_HEADER = desc(ff::flags).offset;  // 118
constexpr std::size_t V3_HEADER = 148;
constexpr std::size_t COPYRIGHT_SIZE = desc(ff::copyright).size;
constexpr std::uint16_t VERSION2 = 0x0200, VERSION3 = 0x0300;
constexpr std::uint8_t PITCH_VARIABLE = 0x01;  // low bit of dfPitchAndFamily
constexpr std::uint8_t FF_MODERN = 0x30;       // the family of fixed-pitch faces
// Values of the flags field, which only a version 3 header has.
constexpr std::uint32_t DFF_FIXED = 0x0001, DFF_PROPORTIONAL = 0x0002;
constexpr std::uint16_t FW_NORMAL = 400;
constexpr std::uint16_t RESOLUTION = 96;  // dots per inch, both ways
constexpr std::string_view GEM_PREFIX = "ATARI_GEM_";
constexpr std::string_view GEM_MARK = "GEM";

// Numbers are little-endian.
std::uint32_t get(std::span<const std::uint8_t> b, std::size_t at, std::size_t size)
{
    return gem::get_uint(b, at, size, gem::byte_order::intel);
}

std::uint32_t get(std::span<const std::uint8_t> b, ff f) { return get(b, desc(f).offset, desc(f).size); }

void put(std::span<std::uint8_t> b, std::size_t at, std::size_t size, std::uint32_t v)
{
    gem::put_uint(b, at, size, v, gem::byte_order::intel);
}

void put(std::span<std::uint8_t> b, ff f, std::uint32_t v) { put(b, desc(f).offset, desc(f).size, v); }

// The NUL-terminated string at `at`, or up to the end.
std::string string_at(std::span<const std::uint8_t> b, std::size_t at, std::size_t limit)
{
    std::string s;
    for (std::size_t i = at; i < limit && b[i]; ++i)
        s += static_cast<char>(b[i]);
    return s;
}

// The header checks every reader of a .FNT needs; returns the header size.
std::size_t checked_header(std::span<const std::uint8_t> b, const std::string &in)
{
    // The shorter header is checked first: until those 118 bytes are known to be there, not even
    // the version can be read.
    if (b.size() < V2_HEADER)
        throw font_error(in + ": truncated .FNT header (" + std::to_string(b.size()) + " of " +
                         std::to_string(V2_HEADER) + " bytes)");
    const std::uint32_t version = get(b, ff::version);
    if (version != VERSION2 && version != VERSION3) {
        static const char digits[] = "0123456789ABCDEF";
        // Four hex digits, highest first: version 0x0100 is shown as "0x0100".
        std::string hex = "0x";
        for (int shift = 12; shift >= 0; shift -= 4)
            hex += digits[(version >> shift) & 15];
        throw font_error(in + ": a Windows font of version " + hex + "; only versions 2 and 3 are read");
    }
    const std::size_t header = version == VERSION3 ? V3_HEADER : V2_HEADER;
    // Asked again because a version 3 file of, say, 130 bytes passes the first check but lacks the
    // end of its 148-byte header.
    if (b.size() < header)
        throw font_error(in + ": truncated .FNT header (" + std::to_string(b.size()) + " of " +
                         std::to_string(header) + " bytes)");
    // Bit 0 of the type marks a vector font, whose data are strokes and not bitmaps.
    if (get(b, ff::type) & 1)
        throw font_error(in + ": a vector font; only raster fonts are read");
    // A file longer than its size field is accepted; only a shorter one is refused. Later bounds
    // are checked against the bytes really present, not against this field.
    if (get(b, ff::size) > b.size())
        throw font_error(in + ": the font claims " + std::to_string(get(b, ff::size)) + " bytes, the file has " +
                         std::to_string(b.size()));
    if (get(b, ff::pix_height) == 0)
        throw font_error(in + ": the font's height is 0");
    // The name must start inside the file, but need not end with a NUL there: string_at stops at
    // the end of the bytes. An offset of 0 passes and means no name.
    if (get(b, ff::face) >= b.size())
        throw font_error(in + ": the face name at byte " + std::to_string(get(b, ff::face)) + " is past the end");
    return header;
}

std::string face_of(std::span<const std::uint8_t> b)
{
    // Offset 0 would point at the version number, so it is taken as "no name". Call only after
    // checked_header, which has made sure that the offset is within the bytes.
    const std::uint32_t at = get(b, ff::face);
    return at == 0 ? std::string() : string_at(b, at, b.size());
}

// The GEM header values travel in the copyright string as "GEM key=value
// ...", each under a short key, in decimal.
struct gem_key {
    // The name in the model and the short key in the file. The keys are short because all the
    // values share 60 bytes.
    std::string_view property;
    std::string_view key;
};
constexpr std::array<gem_key, 19> gem_keys{{
    {"ATARI_GEM_FONT_ID", "id"},         {"ATARI_GEM_POINT", "pt"},          {"ATARI_GEM_FIRST_ADE", "first"},
    {"ATARI_GEM_LAST_ADE", "last"},      {"ATARI_GEM_ASCENT", "asc"},        {"ATARI_GEM_HALF", "half"},
    {"ATARI_GEM_DESCENT", "desc"},       {"ATARI_GEM_BOTTOM", "bot"},        {"ATARI_GEM_MAX_CHAR_WIDTH", "chw"},
    {"ATARI_GEM_MAX_CELL_WIDTH", "cew"}, {"ATARI_GEM_LEFT_OFFSET", "lo"},    {"ATARI_GEM_RIGHT_OFFSET", "ro"},
    {"ATARI_GEM_THICKEN", "thk"},        {"ATARI_GEM_UL_SIZE", "ul"},        {"ATARI_GEM_LIGHTEN", "lit"},
    {"ATARI_GEM_SKEW", "skew"},          {"ATARI_GEM_FLAGS", "fl"},          {"ATARI_GEM_HOR_TABLE", "hor"},
    {"ATARI_GEM_NEXT_FONT", "next"},
}};

// The ATARI_GEM_ properties of a copyright string of GEM values; none when
// the string is anything else.
std::optional<std::vector<property>> gem_properties_of(const std::string &copyright)
{
    if (copyright.rfind(GEM_MARK, 0) != 0)
        return std::nullopt;
    std::vector<property> props;
    std::size_t at = GEM_MARK.size();
    while (at < copyright.size()) {
        if (copyright[at] != ' ')
            return std::nullopt;
        // Each token runs from after the space to the next space or the end. In "GEM id=1 pt=10",
        // at is 3, end is 8 and the token is "id=1"; at then moves to 8, on the next space. Two
        // spaces in a row give an empty token, which is refused.
        const std::size_t end = std::min(copyright.find(' ', at + 1), copyright.size());
        const std::string_view token = std::string_view(copyright).substr(at + 1, end - at - 1);
        const std::size_t eq = token.find('=');
        const auto known = std::find_if(gem_keys.begin(), gem_keys.end(),
                                        [&](const gem_key &k) { return k.key == token.substr(0, eq); });
        std::int64_t value = 0;
        // Without a "=", eq is npos and eq + 1 wraps to 0, so the pointer stays within the token;
        // the test below then refuses it.
        const auto [stop, error] = std::from_chars(token.data() + std::min(eq + 1, token.size()),
                                                   token.data() + token.size(), value);
        if (eq == std::string_view::npos || known == gem_keys.end() || error != std::errc() ||
            stop != token.data() + token.size())
            return std::nullopt;
        // The digits are kept as written; the parsed number served only as a check.
        props.push_back({std::string(known->property), std::string(token.substr(eq + 1)), false});
        at = end;
    }
    return props;
}

// The copyright string: the GEM header values that fit, else the model's
// own copyright.
std::string copyright_of(const bitmap_font &font, notes &out_notes)
{
    std::string text(GEM_MARK);
    std::vector<std::string> left_out;
    bool any = false;
    for (const property &p : font.properties) {
        if (p.name.rfind(GEM_PREFIX, 0) != 0)
            continue;
        any = true;
        const auto known = std::find_if(gem_keys.begin(), gem_keys.end(),
                                        [&](const gem_key &k) { return k.property == p.name; });
        std::string token;
        if (known != gem_keys.end())
            token.append(" ").append(known->key).append("=").append(p.value);
        // Taken in the order of the properties. A token that does not fit is skipped, not cut, and
        // a shorter one after it may still go in. A property without a short key has an empty
        // token and is reported with those left out.
        if (!token.empty() && text.size() + token.size() <= COPYRIGHT_SIZE)
            text += token;
        else
            left_out.push_back(p.name);
    }
    if (!left_out.empty()) {
        std::string list;
        for (const std::string &name : left_out)
            list += (list.empty() ? "" : ", ") + name;
        out_notes.push_back(count_of(left_out.size(), "GEM header value", "GEM header values") +
                            " beyond what the 60-byte copyright string holds left out: " + list);
    }
    if (any)
        return text;
    const property *own = font.find("COPYRIGHT");
    return own ? own->value.substr(0, COPYRIGHT_SIZE) : std::string();
}

}  // namespace

// Looks at the version number alone: low byte 0, high byte 1 to 3. This is a quick guess at the
// format; checked_header does the real validation and refuses version 1 by name.
bool is_fnt(std::span<const std::uint8_t> bytes)
{
    // Version 1 fonts too, for a clear refusal.
    return bytes.size() >= 2 && bytes[0] == 0 && bytes[1] >= 1 && bytes[1] <= VERSION3 >> 8;
}

fnt_summary summarize_fnt(std::span<const std::uint8_t> bytes, const std::string &in)
{
    // The width table and bitmaps are not looked at, so a font that can be summarized may still be
    // refused by read_fnt.
    checked_header(bytes, in);
    return {face_of(bytes), get(bytes, ff::points), get(bytes, ff::pix_height),
            static_cast<std::uint8_t>(get(bytes, ff::charset)), get(bytes, ff::horiz_res), get(bytes, ff::vert_res)};
}

bitmap_font read_fnt(std::span<const std::uint8_t> b, const std::string &in, notes &out_notes)
{
    const std::size_t header = checked_header(b, in);
    const bool v3 = header == V3_HEADER;
    const std::uint32_t height = get(b, ff::pix_height);
    const std::uint32_t ascent = get(b, ff::ascent);
    const std::uint32_t first = get(b, ff::first_char), last = get(b, ff::last_char);
    if (first > last)
        throw font_error(in + ": the first character, " + std::to_string(first) + ", is above the last, " +
                         std::to_string(last));
    if (ascent > height)
        throw font_error(in + ": the ascent of " + std::to_string(ascent) + " rows is more than the height of " +
                         std::to_string(height));
    // An entry is a 2-byte width and an offset of 2 bytes in version 2 or 4 in version 3. Both
    // character codes are single bytes, so count is at most 256.
    const std::size_t entry = v3 ? 6 : 4, count = last - first + 1;
    if (header + count * entry > b.size())
        throw font_error(in + ": the width table runs past the end (" + std::to_string(count) + " entries need " +
                         std::to_string(header + count * entry) + " bytes, the file has " + std::to_string(b.size()) +
                         ")");

    bitmap_font font;
    font.family = face_of(b);
    font.ascent = static_cast<std::int32_t>(ascent);
    font.descent = static_cast<std::int32_t>(height - ascent);
    // The model counts in tenths of a point: 10 points become 100.
    font.point_size = static_cast<std::int32_t>(get(b, ff::points) * 10);
    font.monospaced = (get(b, ff::pitch_and_family) & PITCH_VARIABLE) == 0;
    const std::string copyright = string_at(b, desc(ff::copyright).offset, desc(ff::copyright).offset + COPYRIGHT_SIZE);
    if (auto gem = gem_properties_of(copyright))
        font.properties = std::move(*gem);
    else if (!copyright.empty())
        font.properties.push_back({"COPYRIGHT", copyright, true});

    std::uint64_t total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = header + i * entry;
        const std::uint32_t width = get(b, at, 2);
        // Offsets count from the start of the file, not from the end of the table.
        const std::uint64_t offset = get(b, at + 2, v3 ? 4 : 2);
        const std::uint64_t columns = (width + 7) / 8;
        const std::int32_t code = static_cast<std::int32_t>(first + i);
        // Computed in 64 bits, so that a large offset or size cannot wrap around and pass.
        if (offset + columns * height > b.size())
            throw font_error(in + ": the bitmap of character " + std::to_string(code) + " runs past the end");
        // Entries may point at the same bytes, so a small file could ask for 256 large glyphs. The
        // sum is held to the limit before clear() allocates the glyph.
        total += columns * height;
        if (total > gem::MAX_IMAGE_BYTES)
            throw font_error(in + ": the bitmaps take more than the limit of " + std::to_string(gem::MAX_IMAGE_BYTES) +
                             " bytes");
        glyph g;
        g.code = code;
        g.advance = static_cast<std::int32_t>(width);
        // The bitmap covers the whole cell, so its bottom row lies descent rows below the
        // baseline.
        g.y_off = -font.descent;
        g.clear(width, height);
        // Column c of row r is byte c * height + r; the bits past the width
        // are not the glyph's.
        const std::uint8_t tail = width % 8 ? static_cast<std::uint8_t>(0xFF00u >> (width % 8)) : 0xFF;
        // Turns columns into rows. With width 10 and height 16 there are 2 columns: byte 1 of row
        // 3 comes from offset + 1 * 16 + 3 and goes to bits[3 * 2 + 1]. Only the last column is
        // masked, here with 0xC0, which keeps its 2 pixels.
        for (std::uint32_t c = 0; c < columns; ++c)
            for (std::uint32_t r = 0; r < height; ++r)
                g.bits[r * columns + c] =
                    b[offset + std::uint64_t{c} * height + r] & (c + 1 == columns ? tail : std::uint8_t{0xFF});
        font.glyphs.push_back(std::move(g));
    }
    const auto charset_byte = static_cast<std::uint8_t>(get(b, ff::charset));
    const std::string charset_name = gdi_charset_name(charset_byte);
    // Has to come after the loop above, as it works on the finished glyphs.
    if (const charset *set = find_charset_of_gdi(charset_byte)) {
        apply_charset(font, *set);
        // Codes the code page leaves empty draw no character.
        for (glyph &g : font.glyphs)
            if (g.code < 0 || g.code > 255 || !set->chars[static_cast<std::size_t>(g.code)])
                g.unicode.reset();
        out_notes.push_back("character set " + charset_name + ": the glyphs are the characters of " +
                            std::string(set->name));
    } else if (charset_byte != OEM_CHARSET) {
        out_notes.push_back("character set " + charset_name + " has no table here; the glyphs keep their codes");
    }
    return font;
}

bitmap_font read_fnt(std::span<const std::uint8_t> b, const std::string &in)
{
    // For callers with no use for the messages; errors are still thrown.
    notes ignored;
    return read_fnt(b, in, ignored);
}

std::vector<std::uint8_t> write_fnt(const bitmap_font &font, const fnt_options &options, const std::string &in,
                                    notes &out_notes)
{
    // The characters by code; a code between them that the font lacks is
    // an empty character.
    std::array<const glyph *, 256> by_code{};
    // Of several glyphs with one code the first is kept, and the others are only counted for the
    // note.
    std::size_t outside = 0, doubled = 0;
    for (const glyph &g : font.glyphs) {
        if (g.code < 0 || g.code > 255)
            ++outside;
        else if (by_code[static_cast<std::size_t>(g.code)])
            ++doubled;
        else
            by_code[static_cast<std::size_t>(g.code)] = &g;
    }
    if (outside)
        out_notes.push_back(count_of(outside, "character", "characters") + " with codes outside 0 to 255 left out");
    if (doubled)
        out_notes.push_back(count_of(doubled, "character", "characters") + " with a code used before left out");
    const auto first_it = std::find_if(by_code.begin(), by_code.end(), [](const glyph *g) { return g; });
    if (first_it == by_code.end())
        throw font_error(in + ": the font has no characters with codes 0 to 255");
    const std::uint32_t first = static_cast<std::uint32_t>(first_it - by_code.begin());
    // The reverse search stops at the highest code in use: for code 70 the distance to rend() is
    // 71, less 1 is 70. It always finds one, since an empty table was refused above.
    const std::uint32_t last = static_cast<std::uint32_t>(
        by_code.rend() - std::find_if(by_code.rbegin(), by_code.rend(), [](const glyph *g) { return g; }) - 1);
    const std::int64_t cell = font.cell_height();
    if (cell <= 0 || cell > 0xFFFF)
        throw font_error(in + ": a character cell of " + std::to_string(cell) + " rows cannot be a Windows font");
    const std::uint32_t height = static_cast<std::uint32_t>(cell);
    const std::uint32_t count = last - first + 1;

    // A character's cell is its advance; a glyph that stands left of its
    // origin or past its advance (a bearing, a negative advance) gets a cell
    // of all its columns instead, as a Windows font has no bearings.
    std::vector<std::uint32_t> widths(count);
    std::vector<std::int32_t> shifts(count, 0);
    std::vector<std::int32_t> moved;
    std::uint32_t widest = 0;
    std::uint64_t width_sum = 0, width_count = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const glyph *g = by_code[first + i];
        widths[i] = g ? static_cast<std::uint32_t>(std::clamp(g->advance, 0, 0xFFFF)) : 0;
        // A glyph of width 3 at x_off -1 with advance 2 has left -1 and right 2: its cell becomes
        // 3 wide and the drawing moves right by 1. One of width 5 at x_off 2 with advance 4 gets a
        // cell of 7 and no shift.
        if (g && g->width > 0 && (g->x_off < 0 || g->advance < 0 || std::int64_t{g->x_off} + g->width > g->advance)) {
            const std::int64_t left = std::min<std::int64_t>(0, g->x_off);
            const std::int64_t right = std::max<std::int64_t>(g->advance, std::int64_t{g->x_off} + g->width);
            widths[i] = static_cast<std::uint32_t>(std::min<std::int64_t>(right - left, 0xFFFF));
            shifts[i] = static_cast<std::int32_t>(-left);
            moved.push_back(g->code);
        }
        widest = std::max(widest, widths[i]);
        if (widths[i]) {
            width_sum += widths[i];
            ++width_count;
        }
    }
    // Absent glyphs keep their codes' place at width 0 but do not make a
    // font of one width proportional.
    std::optional<std::uint32_t> pitch;
    bool fixed = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        const glyph *g = by_code[first + i];
        if (!g || is_absent(*g))
            continue;
        // Each width is compared with the one before it, and one difference settles the matter.
        // With no glyph to judge by, pitch stays empty and the font counts as proportional, so
        // *pitch is read later only when it is set.
        fixed = fixed && (!pitch || *pitch == widths[i]);
        pitch = widths[i];
    }
    fixed = fixed && pitch;
    // The average width is, by custom, that of the "x".
    std::uint32_t avg = width_count ? static_cast<std::uint32_t>((width_sum + width_count / 2) / width_count) : 0;
    if (first <= 'x' && 'x' <= last && widths['x' - first])
        avg = widths['x' - first];

    // The bitmaps follow the width table and its closing entry, a blank
    // character of the average width; then the face name.
    std::uint64_t bits_bytes = 0;
    for (std::uint32_t w : widths)
        bits_bytes += std::uint64_t{(w + 7) / 8} * height;
    const std::uint64_t blank_bytes = std::uint64_t{(avg + 7) / 8} * height;
    // Version 2 holds offsets in 16 bits, so larger fonts need version 3. The test uses the larger
    // version 3 header and entries, which errs on the long side: a font that passes as version 2
    // has all its offsets within 0xFFFF.
    const bool v3 = V3_HEADER + 6 * (count + 1) + bits_bytes + blank_bytes > 0x10000;
    const std::size_t header = v3 ? V3_HEADER : V2_HEADER, entry = v3 ? 6 : 4;
    // With 256 characters of 8 by 16 pixels, version 2 puts the bitmaps at 118 + 4 * 257 = 1146.
    // They take 4096 bytes and the blank one 16, so the face name starts at 5258.
    const std::uint64_t bits_at = header + std::uint64_t{entry} * (count + 1);
    // Cut at a NUL, where a reader would stop anyway; the 1 added to the size below is for the
    // closing NUL.
    const std::string face = font.family.substr(0, font.family.find('\0'));
    const std::uint64_t size = bits_at + bits_bytes + blank_bytes + face.size() + 1;
    if (size > gem::MAX_IMAGE_BYTES)
        throw font_error(in + ": the Windows font would take " + std::to_string(size) + " bytes, more than the limit of " +
                         std::to_string(gem::MAX_IMAGE_BYTES));
    // Zeroed, which the rest relies on: pixels are only ever set, fields not written below stay 0,
    // and the strings get their NUL and padding.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size), 0);

    const std::string copyright = copyright_of(font, out_notes);
    std::copy(copyright.begin(), copyright.end(), out.begin() + desc(ff::copyright).offset);
    // From tenths of a point, rounded: 105 gives 11. Without a point size it follows from the cell
    // at 96 dots per inch: 16 rows give 12 points.
    const std::int64_t points = font.point_size > 0 ? (std::int64_t{font.point_size} + 5) / 10
                                                    : (std::int64_t{height} * 72 + RESOLUTION / 2) / RESOLUTION;
    std::uint32_t width_bytes = 0;
    for (std::uint32_t w : widths)
        width_bytes += (w + 7) / 8;
    put(out, ff::version, v3 ? VERSION3 : VERSION2);
    put(out, ff::size, static_cast<std::uint32_t>(size));
    put(out, ff::points, static_cast<std::uint32_t>(std::clamp<std::int64_t>(points, 1, 0xFFFF)));
    put(out, ff::vert_res, RESOLUTION);
    put(out, ff::horiz_res, RESOLUTION);
    put(out, ff::ascent, static_cast<std::uint32_t>(std::clamp<std::int64_t>(font.ascent, 0, height)));
    put(out, ff::weight, FW_NORMAL);
    put(out, ff::charset, options.charset);
    put(out, ff::pix_width, fixed ? *pitch : 0);
    put(out, ff::pix_height, height);
    put(out, ff::pitch_and_family, fixed ? FF_MODERN : PITCH_VARIABLE);
    put(out, ff::avg_width, avg);
    put(out, ff::max_width, widest);
    put(out, ff::first_char, first);
    put(out, ff::last_char, last);
    // Default and break characters are stored relative to the first character: with first 32, "?"
    // (63) is stored as 31. If the font's range lacks the character, 0 names the first one.
    put(out, ff::default_char, first <= '?' && '?' <= last ? '?' - first : 0);
    put(out, ff::break_char, first <= ' ' && ' ' <= last ? ' ' - first : 0);
    // Rounded up to an even number of bytes, 37 to 38. It is a header value only; the offsets
    // below do not depend on it.
    put(out, ff::width_bytes, std::min<std::uint32_t>((width_bytes + 1) / 2 * 2, 0xFFFF));
    put(out, ff::face, static_cast<std::uint32_t>(size - face.size() - 1));
    put(out, ff::bits_offset, static_cast<std::uint32_t>(bits_at));
    if (v3)
        put(out, ff::flags, fixed ? DFF_FIXED : DFF_PROPORTIONAL);

    std::uint64_t at = bits_at;
    clip_tally clipped;
    // One step more than there are characters: the last writes the closing entry, whose blank
    // bitmap is already there as zeros. Codes without a glyph get an entry too, because readers
    // find a character by its distance from the first.
    for (std::uint32_t i = 0; i <= count; ++i) {
        const std::uint32_t w = i < count ? widths[i] : avg;
        put(out, header + i * entry, 2, w);
        put(out, header + i * entry + 2, entry - 2, static_cast<std::uint32_t>(at));
        if (i < count && by_code[first + i])
            clipped.add(*by_code[first + i],
                        draw_in_cell(
                            *by_code[first + i], font.ascent, w, height,
                            [&](std::uint32_t x, std::uint32_t row) {
                                // Column by column, the inverse of the loop in read_fnt: in a cell
                                // 16 rows high, pixel x 10 of row 3 is bit 0x20 of byte 1 * 16 +
                                // 3.
                                out[at + std::uint64_t{x / 8} * height + row] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
                            },
                            shifts[i]));
        // Must advance by the same formula that gave bits_bytes and blank_bytes: the face name is
        // copied to wherever this ends, while its header field was computed from the size.
        at += std::uint64_t{(w + 7) / 8} * height;
    }
    clipped.note(out_notes);
    if (!moved.empty())
        out_notes.push_back(count_of(moved.size(), "character", "characters") + " (" + codes_text(moved) +
                            ") stand left of their origin or past their advance, which a Windows font cannot "
                            "hold: each is drawn in a cell of all its columns");
    std::copy(face.begin(), face.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    return out;
}

}  // namespace interchange
