// PNG files of palette images, written while they are produced: the pixels
// come in as palette indices, row after row, and leave as compressed IDAT
// chunks, so memory does not grow with the picture's size. Deflate and the
// chunks' CRC come from zlib; the chunk framing is ours.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace tessor::cli {

struct Rgb {
    std::uint8_t r, g, b;
};

class IndexedPngWriter {
public:
    // Receives the file's bytes in order; throws to abort the picture.
    using Sink = std::function<void(std::span<const std::uint8_t>)>;

    // Writes the signature, header and palette. The bit depth is the least
    // that holds the palette (1, 2, 4 or 8 bits). Throws std::invalid_argument
    // for a size outside 1 to 2^31 - 1 or a palette of 0 or over 256 colours.
    IndexedPngWriter(Sink sink, std::uint32_t width, std::uint32_t height, std::span<const Rgb> palette);
    ~IndexedPngWriter();

    // The next pixels, as palette indices, in row-major order; a call may
    // end anywhere in a row and may span rows.
    void addPixels(std::span<const std::uint8_t> indices);
    // Ends the picture; throws std::logic_error unless every pixel was added.
    void finish();

    int bitDepth() const { return bits_; }

private:
    void put(std::uint8_t byte);
    void deflateStaged(bool last);
    void chunk(const char type[4], std::span<const std::uint8_t> data);

    struct Stream;
    Sink sink_;
    std::uint32_t width_, height_;
    int bits_;
    std::unique_ptr<Stream> stream_;
    std::uint64_t pixelsLeft_;
    std::uint32_t column_ = 0;    // of the next pixel in its row
    std::uint8_t partial_ = 0;    // bits of the byte being packed
    int partialBits_ = 0;
};

}  // namespace tessor::cli
