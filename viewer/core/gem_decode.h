// Decoder for the compressed form of a GEM font.
#pragma once

#include <cstdint>
#include <span>

namespace gem {

// Decodes `stream` (16-bit words, low byte first) into `form`, which holds
// form_width * form_height bytes and must be all zero on entry, then restores
// the rows (each row after the first was coded as its XOR with the row above).
// Decoding stops when the next move would pass the last pixel, or when the
// stream runs out; pixels not reached stay 0.
void decode_form(std::span<const std::uint8_t> stream, std::span<std::uint8_t> form,
                 std::uint32_t form_width, std::uint32_t form_height);

}  // namespace gem
