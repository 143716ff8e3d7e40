/*
 * Turns palette indices into a PNG byte stream in four stages: addPixels() packs them into row
 * bytes, put() stages those, deflateStaged() compresses a full stage, and chunk() frames the
 * output for the sink. The constructor already sends the signature, IHDR and PLTE, so the sink
 * must be ready by then. finish() comes once, after the last pixel, to flush the compressor and
 * send IEND; without it the file has no end.
 */
#include "Png.h"

#include "byte_io.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

namespace tessor::cli {

namespace {

constexpr std::size_t stageSize = 64 * 1024;  // uncompressed bytes per deflate call
constexpr std::size_t chunkSize = 64 * 1024;  // compressed bytes per IDAT chunk

}  // namespace

struct IndexedPngWriter::Stream {
    z_stream z{};
    std::vector<std::uint8_t> staged;  // packed rows with their filter bytes
    std::vector<std::uint8_t> compressed = std::vector<std::uint8_t>(chunkSize);
    // Set only once deflateInit() has succeeded, so that the destructor does not end a stream that
    // never began.
    bool open = false;
    ~Stream()
    {
        if (open)
            deflateEnd(&z);
    }
};

IndexedPngWriter::IndexedPngWriter(Sink sink, std::uint32_t width, std::uint32_t height,
                                   std::span<const Rgb> palette)
    : sink_(std::move(sink)), width_(width), height_(height), stream_(std::make_unique<Stream>()),
      pixelsLeft_(static_cast<std::uint64_t>(width) * height)
{
    constexpr std::uint32_t maxSide = 0x7fffffffu;
    if (width == 0 || height == 0 || width > maxSide || height > maxSide)
        throw std::invalid_argument("a PNG picture is 1 to 2^31 - 1 pixels each way");
    if (palette.empty() || palette.size() > 256)
        throw std::invalid_argument("a PNG palette holds 1 to 256 colours");
    // Only depths that divide 8 are used, so pixels fill bytes exactly; 5 colours take 4 bits.
    bits_ = palette.size() <= 2 ? 1 : palette.size() <= 4 ? 2 : palette.size() <= 16 ? 4 : 8;

    if (deflateInit(&stream_->z, Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::bad_alloc();
    stream_->open = true;
    stream_->z.next_out = stream_->compressed.data();
    stream_->z.avail_out = static_cast<uInt>(chunkSize);
    stream_->staged.reserve(stageSize);

    static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    sink_(signature);

    std::vector<std::uint8_t> header;
    gem::append_uint(header, 4, width, gem::byte_order::motorola);  // PNG numbers are big-endian
    gem::append_uint(header, 4, height, gem::byte_order::motorola);
    header.insert(header.end(), {static_cast<std::uint8_t>(bits_), 3 /* palette */, 0, 0, 0 /* no interlace */});
    chunk("IHDR", header);

    std::vector<std::uint8_t> colours;
    for (const Rgb &c : palette)
        colours.insert(colours.end(), {c.r, c.g, c.b});
    chunk("PLTE", colours);
}

IndexedPngWriter::~IndexedPngWriter() = default;

void IndexedPngWriter::addPixels(std::span<const std::uint8_t> indices)
{
    // Checked before anything is packed, so a refused call leaves the picture's state as it was.
    if (indices.size() > pixelsLeft_)
        throw std::logic_error("more pixels than the picture holds");
    pixelsLeft_ -= indices.size();
    const std::uint8_t mask = static_cast<std::uint8_t>((1u << bits_) - 1);
    for (const std::uint8_t index : indices) {
        if (column_ == 0)
            put(0);  // filter type None: palette pictures gain little from the others
        // Pixels enter from the right, so the first ends up in the highest bits. With 2 bits and a
        // row of 1, 2, 3, partial_ goes 1, 6, 27, and the row's end shifts it by 2 to 108.
        partial_ = static_cast<std::uint8_t>(partial_ << bits_ | (index & mask));
        partialBits_ += bits_;
        if (++column_ == width_) {
            column_ = 0;
            // The last byte of a row is padded with zero bits on the right.
            partial_ = static_cast<std::uint8_t>(partial_ << (8 - partialBits_) % 8);
            // Marks the padded byte as full so that the test below sends it; every row thus starts
            // on a new byte.
            partialBits_ = 8;
        }
        if (partialBits_ == 8) {
            put(partial_);
            partial_ = 0;
            partialBits_ = 0;
        }
    }
}

void IndexedPngWriter::put(std::uint8_t byte)
{
    stream_->staged.push_back(byte);
    if (stream_->staged.size() == stageSize)
        deflateStaged(false);
}

void IndexedPngWriter::deflateStaged(bool last)
{
    Stream &s = *stream_;
    s.z.next_in = s.staged.data();
    s.z.avail_in = static_cast<uInt>(s.staged.size());
    for (;;) {
        // Only a full buffer leaves here; compressed bytes short of 65536 stay for the next call
        // or for finish().
        if (s.z.avail_out == 0) {
            chunk("IDAT", s.compressed);
            s.z.next_out = s.compressed.data();
            s.z.avail_out = static_cast<uInt>(chunkSize);
        }
        const int rc = deflate(&s.z, last ? Z_FINISH : Z_NO_FLUSH);
        if (rc == Z_STREAM_ERROR)
            throw std::runtime_error("deflate failed");
        // With input left or the buffer full, zlib may hold more output, so the loop goes on; the
        // last call must reach Z_STREAM_END.
        if (last ? rc == Z_STREAM_END : s.z.avail_in == 0 && s.z.avail_out != 0)
            break;
    }
    s.staged.clear();
}

void IndexedPngWriter::finish()
{
    if (pixelsLeft_ != 0)
        throw std::logic_error("the picture is not complete");
    deflateStaged(true);
    Stream &s = *stream_;
    // Can be the whole 65536, when the stream ended just as the buffer filled.
    const std::size_t pending = chunkSize - s.z.avail_out;
    if (pending > 0)
        chunk("IDAT", {s.compressed.data(), pending});
    chunk("IEND", {});
}

void IndexedPngWriter::chunk(const char type[4], std::span<const std::uint8_t> data)
{
    std::array<std::uint8_t, 8> head{};
    const auto length = static_cast<std::uint32_t>(data.size());
    gem::put_uint(head, 0, 4, length, gem::byte_order::motorola);
    std::copy_n(type, 4, head.begin() + 4);
    // The CRC covers the type and the data but not the length.
    uLong crc = crc32(0, head.data() + 4, 4);
    if (!data.empty())  // zlib reads a null buffer as a request for the initial value
        crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    std::array<std::uint8_t, 4> tail{};
    gem::put_uint(tail, 0, 4, static_cast<std::uint32_t>(crc), gem::byte_order::motorola);
    sink_(head);
    if (!data.empty())
        sink_(data);
    sink_(tail);
}

}  // namespace tessor::cli
