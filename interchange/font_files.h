// Reading an interchange font by its content, whatever its name.
#pragma once

#include "bitmap_font.h"
#include "gem_limits.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace interchange {

enum class file_format { bdf, psf, fnt, fon, otb, ttf, woff2 };

// A PSF 1 or 2 file by its magic number, a Windows .FNT by its version
// word, a .FON by its "MZ", anything else as BDF (whose reader reports a
// missing STARTFONT); any of them may be gzip-compressed (.psf.gz, .bdf.gz).
// `index` picks one of several fonts in the file (from 0). With a budget,
// the ungzipped content and the BDF and PSF readers' glyphs are taken from
// it. Throws font_error.
bitmap_font read_font(std::span<const std::uint8_t> bytes, const std::string &in, std::size_t index,
                      notes &out_notes, gem::memory_budget *budget = nullptr);
bitmap_font read_font(std::span<const std::uint8_t> bytes, const std::string &in);

// Whether the bytes are a font that a rasteriser draws (outline_raster.h):
// an OpenType, TrueType, WOFF or WOFF2 font or a collection of them (even one
// cut short, which the rasteriser names), or an X11 PCF font.
bool is_rasterised_font(std::span<const std::uint8_t> bytes);

// Whether the bytes start like a gzip stream.
bool is_gzip(std::span<const std::uint8_t> bytes);

// The content of a gzip stream of at most `limit` bytes. Throws font_error
// for a damaged stream or a larger content.
std::vector<std::uint8_t> gunzip(std::span<const std::uint8_t> bytes, std::uint64_t limit, const std::string &in);

// The first `size` bytes of the content of a gzip stream (all of it when it
// is shorter), enough to tell what it holds without ungzipping the rest.
// Throws font_error for a stream damaged before them.
std::vector<std::uint8_t> gunzip_start(std::span<const std::uint8_t> bytes, std::size_t size, const std::string &in);

// The format a file name's extension (".bdf", ".psf", ".fnt", ".fon",
// ".otb", ".ttf", ".woff2", any case) stands for.
std::optional<file_format> format_of_name(const std::string &path);

// The format of a name without the dot ("bdf", "woff2").
std::optional<file_format> format_named(const std::string &name);

// The names format_named takes: "bdf", "psf", "fnt", "fon", "otb", "ttf", "woff2".
std::vector<std::string_view> format_names();

}  // namespace interchange
