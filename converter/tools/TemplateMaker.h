// Makes the template file "08.qtv": three 602-byte blocks, the GEM header and
// offset table of a 256-character font of 6x6, 8x8 and 8x16 cells whose form
// follows directly at byte 602.
#pragma once

#include <cstdint>
#include <vector>

namespace tessor {

std::vector<std::uint8_t> MakeTemplate();

}  // namespace tessor
