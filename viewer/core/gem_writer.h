// Writing a GEM font file laid out the usual way: the 88-byte header, the
// horizontal offset table when the font has one, the character offset table,
// then the uncompressed form.
#pragma once

#include "gem_format.h"

#include <cstdint>
#include <span>
#include <vector>

namespace gem {

// Lays out and serialises a font. `h` supplies every header value; the
// writer sets what the layout decides: hor_table (88 with a horizontal
// table; without one, 0 when its value would make a reader find a table in
// front of the offset table), off_table, dat_table, the FLAG_MOTOROLA bit
// for `order`, FLAG_HOR_TABLE for a horizontal table and FLAG_COMPRESSED
// clear. `offsets` has last_ade - first_ade + 2 entries, `hor` none or one
// fewer, and `form` form_width x form_height bytes; the caller keeps them
// consistent with `h`.
std::vector<std::uint8_t> write_font(header h, std::span<const std::uint16_t> offsets,
                                     std::span<const std::uint8_t> form, byte_order order,
                                     std::span<const hor_offset> hor = {});

}  // namespace gem
