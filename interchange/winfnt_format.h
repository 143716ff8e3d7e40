// Windows raster font resources (.FNT, versions 2 and 3) to and from the
// bitmap-font model. A .FNT holds the characters of one code range 0 to 255
// in one cell height; each character has a width and a bitmap stored in
// columns of 8 pixels, every column all rows high.
#pragma once

#include "bitmap_font.h"
#include "charset.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace interchange {

// Whether the bytes start like a .FNT of version 1 (refused), 2 or 3.
bool is_fnt(std::span<const std::uint8_t> bytes);

// What a font list shows of a .FNT: read from its header only.
struct fnt_summary {
    std::string face;
    std::uint32_t points = 0;
    std::uint32_t pixel_height = 0;
    std::uint8_t charset = 0;
    std::uint32_t horiz_res = 0, vert_res = 0;  // dots per inch
};
fnt_summary summarize_fnt(std::span<const std::uint8_t> bytes, const std::string &in);

// The header bytes that a font directory entry repeats: from dfVersion to
// dfFace, then four reserved bytes.
inline constexpr std::size_t FNT_DIRECTORY_HEADER = 113;

// Reads a .FNT. Its cell's top `dfAscent` rows lie above the baseline. A
// copyright string of GEM header values (see write_fnt) comes back as the
// ATARI_GEM_ properties, any other as the COPYRIGHT property. The glyphs
// are the characters of the charset of the character-set byte; an OEM font
// (its own codes) or one of a set without a table here leaves them without,
// the latter with a note. Throws font_error on a truncated or lying file.
bitmap_font read_fnt(std::span<const std::uint8_t> bytes, const std::string &in, notes &out_notes);
bitmap_font read_fnt(std::span<const std::uint8_t> bytes, const std::string &in);

struct fnt_options {
    std::uint8_t charset = OEM_CHARSET;  // GDI's character-set byte (see charset::gdi)
};

// A .FNT of the model's characters 0 to 255, each in a cell of its advance:
// version 2, or version 3 when the bitmaps reach beyond the first 64 KB.
// The ATARI_GEM_ properties travel in the 60-byte copyright string as
// "GEM key=value ..." (so a caller drops first those that a GEM font
// rebuilds anyway); those that do not fit are left out with a note. Throws
// font_error for a font without such characters or a cell beyond 65535 rows.
std::vector<std::uint8_t> write_fnt(const bitmap_font &font, const fnt_options &options, const std::string &in,
                                    notes &out_notes);

}  // namespace interchange
