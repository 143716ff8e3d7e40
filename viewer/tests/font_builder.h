// Builds small GEM font files for tests: header fields, offset table,
// optional horizontal table and the form, laid out one after another.
#pragma once

#include "gem_format.h"

#include <cstdint>
#include <string>
#include <vector>

struct font_builder {
    gem::header h;
    gem::byte_order order = gem::byte_order::motorola;
    std::vector<std::uint16_t> offsets;  // last_ade - first_ade + 2 entries
    std::vector<gem::hor_offset> hor;    // written before the offset table when not empty
    std::vector<std::uint8_t> form;      // form_width * form_height bytes (or the compressed stream)
    std::size_t gap = 0;                 // zero bytes between offset table and form
    bool auto_layout = true;             // compute hor_table, off_table, dat_table

    // A font of characters first..last, each `cell_w` pixels wide and
    // `height` rows high, packed side by side; flags match `order`.
    static font_builder monospaced(std::uint16_t first, std::uint16_t last, std::uint16_t cell_w,
                                   std::uint16_t height,
                                   gem::byte_order order = gem::byte_order::motorola);

    void set_name(const std::string &name);
    // Sets pixel (x, y) of the form, x counted from the character's start column.
    void set_pixel(std::uint16_t code, std::uint32_t x, std::uint32_t y);
    // Serialises the font; with auto_layout, fixes the table offsets first.
    std::vector<std::uint8_t> bytes();
};

// A minimal encoder for the compressed form (the inverse of gem::decode_form),
// used to build compressed fixtures: XORs each row with the one above, then
// codes alternating zero and one runs.
std::vector<std::uint8_t> compress_form(const std::vector<std::uint8_t> &form,
                                        std::uint32_t form_width, std::uint32_t form_height);

// A monospaced 8-pixel-wide font of codes 32 to 127 with a GDOS font id,
// point size and name, its glyphs told apart by a diagonal pattern.
font_builder gdos_font(std::int32_t id, std::int32_t point, const std::string &name, std::uint16_t height,
                       gem::byte_order order = gem::byte_order::motorola);

// `second` chained behind `first` in one file: first's next_font, or the
// link at byte 88 of its PC-GEM extended header, points at it; its table
// offsets count from its own header.
enum class section_link { next_font, extended_header };
std::vector<std::uint8_t> chained(font_builder first, font_builder second,
                                  section_link how = section_link::next_font);

// Writes bytes to a file (for seeds and file-based tests).
void write_file(const std::string &path, const std::vector<std::uint8_t> &bytes);
