// The font title: the 32-byte name field of a GEM header (bytes 4 to 35) and
// the text of the font name field. A byte v reads as the character U+00vv; a
// character is stored as the low 8 bits of its UTF-16 code unit.
#pragma once

#include "gem_format.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tessor {

inline constexpr std::size_t titleLimit = gem::NAME_SIZE;  // characters (UTF-16 code units)

// An array indexed by the header offsets of the name field, 4 to 35.
template <typename T>
class NameField {
public:
    static constexpr int first = static_cast<int>(gem::NAME_OFFSET);
    static constexpr int last = static_cast<int>(gem::NAME_OFFSET + gem::NAME_SIZE) - 1;

    T &operator[](int i) { return items_.at(static_cast<std::size_t>(i - first)); }
    const T &operator[](int i) const { return items_.at(static_cast<std::size_t>(i - first)); }
    std::array<T, gem::NAME_SIZE> &items() { return items_; }
    const std::array<T, gem::NAME_SIZE> &items() const { return items_; }

private:
    std::array<T, gem::NAME_SIZE> items_{};
};

// The character for a title byte: U+0000 to U+00FF.
inline char16_t TitleCharOfByte(std::uint8_t v) { return static_cast<char16_t>(v); }
// The byte for a title character: the low 8 bits of its code unit.
inline std::uint8_t TitleByteOfChar(char16_t c) { return static_cast<std::uint8_t>(c & 0xFF); }

// The text a font name field shows for a name field: its characters up to the
// first zero byte, all 32 when there is none.
std::u16string TitleOfNameBytes(std::span<const std::uint8_t> nameBytes);

// The 32 name bytes of a title: one byte per character, then zero bytes. A
// title longer than 32 characters keeps its first 32.
std::array<std::uint8_t, gem::NAME_SIZE> NameBytesOfTitle(std::u16string_view title);

// UTF-8 <-> UTF-16 for the front ends. Unpaired surrogates become U+FFFD,
// and so does each byte that starts no valid UTF-8 sequence (a stray or
// missing continuation byte, an overlong form, an encoded surrogate, a value
// above U+10FFFF).
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);
// The same decoding, strictly: nothing when `text` is not valid UTF-8.
std::optional<std::u16string> Utf16OfUtf8(std::string_view text);

// The note on the characters of a title, given in UTF-8, that a GEM title
// cannot hold (only Latin-1 comes through): which bytes they are stored as.
// Empty when there are none.
std::string TitleCharactersNote(const std::string &utf8);

}  // namespace tessor
