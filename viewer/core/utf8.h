// UTF-8 and UTF-16, one code point at a time. Decoding is strict: an
// overlong form, an encoded surrogate, a value above U+10FFFF, a stray or
// missing continuation byte and a sequence cut off by the end all decode to
// nothing, and the caller decides what such bytes become (a replacement
// character, the byte as Latin-1, a refusal, nothing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gem {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Appends `c`, a code point up to U+10FFFF, as one to four UTF-8 bytes.
void append_utf8(std::string &out, char32_t c);
void append_utf8(std::vector<std::uint8_t> &out, char32_t c);
std::string utf8_of(char32_t c);

// The code point whose UTF-8 sequence starts at text[at], moving `at` past
// the sequence; nothing, with `at` unchanged, when no valid sequence starts
// there. `at` is below text.size().
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t &at);
std::optional<char32_t> decode_utf8(std::span<const std::uint8_t> bytes, std::size_t &at);

// A code point that text can hold: up to U+10FFFF and no surrogate.
inline bool is_scalar_value(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

inline bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
// The code point that a high and a low surrogate stand for together.
inline char32_t code_point_of_surrogates(char32_t high, char32_t low)
{
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Appends `c`, a code point up to U+10FFFF, as one UTF-16 unit or a
// surrogate pair.
void append_utf16(std::u16string &out, char32_t c);

// The code point at text[at], one unit or a surrogate pair, moving `at` past
// it; nothing, with `at` unchanged, for a surrogate without its partner.
// `at` is below text.size().
std::optional<char32_t> decode_utf16(std::u16string_view text, std::size_t &at);

}  // namespace gem
