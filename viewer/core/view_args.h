// The viewer's command-line argument: a number 0 to 3 names one of the
// built-in fonts in the current directory, anything else is a font path.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace gem {

// The fonts selected by the numbers 0 to 3, relative to the current directory.
inline constexpr std::array<const char *, 4> builtin_fonts{
    "system08.fnt", "system09.fnt", "system10.fnt", "system20.fnt"};

// The value of `arg` when the whole of it reads as an integer the way C's
// strtol reads base 0: leading white space, an optional sign, then decimal
// digits, octal digits after a leading 0, or hexadecimal digits after 0x or
// 0X. An empty argument reads as 0. Values beyond 64 bits saturate, as
// strtol's do, so they never pass for a small number.
std::optional<std::int64_t> whole_integer(const std::string &arg);

// The path the argument names: a built-in font for 0 to 3, else the argument.
std::string font_path_from_arg(const std::string &arg);

}  // namespace gem
