// Writing a GEM font file laid out the usual way: the 88-byte header, the
// character offset table right behind it, then the uncompressed form.
#pragma once

#include "gem_format.h"

#include <cstdint>
#include <span>
#include <vector>

namespace gem {

// Lays out and serialises a font. `h` supplies every header value; the
// writer sets what the layout decides: off_table (88), dat_table, the
// FLAG_MOTOROLA bit for `order`, FLAG_COMPRESSED and FLAG_HOR_TABLE clear
// (no horizontal table is written), and hor_table 0 when its value would
// make a reader find a table in front of the offset table. `offsets` has
// last_ade - first_ade + 2 entries and `form` form_width x form_height bytes;
// the caller keeps them consistent with `h`.
std::vector<std::uint8_t> write_font(header h, std::span<const std::uint16_t> offsets,
                                     std::span<const std::uint8_t> form, byte_order order);

}  // namespace gem
