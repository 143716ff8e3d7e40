// What an sfnt's OS/2 table says a font covers: the Unicode blocks
// (ulUnicodeRange1 to 4) and the code pages (ulCodePageRange1 and 2) of its
// characters. Windows offers a font for a script by these bits, and some
// programs refuse a font that claims no code page at all.
#pragma once

#include <array>
#include <cstdint>
#include <set>

namespace interchange {

// The four 32-bit words of ulUnicodeRange: a bit is set when the font has
// any character of the bit's blocks; bit 57 when it has any character
// beyond the Basic Multilingual Plane.
std::array<std::uint32_t, 4> unicode_range_bits(const std::set<char32_t> &chars);

// The two 32-bit words of ulCodePageRange: a code page's bit is set when the
// font has every character of it (a font without Turkish's six letters is
// no Turkish font, however much of the code page it has). A font of none
// of them claims Latin 1, as word processors want a code page.
std::array<std::uint32_t, 2> code_page_bits(const std::set<char32_t> &chars);

}  // namespace interchange
