/*
 * Turns a picture painted as RGB into a PNG with a three-colour palette, without holding the whole
 * picture in memory. WriteGridPng wraps render_grid as a renderer and passes it to
 * WritePicturePng. That function renders one rectangle after another, maps each pixel through
 * PaletteIndex and feeds the indices to the PNG writer in order.
 */
#include "GridPng.h"

#include <algorithm>
#include <vector>

namespace tessor::cli {

namespace {

// The renderer's colours as palette entries.
constexpr Rgb gridPalette[] = {{gem::WHITE[0], gem::WHITE[1], gem::WHITE[2]}, {gem::BLACK[0], gem::BLACK[1], gem::BLACK[2]}, {gem::RED[0], gem::RED[1], gem::RED[2]}};

// The numbers returned are positions in gridPalette and must follow its order. A colour that
// matches neither test comes out as white.
std::uint8_t PaletteIndex(const std::uint8_t *rgb)
{
    // White, black and red differ in their first two bytes.
    if (rgb[0] == gem::BLACK[0])
        return 1;
    return rgb[1] == gem::RED[1] ? 2 : 0;
}

}  // namespace

void WriteGridPng(const gem::loaded_font &font, const gem::grid_view &view, const IndexedPngWriter::Sink &sink,
                  std::int64_t bufferPixels, const RowProgress &progress)
{
    WritePicturePng(
        gem::layout_size(font.info, view),
        [&](const gem::grid_rect &rect, std::uint8_t *rgb, std::size_t stride) {
            gem::render_grid(font, view, rect, rgb, stride);
        },
        sink, bufferPixels, progress);
}

void WritePicturePng(gem::grid_size size, const PictureRenderer &render, const IndexedPngWriter::Sink &sink,
                     std::int64_t bufferPixels, const RowProgress &progress)
{
    IndexedPngWriter writer(sink, static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height),
                            gridPalette);
    // With 1,048,576 pixels, a picture 1,000 wide gets whole rows in bands of 1,048. One 2,000,000
    // wide gets bands of one row, in pieces of 1,048,576 and 951,424 columns.
    const std::int64_t pieceWidth = std::clamp<std::int64_t>(bufferPixels, 1, size.width);
    const std::int64_t bandHeight = std::clamp<std::int64_t>(bufferPixels / pieceWidth, 1, size.height);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(pieceWidth * bandHeight * 3));
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(pieceWidth));
    for (std::int64_t y = 0; y < size.height; y += bandHeight) {
        const auto rows = static_cast<std::int32_t>(std::min(bandHeight, size.height - y));
        // Either one piece spans the row or the band is one row high, so the
        // pixels reach the writer in row-major order.
        for (std::int64_t x = 0; x < size.width; x += pieceWidth) {
            const auto columns = static_cast<std::int32_t>(std::min(pieceWidth, size.width - x));
            // Taken from this piece's own width, since the last piece of a row can be narrower
            // than the buffer.
            const std::size_t stride = static_cast<std::size_t>(columns) * 3;
            render({x, y, columns, rows}, rgb.data(), stride);
            for (std::int32_t r = 0; r < rows; ++r) {
                const std::uint8_t *row = rgb.data() + static_cast<std::size_t>(r) * stride;
                for (std::int32_t c = 0; c < columns; ++c)
                    indices[static_cast<std::size_t>(c)] = PaletteIndex(row + 3 * static_cast<std::size_t>(c));
                writer.addPixels({indices.data(), static_cast<std::size_t>(columns)});
            }
        }
        // The default is an empty function, and calling that would throw.
        if (progress)
            progress(y + rows, size.height);
    }
    writer.finish();
}

}  // namespace tessor::cli
