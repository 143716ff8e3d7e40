// GEM (GDOS) font file format: the 88-byte header, its flags and the
// layout of a 256-character font. The header layout is declared here once;
// byte-order conversion, the loader's checks, the report and the converter's
// template generator all read it from this table.
#pragma once

#include "byte_io.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace gem {

inline constexpr std::size_t HEADER_SIZE = 88;

// Flag bits of the header's flags word; other bits are carried, not read.
enum : std::uint16_t {
    FLAG_HOR_TABLE = 0x0002,   // horizontal offset table present
    FLAG_MOTOROLA = 0x0004,    // numbers stored most significant byte first
    FLAG_MONOSPACED = 0x0008,  // all characters have one width
    FLAG_COMPRESSED = 0x0020,  // the form is stored compressed
};

// Header fields, in file order.
enum class hf : std::uint8_t {
    font_id, point, name, first_ade, last_ade, top, ascent, half, descent,
    bottom, max_char_width, max_cell_width, left_offset, right_offset,
    thicken, ul_size, lighten, skew, flags, hor_table, off_table, dat_table,
    form_width, form_height, next_font,
};
inline constexpr std::size_t FIELD_COUNT = 25;

struct field_desc {
    hf id;
    const char *label;
    std::uint16_t offset;
    std::uint8_t size;    // bytes: 2 or 4 for numbers, 32 for the name
    bool is_signed;
};

inline constexpr std::array<field_desc, FIELD_COUNT> header_layout{{
    {hf::font_id, "font_id", 0, 2, true},
    {hf::point, "point", 2, 2, true},
    {hf::name, "name", 4, 32, false},
    {hf::first_ade, "first_ade", 36, 2, false},
    {hf::last_ade, "last_ade", 38, 2, false},
    {hf::top, "top", 40, 2, false},
    {hf::ascent, "ascent", 42, 2, false},
    {hf::half, "half", 44, 2, false},
    {hf::descent, "descent", 46, 2, false},
    {hf::bottom, "bottom", 48, 2, false},
    {hf::max_char_width, "max_char_width", 50, 2, false},
    {hf::max_cell_width, "max_cell_width", 52, 2, false},
    {hf::left_offset, "left_offset", 54, 2, false},
    {hf::right_offset, "right_offset", 56, 2, false},
    {hf::thicken, "thicken", 58, 2, false},
    {hf::ul_size, "ul_size", 60, 2, false},
    {hf::lighten, "lighten", 62, 2, false},
    {hf::skew, "skew", 64, 2, false},
    {hf::flags, "flags", 66, 2, false},
    {hf::hor_table, "hor_table", 68, 4, false},
    {hf::off_table, "off_table", 72, 4, false},
    {hf::dat_table, "dat_table", 76, 4, false},
    {hf::form_width, "form_width", 80, 2, false},
    {hf::form_height, "form_height", 82, 2, false},
    {hf::next_font, "next_font", 84, 4, false},
}};

constexpr const field_desc &desc(hf f) { return header_layout[static_cast<std::size_t>(f)]; }

namespace detail {
constexpr bool layout_is_contiguous()
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < FIELD_COUNT; ++i) {
        if (static_cast<std::size_t>(header_layout[i].id) != i || header_layout[i].offset != at)
            return false;
        at += header_layout[i].size;
    }
    return at == HEADER_SIZE;
}
}  // namespace detail
static_assert(detail::layout_is_contiguous(), "GEM header fields must tile the 88 bytes");

inline constexpr std::size_t NAME_OFFSET = desc(hf::name).offset;
inline constexpr std::size_t NAME_SIZE = desc(hf::name).size;

// A 256-character font whose offset table follows the header directly:
// 257 offset entries, then the form.
inline constexpr std::size_t FONT256_OFFSET_TABLE = HEADER_SIZE;
inline constexpr std::size_t FONT256_FORM = HEADER_SIZE + 2 * 257;  // 602

// The numeric header fields as unsigned raw values (16-bit fields 0..65535);
// the name is kept as its 32 bytes.
struct header {
    std::array<std::uint32_t, FIELD_COUNT> raw{};
    std::array<std::uint8_t, NAME_SIZE> name{};

    std::uint32_t operator[](hf f) const { return raw[static_cast<std::size_t>(f)]; }
    std::uint32_t &operator[](hf f) { return raw[static_cast<std::size_t>(f)]; }
    // The field read with its declared signedness (font_id, point are signed).
    std::int32_t value(hf f) const;
};

// Reads the first 88 bytes (the caller ensures there are that many).
header read_header(std::span<const std::uint8_t> bytes, byte_order order);
// Writes all 88 header bytes in the given order.
void write_header(const header &h, byte_order order, std::span<std::uint8_t> out);

// One entry of the horizontal offset table: two signed bytes, in this order
// in the file whatever its byte order. A glyph drawn at pen x has its
// column 0 at x - glyph_left, and the pen moves on by the character's width
// less both: its left bearing is -glyph_left, its advance
// width - glyph_left - next_left.
struct hor_offset {
    std::int8_t glyph_left = 0;  // pixels the glyph is moved left when drawn
    std::int8_t next_left = 0;   // pixels the next glyph is moved left
    bool operator==(const hor_offset &) const = default;
};
inline constexpr std::size_t HOR_ENTRY_SIZE = 2;

// A PC-GEM extended header fills bytes 88 to 151 when a section's tables
// start at byte 152 or later: its 32-bit word at 88 links the next section
// (counted from the start of the file) and its 16-bit word at 150 gives the
// length of a compressed form. Both in the file's byte order, both counted
// from the section's own header.
inline constexpr std::size_t EXTENDED_HEADER_SIZE = 152;
inline constexpr std::size_t NEXT_SECTION_LINK = 88;
inline constexpr std::size_t COMPRESSED_SIZE_WORD = 150;
bool has_extended_header(const header &h);

// Whether the header places a horizontal offset table: hor_table is not 0,
// lies below off_table and leaves room there for one entry per character.
bool hor_table_present(const header &h);

}  // namespace gem
