// Unsigned numbers of 1, 2 or 4 bytes in a byte buffer, in either byte
// order: read, written in place and appended. Every binary format of the
// project reads and writes its numbers here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace gem {

// Motorola: most significant byte first (big-endian); Intel: least
// significant byte first (little-endian).
enum class byte_order { motorola, intel };

// Unsigned number of 1, 2 or 4 bytes at `at`; the caller keeps it in bounds.
std::uint32_t get_uint(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size, byte_order order);
void put_uint(std::span<std::uint8_t> bytes, std::size_t at, std::size_t size, std::uint32_t value, byte_order order);
// Appends the low `size` bytes of `value`.
void append_uint(std::vector<std::uint8_t> &out, std::size_t size, std::uint32_t value, byte_order order);

inline std::uint16_t le16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(get_uint(bytes, at, 2, byte_order::intel));
}
inline std::uint32_t le32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return get_uint(bytes, at, 4, byte_order::intel);
}
inline std::uint16_t be16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(get_uint(bytes, at, 2, byte_order::motorola));
}
inline std::uint32_t be32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return get_uint(bytes, at, 4, byte_order::motorola);
}

}  // namespace gem
