// Character sets: which character each of a font's 256 codes draws. A font
// file of its own knows only codes; these tables give each code its Unicode
// character, so that text typed or given in UTF-8 finds its codes and the
// formats that speak Unicode (BDF in ISO10646, PSF Unicode tables) find
// each code's character.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gem {

struct charset {
    std::string_view name;  // as the user names it: "atarist", "iso8859-1", "cp437", ...
    // The character of each code; 0 where the code has none (unassigned
    // codes and control codes, which no renderer draws).
    std::array<char32_t, 256> chars{};
    // The character-set byte of a Windows font whose codes are this
    // charset's (GDI's charset number): ANSI 0, EASTEUROPE 238, RUSSIAN 204,
    // GREEK 161, ...; OEM_CHARSET when no Windows code page places these
    // characters on these codes.
    std::uint8_t gdi = 255;

    // The character of `code`: the table's, or for any other code from 0 up
    // its place in the Private Use Area (see private_use_char).
    char32_t unicode_of(std::int32_t code) const;
    // The code of `c`: the table's, or the code whose Private Use Area place
    // it is (see private_use_char; a code whose character lies beyond 16
    // bits has that place too); none when the charset has no code for it.
    std::optional<std::int32_t> code_of(char32_t c) const;
};

// GDI's charset byte for the font's own codes, untranslated.
inline constexpr std::uint8_t OEM_CHARSET = 255;

// The characters of codes that have none in a charset (and of codes above
// 255) go to the Private Use Area, as symbol fonts do: U+F000 + code while
// that stays within the area (up to U+F8FF), else U+F0000 + code.
char32_t private_use_char(std::int32_t code);
// The code that private_use_char gives `c` for; none outside those ranges.
std::optional<std::int32_t> private_use_code(char32_t c);

// The charset of a name ("atarist", "iso8859-1" ... "iso8859-16" without
// the never-published part 12, "cp437", "cp850", "cp866", "cp1250",
// "cp1251", "cp1252", "koi8-r", "koi8-u"), any case. "none" and unknown
// names give nullptr; tell them apart with is_charset_name.
const charset *find_charset(std::string_view name);
bool is_charset_name(std::string_view name);
// Every name find_charset takes, and "none", for messages.
const std::vector<std::string_view> &charset_names();

// The charset of a Windows font's character-set byte: the Windows code page
// of that byte, which holds every other charset of the byte; none for OEM
// (the font's own codes) and for bytes no table of ours has (SYMBOL, the
// East Asian double-byte sets, ...).
const charset *find_charset_of_gdi(std::uint8_t gdi);
// GDI's name of a character-set byte ("ANSI", "RUSSIAN", ...), or its
// number when GDI has none.
std::string gdi_charset_name(std::uint8_t gdi);

// The charset of an X font's CHARSET_REGISTRY and CHARSET_ENCODING
// ("ISO8859" "1", "KOI8" "R", "IBM" "437", "MICROSOFT" "CP1252", ...).
const charset *find_charset_of_registry(std::string_view registry, std::string_view encoding);

}  // namespace gem
