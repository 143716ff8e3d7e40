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

// The memory of one operation: every section, glyph image, copy and output
// it makes is taken from one MAX_IMAGE_BYTES before it is allocated, so
// that many parts each within the limit cannot add up past it.
class memory_budget {
public:
    explicit memory_budget(std::uint64_t limit = MAX_IMAGE_BYTES) : limit_(limit), left_(limit) {}
    // Takes `bytes` when that many are left; else takes nothing.
    bool take(std::uint64_t bytes)
    {
        if (bytes > left_)
            return false;
        left_ -= bytes;
        return true;
    }
    std::uint64_t left() const { return left_; }
    // What the whole operation may take, for messages.
    std::uint64_t limit() const { return limit_; }

private:
    std::uint64_t limit_;
    std::uint64_t left_;
};

// What every program says, with status 1, when memory runs out anyway (a
// limit above is checked before each large allocation; this is the last
// guard, caught at the top of each program).
inline constexpr const char *OUT_OF_MEMORY = "not enough memory to go on";

// Sections chained in one file beyond this many are not followed: no font
// known has more.
inline constexpr std::size_t MAX_SECTIONS = 64;

}  // namespace gem
