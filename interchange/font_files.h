// Reading an interchange font by its content, whatever its name.
#pragma once

#include "bitmap_font.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace interchange {

enum class file_format { bdf, psf, fnt, fon };

// A PSF 1 or 2 file by its magic number, a Windows .FNT by its version
// word, a .FON by its "MZ", anything else as BDF (whose reader reports a
// missing STARTFONT). `index` picks one of several fonts in the file (from
// 0). Throws font_error.
bitmap_font read_font(std::span<const std::uint8_t> bytes, const std::string &in, std::size_t index,
                      notes &out_notes);
bitmap_font read_font(std::span<const std::uint8_t> bytes, const std::string &in);

// The format a file name's extension (".bdf", ".psf", ".fnt", ".fon", any
// case) stands for.
std::optional<file_format> format_of_name(const std::string &path);

}  // namespace interchange
