// Loading a GEM font file into the viewer's in-memory font: byte-order
// detection, header checks, in-memory repairs with warnings, decompression
// and glyph extraction into a 32-bit padded 1-bit image.
#pragma once

#include "gem_format.h"
#include "gem_limits.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace gem {

struct CharBox {
    std::int16_t x_min = 0;
    std::int16_t x_max = 0;
    std::int16_t width = 0;
    std::int16_t above = 0;
    std::int16_t below = 0;
};

struct FontInfo {
    char name[32] = {};  // NUL-terminated, trimmed; also the window title
    std::int32_t cellwidth = 0;   // max_cell_width
    std::int32_t cellheight = 0;  // form_height
    std::int32_t width = 0;       // max_char_width
    std::int32_t height = 0;      // top
    std::int32_t top = 0;
    std::int32_t ascent = 0;
    std::int32_t half = 0;
    std::int32_t descent = 0;
    std::int32_t bottom = 0;
    std::int32_t left_offset = 0;
    std::int32_t right_offset = 0;
    std::int32_t point = 0;
    std::int32_t first_ade = 0;
    std::int32_t last_ade = 0;
    std::int32_t thicken = 0;
    std::int32_t ul_size = 0;
    std::int32_t lighten = 0;
    std::int32_t skew = 0;
    std::int32_t monospaced = 0;
    std::int32_t font_id = 0;
    std::vector<CharBox> chars;  // entry i: character first_ade + i
};

struct font_section;

// Everything a successful load yields.
struct loaded_font {
    FontInfo info;
    std::vector<std::uint16_t> offsets;       // last_ade - first_ade + 2 entries, host order
    // Rows of glyph_stride bytes: cellheight of them, or for an uncompressed
    // form that reaches past the end of the file only the rows the file
    // holds (the rows after them are all 0, as pixel() reads them).
    std::vector<std::uint8_t> glyph_bitmap;
    std::int32_t glyph_stride = 0;            // form_width rounded up to 4 bytes
    byte_order order = byte_order::motorola;
    std::uint16_t flags = 0;                  // after the in-memory repairs
    gem::header header;                       // host values, after the in-memory repairs
    // The horizontal offset table, last_ade - first_ade + 1 entries, when
    // the file has one and FLAG_HOR_TABLE says so; else empty.
    std::vector<hor_offset> hor_offsets;
    // Bytes of an uncompressed form that lie past the end of the file (read
    // as 0), and the file's length: a converter tells a font whose last
    // bytes are lost from a header that declares far more than the file has.
    std::uint64_t form_missing = 0;
    std::uint64_t file_size = 0;
    // The sections chained behind this one in its file, when the caller
    // loaded them (load_sections); the font is all of them to the user.
    std::vector<font_section> further;

    // Whether the font has character first_ade + k (an absent one has an
    // all-zero box; a present one of width 0 has x_max -1).
    bool has_char(std::size_t k) const;

    // Pixel column x of row r of glyph_bitmap (false outside the image).
    bool pixel(std::uint32_t x, std::uint32_t r) const;
};

// A section chained behind the first in a font file: the byte of its
// header and the section as a font of its own.
struct font_section {
    std::uint32_t at = 0;
    loaded_font font;
};

// Where character first_ade + k is drawn and how far the pen then moves:
// its glyph (the form's columns of the character) stands `shift` pixels
// right of the pen, and the next character `advance` pixels further on. With
// a horizontal offset table shift is -glyph_left and advance is
// width - glyph_left - next_left (negative for an accent that overprints the
// next letter); without one, 0 and the width. An absent character: 0 and 0.
struct char_place {
    std::int32_t shift;
    std::int32_t advance;
};
char_place place_of(const loaded_font &font, std::size_t k);

// Where load warnings go. Each warning arrives as one complete line, program
// name first ("glyphvue: warning: PATH: ...\n").
struct warning_sink {
    std::string program = "glyphvue";
    std::function<void(const std::string &line)> emit;
};

// A sink that writes to the standard error stream under `program`.
warning_sink stderr_warnings(std::string program);

// Loads a font from the bytes of a file. `path` is used only in warnings.
// Returns 0 on success, EINVAL when the file is rejected, ENOMEM when its
// form or glyph image would exceed MAX_IMAGE_BYTES, or the image with a
// compressed form's expanded copy what is left of `budget` (which the load
// takes them from; one of MAX_IMAGE_BYTES when none is given).
int load_font(std::span<const std::uint8_t> file, const std::string &path,
              const warning_sink &warnings, loaded_font &out, memory_budget *budget = nullptr);

// Reads an open file whole and loads it. Returns EISDIR for a directory and
// EFBIG as soon as the file proves larger than MAX_IMAGE_BYTES, whatever kind
// of file it is (a pipe or a device is read no further, so memory stays
// below the limit); a read failure returns its errno. With a budget, the
// file's bytes are taken from it too (ENOMEM when they do not fit).
int load_font_file(std::FILE *file, const std::string &path,
                   const warning_sink &warnings, loaded_font &out, memory_budget *budget = nullptr);

// Reads the file at `path` whole, as load_font_file reads, and loads it
// (with a budget, the file's bytes are taken from it too). Returns 0, the
// error that reading left (EISDIR for a directory, EFBIG past the limit), or
// the loader's. When `file_bytes` is given, a font that loads leaves the
// file's bytes there (for what else the file holds, as chained sections).
int load_font_path(const std::string &path, const warning_sink &warnings, loaded_font &out,
                   memory_budget *budget = nullptr, std::vector<std::uint8_t> *file_bytes = nullptr);

}  // namespace gem
