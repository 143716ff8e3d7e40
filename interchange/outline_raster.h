// One interface between building a bitmap font and the engine that draws an
// outline (or bitmap-strike) font's characters: "the glyph bitmap, its
// bearings and advance for this character at this size". FreeType is the
// engine on every platform (outline_raster_freetype.cpp), so that one font
// gives the same pixels everywhere.
#pragma once

#include "bitmap_font.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace interchange {

// Whose hinting shapes the pixels: the font's own instructions, none,
// or the engine's automatic hinter, lightly (vertical only) or fully.
enum class hinting { font, none, light, full };

struct raster_options {
    hinting hint = hinting::font;
    // Monochrome rendering when empty; else antialiased coverage of at
    // least this many 255ths is ink.
    std::optional<int> threshold;
    // Which font of a collection (.ttc, .otc) is opened, from 0; a file of
    // one font has only font 0.
    std::size_t face_index = 0;
};

// The size: the em in pixels, or points at a resolution of dpi_x by dpi_y
// dots per inch (non-square pixels when they differ).
struct raster_size {
    std::optional<int> pixels;
    int points = 0;
    int dpi_x = 72, dpi_y = 72;

    // The em's height in pixels, rounded.
    int em_pixels() const { return pixels ? *pixels : (points * dpi_y + 36) / 72; }
};

struct face_info {
    std::string family;  // "DejaVu Sans"
    std::string style;   // "Bold", "Book", "Regular"
    bool scalable = true;
    bool fixed_pitch = false;      // the font says all its glyphs have one advance
    std::vector<int> strikes;      // the pixel heights of its bitmap strikes
};

// A drawn character: bits as in `glyph` (rows of (width + 7) / 8 bytes,
// top row first, leftmost pixel in the most significant bit); its top-left
// pixel stands `left` pixels right of the origin and `top` rows above the
// baseline (the row just above the baseline is 1).
struct raster_glyph {
    std::int32_t advance = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> bits;
};

class outline_face {
public:
    virtual ~outline_face() = default;
    virtual const face_info &info() const = 0;
    // Sets the size every later glyph is drawn at. A bitmap-only font takes
    // its strike of that em height; `size` empty takes its only strike.
    // Throws font_error naming the strikes it has when none fits.
    virtual void set_size(const std::optional<raster_size> &size) = 0;
    // The glyph of character `c`; none when the font has no glyph for it.
    // Throws font_error when the engine fails to draw one it has.
    virtual std::optional<raster_glyph> draw(char32_t c) = 0;
};

// Opens the font of `bytes`, which were read from `path`; `in` names it in
// messages. Throws font_error when the engine refuses it, saying why (a file
// cut short, one of no format it knows), and when the file has no font
// options.face_index, saying how many it has.
std::unique_ptr<outline_face> open_outline_face(std::span<const std::uint8_t> bytes, const std::string &path,
                                                const std::string &in, const raster_options &options);

}  // namespace interchange
