// Windows font files (.FON): a small 16-bit "NE" executable without code
// whose resources are .FNT fonts (type FONT) and a directory of them (type
// FONTDIR), which Windows reads to list the fonts without loading them.
#pragma once

#include "bitmap_font.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace interchange {

// Whether the bytes start like a DOS or Windows executable ("MZ").
bool is_fon(std::span<const std::uint8_t> bytes);

// The FONT resources of an NE file, in the order of its resource table.
// Throws font_error when the file is no NE file or a table or resource
// lies outside it.
std::vector<std::span<const std::uint8_t>> fon_fonts(std::span<const std::uint8_t> bytes, const std::string &in);

// Reads font `index` (from 0) of a .FON. When the file holds more than one,
// a note lists them all and says which one is read.
bitmap_font read_fon(std::span<const std::uint8_t> bytes, const std::string &in, std::size_t index,
                     notes &out_notes);

// A .FON holding the .FNT files `fnts` (as write_fnt writes them), named
// after the first: a DOS stub, the NE header and tables, the FONTDIR and
// the FONT resources.
std::vector<std::uint8_t> write_fon(std::span<const std::vector<std::uint8_t>> fnts, const std::string &in);

}  // namespace interchange
