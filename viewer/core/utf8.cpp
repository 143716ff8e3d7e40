/*
 * Converts single code points to and from UTF-8 and UTF-16. Both append_utf8 overloads share one
 * encoder that fills a four-byte array, and they copy out just the bytes it used. The decoders
 * move the caller's index only once a whole sequence has passed its checks, so a loop that gets
 * nothing back has to step forward itself or it will stay on the same unit.
 */
#include "utf8.h"

namespace gem {

namespace {

// The UTF-8 bytes of `c` into `bytes`; returns how many.
std::size_t encode_utf8(char32_t c, std::uint8_t (&bytes)[4])
{
    if (c < 0x80) {
        bytes[0] = static_cast<std::uint8_t>(c);
        return 1;
    }
    if (c < 0x800) {
        bytes[0] = static_cast<std::uint8_t>(0xC0 | c >> 6);
        bytes[1] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
        return 2;
    }
    // U+20AC splits into 2, 02 and 2C (hex) here and comes out as E2 82 AC.
    if (c < 0x10000) {
        bytes[0] = static_cast<std::uint8_t>(0xE0 | c >> 12);
        bytes[1] = static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3F));
        bytes[2] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
        return 3;
    }
    bytes[0] = static_cast<std::uint8_t>(0xF0 | c >> 18);
    bytes[1] = static_cast<std::uint8_t>(0x80 | (c >> 12 & 0x3F));
    bytes[2] = static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3F));
    bytes[3] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    return 4;
}

}  // namespace

void append_utf8(std::string &out, char32_t c)
{
    std::uint8_t bytes[4];
    const std::size_t n = encode_utf8(c, bytes);
    out.append(reinterpret_cast<const char *>(bytes), n);
}

void append_utf8(std::vector<std::uint8_t> &out, char32_t c)
{
    std::uint8_t bytes[4];
    const std::size_t n = encode_utf8(c, bytes);
    out.insert(out.end(), bytes, bytes + n);
}

std::string utf8_of(char32_t c)
{
    std::string s;
    append_utf8(s, c);
    return s;
}

std::optional<char32_t> decode_utf8(std::span<const std::uint8_t> bytes, std::size_t &at)
{
    const std::uint8_t lead = bytes[at];
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    // C0 and C1 could only start overlong forms, F5 and above only values
    // past U+10FFFF.
    std::size_t more = 0;
    char32_t least = 0;  // the smallest value a sequence of this length may hold
    if (lead >= 0xC2 && lead < 0xE0)
        more = 1, least = 0x80;
    else if (lead >= 0xE0 && lead < 0xF0)
        more = 2, least = 0x800;
    else if (lead >= 0xF0 && lead < 0xF5)
        more = 3, least = 0x10000;
    else
        return std::nullopt;
    // As at is below the size, this subtraction cannot wrap. With E2 at index 2 of 4 bytes, 4 - 2
    // - 1 = 1 byte is left where 2 are needed.
    if (bytes.size() - at - 1 < more)
        return std::nullopt;
    // Keeps the payload bits of the lead byte: the mask is 1F, 0F or 07 for one, two or three
    // continuation bytes.
    char32_t c = lead & (0x3F >> more);
    for (std::size_t k = 1; k <= more; ++k) {
        const std::uint8_t next = bytes[at + k];
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        c = c << 6 | (next & 0x3F);
    }
    // The lead byte alone cannot rule these out: E0 80 80 gives 0, below 0x800, ED A0 80 gives the
    // surrogate D800, and F4 90 80 80 gives 0x110000.
    if (c < least || !is_scalar_value(c))
        return std::nullopt;
    at += more + 1;
    return c;
}

std::optional<char32_t> decode_utf8(std::string_view text, std::size_t &at)
{
    return decode_utf8(std::span(reinterpret_cast<const std::uint8_t *>(text.data()), text.size()), at);
}

void append_utf16(std::u16string &out, char32_t c)
{
    if (c >= 0x10000) {
        // Leaves 20 bits, ten for each half. U+1F600 becomes F600, whose upper part 3D gives D83D
        // and whose lower part 200 gives DE00.
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(c));
    }
}

std::optional<char32_t> decode_utf16(std::u16string_view text, std::size_t &at)
{
    const char32_t unit = text[at];
    if (is_high_surrogate(unit) && at + 1 < text.size() && is_low_surrogate(text[at + 1])) {
        at += 2;
        // The index has already moved by two, so the low surrogate is now at at - 1.
        return code_point_of_surrogates(unit, text[at - 1]);
    }
    if (is_high_surrogate(unit) || is_low_surrogate(unit))
        return std::nullopt;
    ++at;
    return unit;
}

}  // namespace gem
