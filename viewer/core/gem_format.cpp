/*
 * Converts headers between their 88 file bytes and host values by walking header_layout, and
 * judges from the table offsets alone, not the flags, which optional parts a section has.
 */
#include "gem_format.h"

#include <algorithm>

namespace gem {

std::int32_t header::value(hf f) const
{
    const field_desc &d = desc(f);
    const std::uint32_t v = (*this)[f];
    // Raw values are held unsigned, so a stored 0xFFFF has to pass through 16 bits to come out as
    // -1, not 65535.
    if (d.is_signed && d.size == 2)
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    return static_cast<std::int32_t>(v);
}

header read_header(std::span<const std::uint8_t> bytes, byte_order order)
{
    header h;
    for (const field_desc &d : header_layout) {
        if (d.id == hf::name)
            std::copy_n(bytes.begin() + d.offset, d.size, h.name.begin());
        else
            h[d.id] = get_uint(bytes, d.offset, d.size, order);
    }
    return h;
}

void write_header(const header &h, byte_order order, std::span<std::uint8_t> out)
{
    for (const field_desc &d : header_layout) {
        if (d.id == hf::name)
            std::copy(h.name.begin(), h.name.end(), out.begin() + d.offset);
        else
            put_uint(out, d.offset, d.size, h[d.id], order);
    }
}

bool has_extended_header(const header &h)
{
    std::uint64_t first_table = std::min(h[hf::off_table], h[hf::dat_table]);
    // 0 means no table; taken into the minimum, it would always rule the extended header out.
    if (h[hf::hor_table] != 0)
        first_table = std::min<std::uint64_t>(first_table, h[hf::hor_table]);
    return first_table >= EXTENDED_HEADER_SIZE;
}

bool hor_table_present(const header &h)
{
    const std::uint64_t hor = h[hf::hor_table];
    const std::uint64_t off = h[hf::off_table];
    // Wraps when last_ade is below first_ade, which the first test below rejects. Characters 32 to
    // 126 give 95, needing 190 bytes.
    const std::uint64_t n = std::uint64_t{h[hf::last_ade]} - h[hf::first_ade] + 1;
    return h[hf::last_ade] >= h[hf::first_ade] && hor != 0 && hor < off && off - hor >= 2 * n;
}

}  // namespace gem
