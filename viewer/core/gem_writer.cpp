/*
 * Works out where each section starts, puts those positions and the layout flags into its own copy
 * of the header, then fills one buffer sized for the whole file.
 */
#include "gem_writer.h"

#include <algorithm>

namespace gem {

std::vector<std::uint8_t> write_font(header h, std::span<const std::uint16_t> offsets,
                                     std::span<const std::uint8_t> form, byte_order order,
                                     std::span<const hor_offset> hor)
{
    const std::size_t off_at = HEADER_SIZE + HOR_ENTRY_SIZE * hor.size();
    // Offsets take two bytes each: with no horizontal table and 97 offsets, the form starts at 88
    // + 194 = 282.
    const std::size_t form_at = off_at + 2 * offsets.size();
    h[hf::off_table] = static_cast<std::uint32_t>(off_at);
    h[hf::dat_table] = static_cast<std::uint32_t>(form_at);
    // Cleared first, so a flag from the header passed in cannot outlive a change of layout or byte
    // order.
    std::uint32_t flags = h[hf::flags] & ~std::uint32_t{FLAG_COMPRESSED | FLAG_HOR_TABLE | FLAG_MOTOROLA};
    if (order == byte_order::motorola)
        flags |= FLAG_MOTOROLA;
    if (!hor.empty()) {
        flags |= FLAG_HOR_TABLE;
        h[hf::hor_table] = static_cast<std::uint32_t>(HEADER_SIZE);
    }
    h[hf::flags] = flags;
    // Tested only once h holds the new flags and offsets; a hor_table value that does not pass for
    // a table is kept.
    if (hor.empty() && hor_table_present(h))
        h[hf::hor_table] = 0;

    std::vector<std::uint8_t> out(form_at + form.size());
    write_header(h, order, out);
    for (std::size_t i = 0; i < hor.size(); ++i) {
        // Each value is a single byte, so `order` plays no part here.
        out[HEADER_SIZE + HOR_ENTRY_SIZE * i] = static_cast<std::uint8_t>(hor[i].glyph_left);
        out[HEADER_SIZE + HOR_ENTRY_SIZE * i + 1] = static_cast<std::uint8_t>(hor[i].next_left);
    }
    for (std::size_t i = 0; i < offsets.size(); ++i)
        put_uint(out, off_at + 2 * i, 2, offsets[i], order);
    std::copy(form.begin(), form.end(), out.begin() + static_cast<std::ptrdiff_t>(form_at));
    return out;
}

}  // namespace gem
