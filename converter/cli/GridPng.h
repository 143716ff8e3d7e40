// The viewer's pictures, the character grid and text, as PNGs of three
// colours (white, black and red at 2 bits per pixel), rendered and
// compressed a band of rows at a time.
#pragma once

#include "Png.h"
#include "grid_render.h"

#include <cstdint>
#include <functional>

namespace tessor::cli {

// Paints a rectangle of a picture into an RGB buffer, as render_grid does.
using PictureRenderer = std::function<void(const gem::grid_rect &rect, std::uint8_t *rgb, std::size_t stride)>;
using RowProgress = std::function<void(std::int64_t rowsDone, std::int64_t rows)>;

// Writes a picture of `size` that `render` paints to `sink` as a PNG file,
// as WriteGridPng does.
void WritePicturePng(gem::grid_size size, const PictureRenderer &render, const IndexedPngWriter::Sink &sink,
                     std::int64_t bufferPixels = 1 << 20, const RowProgress &progress = {});

// Writes the whole grid of `font` in `view` to `sink` as a PNG file. At most
// `bufferPixels` pixels are rendered at a time: a band is as many whole rows
// as fit, and a row wider than that is rendered a piece at a time, so memory
// stays the same whatever the picture's size. The picture must be 1 to
// 2^31 - 1 pixels each way. `progress`, when given, hears the rows done
// and the rows in all after each band.
void WriteGridPng(const gem::loaded_font &font, const gem::grid_view &view, const IndexedPngWriter::Sink &sink,
                  std::int64_t bufferPixels = 1 << 20, const RowProgress &progress = {});

}  // namespace tessor::cli
