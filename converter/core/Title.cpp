/*
 * Converts a font title between GEM name bytes, UTF-16 and UTF-8, and words the note on characters
 * that do not fit a byte. Both lenient UTF conversions share one loop that replaces invalid units,
 * while the strict one gives up at the first. The note cuts the title and takes low bytes as
 * NameBytesOfTitle does, so both agree on the stored bytes.
 */
#include "Title.h"

#include "utf8.h"

#include <algorithm>
#include <cstdio>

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
    // Bytes behind a short title stay zero from the initializer; a title of 32 units fills the
    // field and has no terminator.
    for (std::size_t i = 0; i < title.size() && i < bytes.size(); ++i)
        bytes[i] = TitleByteOfChar(title[i]);
    return bytes;
}

namespace {

// `text` in another encoding, one code point at a time; each unit that
// starts none becomes U+FFFD.
template <typename Out, typename In>
Out Reencoded(In text, std::optional<char32_t> (*decode)(In, std::size_t &), void (*append)(Out &, char32_t))
{
    Out out;
    for (std::size_t i = 0; i < text.size();) {
        // On success decode must move i itself, since the loop steps only after a failure.
        std::optional<char32_t> c = decode(text, i);
        if (!c) {
            c = gem::REPLACEMENT_CHARACTER;
            ++i;
        }
        append(out, *c);
    }
    return out;
}

}  // namespace

std::string ToUtf8(std::u16string_view text)
{
    return Reencoded<std::string, std::u16string_view>(text, gem::decode_utf16, gem::append_utf8);
}

std::u16string FromUtf8(std::string_view text)
{
    return Reencoded<std::u16string, std::string_view>(text, gem::decode_utf8, gem::append_utf16);
}

std::optional<std::u16string> Utf16OfUtf8(std::string_view text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<char32_t> c = gem::decode_utf8(text, i);
        // One bad sequence discards everything decoded so far; empty text still gives an empty
        // string, not nullopt.
        if (!c)
            return std::nullopt;
        gem::append_utf16(out, *c);
    }
    return out;
}

// A GEM title keeps one byte per character, the low byte of its UTF-16 code
// unit, so only Latin-1 comes through unchanged.
std::string TitleCharactersNote(const std::string &utf8)
{
    const std::u16string title = FromUtf8(utf8).substr(0, titleLimit);
    std::string list;
    for (std::size_t i = 0; i < title.size(); ++i) {
        if (title[i] <= 0xFF)
            continue;
        // The cut at titleLimit can leave a high surrogate without its partner.
        std::size_t next = i;
        const char32_t code = gem::decode_utf16(title, next).value_or(title[i]);
        // At least 1, so that a lone surrogate still counts as one unit.
        const std::size_t units = std::max<std::size_t>(next - i, 1);
        char text[48];
        std::snprintf(text, sizeof text, " (U+%04X) as ", static_cast<unsigned>(code));
        list += (list.empty() ? "\"" : ", \"") + ToUtf8(title.substr(i, units)) + "\"" + text;
        // One byte per code unit: U+20AC gives 0xAC, and U+1F600, stored as D83D DE00, gives 0x3D
        // 0x00.
        for (std::size_t k = 0; k < units; ++k) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "%s0x%02X", k ? " " : "", TitleByteOfChar(title[i + k]));
            list += byte;
        }
        i += units - 1;
    }
    if (list.empty())
        return {};
    return "--title: a GEM title holds Latin-1 characters only; stored as their low bytes: " + list;
}

}  // namespace tessor
