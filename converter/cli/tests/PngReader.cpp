/*
 * Decodes a PNG held in memory into 8-bit RGB, and can load the bytes from a path first. DecodePng
 * walks the chunks, checking lengths and CRCs while it gathers the header, palette and compressed
 * data. It then inflates that data in one go, undoes the row filters from top to bottom and
 * expands each pixel to three bytes. A failure at any stage returns through Failed, so a caller
 * must look at isNull() before using the pixels.
 */
#include "PngReader.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Big-endian, as PNG stores its integers: 00 00 01 02 gives 258. The caller guarantees four
// readable bytes.
std::uint32_t Be32(const std::uint8_t *p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The reason must not be empty, since isNull() looks at nothing else. Size and pixels keep their
// empty defaults.
RgbImage Failed(std::string why)
{
    RgbImage image;
    image.error = std::move(why);
    return image;
}

// Picks the neighbour closest to a + b - c, with ties going to a, then b. For a = 10, b = 20, c =
// 15 the estimate is 15, the distances are 5, 5 and 0, and c wins.
int Paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

RgbImage DecodePng(std::span<const std::uint8_t> file)
{
    static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (file.size() < 8 || std::memcmp(file.data(), signature, 8) != 0)
        return Failed("no PNG signature");

    std::uint32_t width = 0, height = 0;
    int depth = 0, colourType = -1;
    std::vector<std::array<std::uint8_t, 3>> palette;
    std::vector<std::uint8_t> compressed;
    bool ended = false;
    for (std::size_t at = 8; !ended;) {
        // Twelve bytes are the least a chunk takes: length, type and CRC, four each. `at` never
        // passes the end, so the subtraction cannot wrap.
        if (file.size() - at < 12)
            return Failed("a chunk runs past the end of the file");
        const std::uint32_t length = Be32(&file[at]);
        if (length > file.size() - at - 12)
            return Failed("a chunk runs past the end of the file");
        const std::uint8_t *type = &file[at + 4];
        const std::uint8_t *data = type + 4;
        // The CRC covers the type and the data but not the length field, hence length + 4 bytes
        // from the type on.
        const auto crc = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), type, length + 4));
        if (crc != Be32(data + length))
            return Failed("wrong CRC in chunk " + std::string(type, type + 4));
        const std::string name(type, type + 4);
        if (at == 8 && name != "IHDR")
            return Failed("the first chunk is not IHDR");
        if (name == "IHDR") {
            if (length != 13)
                return Failed("IHDR of a wrong length");
            width = Be32(data);
            height = Be32(data + 4);
            depth = data[8];
            colourType = data[9];
            if (data[10] != 0 || data[11] != 0 || data[12] != 0)
                return Failed("unknown compression, filter method or interlacing");
        } else if (name == "PLTE") {
            if (length % 3 != 0 || length == 0 || length > 768)
                return Failed("PLTE of a wrong length");
            for (std::uint32_t i = 0; i < length; i += 3)
                palette.push_back({data[i], data[i + 1], data[i + 2]});
        } else if (name == "IDAT") {
            compressed.insert(compressed.end(), data, data + length);
        } else if (name == "IEND") {
            ended = true;
            if (at + 12 + length != file.size())
                return Failed("bytes after IEND");
        } else if (!(type[0] & 0x20)) {
            // A capital first letter (bit 0x20 clear) marks a chunk a reader must understand.
            // Others are skipped once their CRC has matched.
            return Failed("unknown critical chunk " + name);
        }
        at += 12 + length;
    }

    const int channels = colourType == 2 ? 3 : 1;
    const bool known = (colourType == 3 || colourType == 0) ? (depth == 1 || depth == 2 || depth == 4 || depth == 8)
                                                            : colourType == 2 && depth == 8;
    if (!known)
        return Failed("colour type or bit depth not read here");
    if (width == 0 || height == 0 || width > 1u << 16 || height > 1u << 16)
        return Failed("size outside what the tests read");
    if (colourType == 3 && palette.empty())
        return Failed("no palette");

    // Rows are padded to whole bytes: 9 pixels of 1 bit take 2 bytes.
    const std::size_t stride = (std::size_t{width} * channels * depth + 7) / 8;
    // The filters look back one whole pixel, or one byte when pixels are smaller than that.
    const std::size_t bpp = std::max<std::size_t>(1, static_cast<std::size_t>(channels * depth / 8));
    // One extra byte a row holds its filter type.
    std::vector<std::uint8_t> raw((stride + 1) * height);
    uLongf rawLength = static_cast<uLongf>(raw.size());
    // rawLength goes in as the room available and comes out as the bytes written, so data that is
    // too short is caught as well as data that is too long.
    if (uncompress(raw.data(), &rawLength, compressed.data(), static_cast<uLong>(compressed.size())) != Z_OK ||
        rawLength != raw.size())
        return Failed("the image data does not inflate to the picture's size");

    RgbImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(std::size_t{width} * height * 3);
    // The row above the first one counts as zeros.
    std::vector<std::uint8_t> previous(stride, 0), line(stride);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t filter = raw[y * (stride + 1)];
        const std::uint8_t *in = &raw[y * (stride + 1) + 1];
        for (std::size_t i = 0; i < stride; ++i) {
            // Left, above and above left, taken from rows already unfiltered. Left of the picture
            // they are 0.
            const int a = i >= bpp ? line[i - bpp] : 0, b = previous[i], c = i >= bpp ? previous[i - bpp] : 0;
            const int predicted = filter == 0 ? 0 : filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : Paeth(a, b, c);
            if (filter > 4)
                return Failed("unknown row filter");
            // The sum wraps modulo 256, as the filters are defined.
            line[i] = static_cast<std::uint8_t>(in[i] + predicted);
        }
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t *out = &image.pixels[(std::size_t{y} * width + x) * 3];
            if (colourType == 2) {
                std::memcpy(out, &line[std::size_t{x} * 3], 3);
                continue;
            }
            const std::size_t bit = std::size_t{x} * depth;
            // Pixels are packed from the high bit down. At depth 2, x = 5 starts at bit 10: byte
            // 1, shifted right by 4, masked with 3.
            const int value = (line[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
            if (colourType == 3) {
                if (static_cast<std::size_t>(value) >= palette.size())
                    return Failed("a pixel outside the palette");
                std::memcpy(out, palette[static_cast<std::size_t>(value)].data(), 3);
            } else {
                // Stretches the range to 0..255: at depth 2 the value 2 becomes 170.
                const auto grey = static_cast<std::uint8_t>(value * 255 / ((1 << depth) - 1));
                out[0] = out[1] = out[2] = grey;
            }
        }
        // `line` now holds an older row, which is harmless: the next pass writes each byte before
        // reading it back.
        previous.swap(line);
    }
    return image;
}

RgbImage ReadPng(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Failed("cannot open " + path.string());
    const std::vector<std::uint8_t> file(std::istreambuf_iterator<char>(in), {});
    return DecodePng(file);
}
