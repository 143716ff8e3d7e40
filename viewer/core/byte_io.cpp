/*
 * Numbers are built and split from the most significant byte down, and place() alone maps that
 * sequence to buffer positions, so reading and writing agree in both orders.
 */
#include "byte_io.h"

namespace gem {

namespace {

// Where byte i of a `size`-byte number lies, counting bytes from the most
// significant.
std::size_t place(std::size_t i, std::size_t size, byte_order order)
{
    return order == byte_order::motorola ? i : size - 1 - i;
}

}  // namespace

std::uint32_t get_uint(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size, byte_order order)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < size; ++i)
        v = v << 8 | bytes[at + place(i, size, order)];
    return v;
}

void put_uint(std::span<std::uint8_t> bytes, std::size_t at, std::size_t size, std::uint32_t value, byte_order order)
{
    // With size 2, 0x1234 yields 0x12, then 0x34.
    for (std::size_t i = 0; i < size; ++i)
        bytes[at + place(i, size, order)] = static_cast<std::uint8_t>(value >> 8 * (size - 1 - i));
}

void append_uint(std::vector<std::uint8_t> &out, std::size_t size, std::uint32_t value, byte_order order)
{
    out.resize(out.size() + size);
    // The size already includes the new bytes, so subtracting gives the old end.
    put_uint(out, out.size() - size, size, value, order);
}

}  // namespace gem
