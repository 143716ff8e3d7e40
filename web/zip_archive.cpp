/*
 * Builds a zip archive in memory in one pass over the entries. Each entry is compressed to a raw
 * deflate stream, then written to the output behind its local header, while a matching directory
 * record collects in a second buffer. That buffer is appended after the last entry, followed by
 * the end record that says where it starts. With no entries the result is just the 22-byte end
 * record.
 */
#include "zip_archive.h"

#include <zlib.h>

#include <stdexcept>

namespace page {

namespace {

void put16(std::vector<std::uint8_t> &out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low half first, so the bytes come out little-endian: 0x04034b50 is written as 50 4b 03 04.
void put32(std::vector<std::uint8_t> &out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The raw deflate stream of `bytes`, as a zip entry of method 8 holds it.
std::vector<std::uint8_t> deflated(const std::vector<std::uint8_t> &bytes)
{
    z_stream z{};
    // Negative window bits leave out the zlib header and checksum, which a zip entry must not
    // contain.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib would not start");
    // Room for the worst case lets the single Z_FINISH call below reach the end of the stream.
    std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(bytes.size())));
    z.next_in = const_cast<Bytef *>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    // Tested only after deflateEnd, so the throw does not leak zlib's state.
    if (result != Z_STREAM_END)
        throw std::runtime_error("zlib would not compress");
    return out;
}

constexpr std::uint32_t utf8Names = 0x0800;
constexpr std::uint32_t firstDay = (1 << 5) | 1;  // 1980-01-01 in DOS form
constexpr std::uint32_t version = 20;             // 2.0: deflate

}  // namespace

std::vector<std::uint8_t> zip_archive(const std::vector<zip_entry> &entries)
{
    std::vector<std::uint8_t> out, directory;
    for (const zip_entry &e : entries) {
        const std::vector<std::uint8_t> data = deflated(e.bytes);
        // Taken over the uncompressed bytes, not the deflated ones.
        const auto crc = static_cast<std::uint32_t>(
            crc32(crc32(0, nullptr, 0), e.bytes.data(), static_cast<uInt>(e.bytes.size())));
        // Must be read before the local header is appended. The first entry gets 0, the second 30
        // plus the first's name and data lengths.
        const auto offset = static_cast<std::uint32_t>(out.size());
        // The fields a local header and the central directory's entry share.
        const auto common = [&](std::vector<std::uint8_t> &to) {
            put16(to, version);
            put16(to, utf8Names);
            put16(to, 8);
            put16(to, 0);
            put16(to, firstDay);
            put32(to, crc);
            put32(to, static_cast<std::uint32_t>(data.size()));
            put32(to, static_cast<std::uint32_t>(e.bytes.size()));
            put16(to, static_cast<std::uint32_t>(e.name.size()));
            put16(to, 0);
        };
        put32(out, 0x04034b50);
        common(out);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), data.begin(), data.end());

        put32(directory, 0x02014b50);
        put16(directory, version);
        common(directory);
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, 0);  // external attributes
        put32(directory, offset);
        directory.insert(directory.end(), e.name.begin(), e.name.end());
    }
    // The directory's offset, so it is taken before the directory is appended.
    const auto start = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(directory.size()));
    put32(out, start);
    put16(out, 0);
    return out;
}

}  // namespace page
