// Limits shared by every reader of font files, so that no file, GEM or any
// other format, can make a reader allocate without bound.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gem {

// Largest expanded form or glyph image accepted, in bytes. A build may set
// its own (the fuzz build takes a smaller one to keep each run fast).
#ifdef GEMFONT_MAX_IMAGE_BYTES
inline constexpr std::uint64_t MAX_IMAGE_BYTES = GEMFONT_MAX_IMAGE_BYTES;
#else
inline constexpr std::uint64_t MAX_IMAGE_BYTES = 256ull << 20;
#endif

// Sections chained in one file beyond this many are not followed: no font
// known has more.
inline constexpr std::size_t MAX_SECTIONS = 64;

}  // namespace gem
