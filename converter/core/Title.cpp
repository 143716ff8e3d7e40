#include "Title.h"

#include "utf8.h"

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

namespace {

// `text` in another encoding, one code point at a time; each unit that
// starts none becomes U+FFFD.
template <typename Out, typename In>
Out Reencoded(In text, std::optional<char32_t> (*decode)(In, std::size_t &), void (*append)(Out &, char32_t))
{
    Out out;
    for (std::size_t i = 0; i < text.size();) {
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
        if (!c)
            return std::nullopt;
        gem::append_utf16(out, *c);
    }
    return out;
}

}  // namespace tessor
