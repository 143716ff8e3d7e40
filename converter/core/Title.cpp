#include "Title.h"

#include <algorithm>

namespace tessor {

std::u16string TitleOfNameBytes(std::span<const std::uint8_t> nameBytes)
{
    std::u16string title;
    for (std::uint8_t v : nameBytes.first(std::min(nameBytes.size(), gem::NAME_SIZE))) {
        if (v == 0)
            break;
        title.push_back(TitleCharOfByte(v));
    }
    return title;
}

std::array<std::uint8_t, gem::NAME_SIZE> NameBytesOfTitle(std::u16string_view title)
{
    std::array<std::uint8_t, gem::NAME_SIZE> bytes{};
    for (std::size_t i = 0; i < title.size() && i < bytes.size(); ++i)
        bytes[i] = TitleByteOfChar(title[i]);
    return bytes;
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

namespace {

// The character encoded at text[i]; returns the length of its sequence, or 0
// when none starts there: a stray continuation byte, a truncated sequence, an
// overlong form (C0 80 for U+0000), an encoded surrogate (ED A0 80) or a
// value above U+10FFFF.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t &c)
{
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t least = 0;  // the smallest value a sequence of this length may hold
    if (b < 0x80) {
        c = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        length = 2, least = 0x80, c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3, least = 0x800, c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        length = 4, least = 0x10000, c = b & 0x07;
    } else {
        return 0;
    }
    if (text.size() - i < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto n = static_cast<unsigned char>(text[i + k]);
        if ((n & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (n & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

void AppendUtf16(std::u16string &out, char32_t c)
{
    if (c >= 0x10000) {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(c));
    }
}

}  // namespace

std::optional<std::u16string> Utf16OfUtf8(std::string_view text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(text, i, c);
        if (length == 0)
            return std::nullopt;
        AppendUtf16(out, c);
        i += length;
    }
    return out;
}

std::u16string FromUtf8(std::string_view text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(text, i, c);
        AppendUtf16(out, length ? c : U'\uFFFD');
        i += length ? length : 1;
    }
    return out;
}

}  // namespace tessor
