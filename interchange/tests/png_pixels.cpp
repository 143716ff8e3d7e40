/*
 * Turns a PNG file into one grey byte per pixel, as it would look on a white page. A walk over the
 * chunks gathers the size, colour type, palette and compressed data; zlib then unpacks that data
 * in one go, the row filters are undone, and each pixel is blended to grey. The output image is
 * written only after the last check, so a failed read leaves it as it was and sets the reason.
 */
#include "png_pixels.h"

#include "byte_io.h"

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

std::uint8_t paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    // The order of the comparisons settles ties: a before b, b before c. With a = 10, b = 20, c =
    // 10, p is 20 and the distances are 10, 0, 10, so b is taken.
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

}  // namespace

bool read_png(const std::string &path, grey_image &out, std::string &why)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // 8 bytes of signature and 25 of a whole IHDR chunk. A file that cannot be opened reads as
    // empty and ends here too.
    if (b.size() < 8 + 25 || b[1] != 'P' || b[2] != 'N' || b[3] != 'G') {
        why = path + ": not a PNG file";
        return false;
    }
    std::uint32_t width = 0, height = 0, type = 0;
    std::vector<std::uint8_t> data, palette;
    for (std::size_t at = 8; at + 12 <= b.size();) {
        const std::uint32_t length = gem::be32(b, at);
        const std::string kind(b.begin() + static_cast<std::ptrdiff_t>(at + 4), b.begin() + static_cast<std::ptrdiff_t>(at + 8));
        if (at + 12 + length > b.size())
            break;
        const auto body = b.begin() + static_cast<std::ptrdiff_t>(at + 8);
        if (kind == "IHDR") {
            width = gem::be32(b, at + 8);
            height = gem::be32(b, at + 12);
            type = b[at + 17];
            if (b[at + 16] != 8 || b[at + 20] != 0) {
                why = path + ": only 8-bit non-interlaced PNG files are read";
                return false;
            }
        } else if (kind == "PLTE") {
            palette.assign(body, body + length);
        } else if (kind == "IDAT") {
            // The IDAT chunks are pieces of a single zlib stream, so they are joined before
            // unpacking.
            data.insert(data.end(), body, body + length);
        }
        at += 12 + length;
    }
    const std::size_t channels = type == 0 ? 1 : type == 2 ? 3 : type == 3 ? 1 : type == 4 ? 2 : type == 6 ? 4 : 0;
    if (channels == 0 || width == 0 || height == 0 || width > 10000 || height > 10000) {
        why = path + ": unexpected PNG of type " + std::to_string(type);
        return false;
    }
    const std::size_t stride = width * channels;
    std::vector<std::uint8_t> raw((stride + 1) * height);
    uLongf raw_size = static_cast<uLongf>(raw.size());
    // raw_size goes in as the room available and comes out as the bytes written, so a stream that
    // unpacks to too little is refused as well.
    if (uncompress(raw.data(), &raw_size, data.data(), static_cast<uLong>(data.size())) != Z_OK || raw_size != raw.size()) {
        why = path + ": damaged image data";
        return false;
    }
    std::vector<std::uint8_t> rows(stride * height);
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t filter = raw[y * (stride + 1)];
        for (std::size_t x = 0; x < stride; ++x) {
            // Neighbours are bytes of the same channel in rows already restored; those beyond the
            // left or top edge count as 0.
            const int a = x >= channels ? rows[y * stride + x - channels] : 0;
            const int up = y ? rows[(y - 1) * stride + x] : 0;
            const int c = x >= channels && y ? rows[(y - 1) * stride + x - channels] : 0;
            const int v = raw[y * (stride + 1) + 1 + x];
            const int predicted = filter == 1 ? a : filter == 2 ? up : filter == 3 ? (a + up) / 2 : filter == 4 ? paeth(a, up, c) : 0;
            rows[y * stride + x] = static_cast<std::uint8_t>(v + predicted);
        }
    }
    out.width = width;
    out.height = height;
    out.grey.assign(std::size_t{width} * height, 255);
    for (std::size_t i = 0; i < out.grey.size(); ++i) {
        const std::uint8_t *p = &rows[i * channels];
        int r = p[0], g = p[0], bl = p[0], alpha = 255;
        if (type == 2 || type == 6) {
            g = p[1];
            bl = p[2];
        }
        // A palette index past the end of PLTE keeps the index itself as its grey level.
        if (type == 3 && std::size_t{p[0]} * 3 + 2 < palette.size()) {
            r = palette[p[0] * 3u];
            g = palette[p[0] * 3u + 1];
            bl = palette[p[0] * 3u + 2];
        }
        if (type == 4 || type == 6)
            alpha = p[channels - 1];
        const int grey = (r * 299 + g * 587 + bl * 114) / 1000;
        // Black at alpha 128 gives 255 * 127 / 255 = 127.
        out.grey[i] = static_cast<std::uint8_t>((grey * alpha + 255 * (255 - alpha)) / 255);  // over white
    }
    return true;
}
