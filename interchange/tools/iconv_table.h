// The 256 characters of a single-byte charset as the C library's iconv
// knows them: the source of every generated charset table, and what the
// tests check those tables against.
#pragma once

#include <iconv.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace interchange::tools {

// The single-byte charsets taken from iconv: our name, iconv's name, the X
// font registry and encoding that name the charset in BDF files, and the
// character-set byte of Windows fonts (GDI's charset numbers) whose codes
// are this charset's: a charset whose characters all stand at the same
// codes in a Windows code page shares that code page's byte (ISO 8859-1 is
// ANSI's); any other is OEM (255), the font's own codes, untranslated.
struct iconv_charset {
    std::string_view name, iconv_name, registry, encoding;
    std::uint8_t gdi;
};

inline constexpr std::uint8_t OEM = 255;

inline constexpr std::array<iconv_charset, 29> iconv_charsets{{
    {"iso8859-1", "ISO-8859-1", "ISO8859", "1", 0},       {"iso8859-2", "ISO-8859-2", "ISO8859", "2", OEM},
    {"iso8859-3", "ISO-8859-3", "ISO8859", "3", OEM},     {"iso8859-4", "ISO-8859-4", "ISO8859", "4", OEM},
    {"iso8859-5", "ISO-8859-5", "ISO8859", "5", OEM},     {"iso8859-6", "ISO-8859-6", "ISO8859", "6", OEM},
    {"iso8859-7", "ISO-8859-7", "ISO8859", "7", OEM},     {"iso8859-8", "ISO-8859-8", "ISO8859", "8", OEM},
    {"iso8859-9", "ISO-8859-9", "ISO8859", "9", 162},     {"iso8859-10", "ISO-8859-10", "ISO8859", "10", OEM},
    {"iso8859-11", "ISO-8859-11", "ISO8859", "11", 222},  {"iso8859-13", "ISO-8859-13", "ISO8859", "13", OEM},
    {"iso8859-14", "ISO-8859-14", "ISO8859", "14", OEM},  {"iso8859-15", "ISO-8859-15", "ISO8859", "15", OEM},
    {"iso8859-16", "ISO-8859-16", "ISO8859", "16", OEM},  {"cp437", "CP437", "IBM", "CP437", OEM},
    {"cp850", "CP850", "IBM", "CP850", OEM},              {"cp866", "CP866", "IBM", "CP866", OEM},
    {"cp874", "CP874", "MICROSOFT", "CP874", 222},        {"cp1250", "CP1250", "MICROSOFT", "CP1250", 238},
    {"cp1251", "CP1251", "MICROSOFT", "CP1251", 204},     {"cp1252", "CP1252", "MICROSOFT", "CP1252", 0},
    {"cp1253", "CP1253", "MICROSOFT", "CP1253", 161},     {"cp1254", "CP1254", "MICROSOFT", "CP1254", 162},
    {"cp1255", "CP1255", "MICROSOFT", "CP1255", 177},     {"cp1256", "CP1256", "MICROSOFT", "CP1256", 178},
    {"cp1257", "CP1257", "MICROSOFT", "CP1257", 186},     {"koi8-r", "KOI8-R", "KOI8", "R", OEM},
    {"koi8-u", "KOI8-U", "KOI8", "U", OEM},
}};

// Control characters stand for no glyph; they count as no character.
inline bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// The characters of the 256 codes, 0 for codes iconv has none for and for
// control characters; nothing when iconv does not know the charset.
inline std::optional<std::array<char32_t, 256>> iconv_table(std::string_view iconv_name)
{
    const std::string name(iconv_name);
    const iconv_t cd = iconv_open("UTF-32LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::array<char32_t, 256> table{};
    for (unsigned code = 0; code < 256; ++code) {
        char in = static_cast<char>(code);
        unsigned char out[8] = {};
        char *in_at = &in, *out_at = reinterpret_cast<char *>(out);
        std::size_t in_left = 1, out_left = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1) ||
            sizeof out - out_left != 4)
            continue;
        const char32_t c = out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
        table[code] = is_control(c) ? 0 : c;
    }
    iconv_close(cd);
    return table;
}

}  // namespace interchange::tools
