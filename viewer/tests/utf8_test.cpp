// UTF-8 and UTF-16 one code point at a time: what is valid, what is not, and
// where decoding stops.
#include "utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace gem;

namespace {

// Each row decodes one code point at `at`. A success moves `at` past the bytes used, and a refusal
// leaves it where it was, so `next` equals `at` in the nullopt rows.
TEST(Utf8, DecodesValidSequencesAndRefusesMalformedOnes)
{
    // The malformed rows sit just past a limit: E0 9F BF would give 0x7FF, which fits in two
    // bytes, ED A0 80 would give 0xD800, and F4 90 80 80 would give 0x110000.
    const struct {
        const char *what;
        std::string text;
        std::size_t at;
        // nullopt means refused; a decoded zero byte is an engaged optional holding 0, so the two
        // must not be confused.
        std::optional<char32_t> c;
        std::size_t next;  // `at` afterwards
    } cases[] = {
        {"ASCII", "A", 0, U'A', 1},
        {"two bytes", "\xC3\xA9", 0, 0xE9, 2},
        {"three bytes", "\xE2\x82\xAC", 0, 0x20AC, 3},
        {"four bytes", "\xF0\x9F\x98\x80", 0, 0x1F600, 4},
        {"the last code point", "\xF4\x8F\xBF\xBF", 0, 0x10FFFF, 4},
        {"from the middle", "x\xC3\xA9y", 1, 0xE9, 3},
        {"a zero byte", std::string(1, '\0'), 0, 0, 1},
        {"overlong two bytes", "\xC0\x80", 0, std::nullopt, 0},
        {"overlong three bytes", "\xE0\x9F\xBF", 0, std::nullopt, 0},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0, std::nullopt, 0},
        {"an encoded surrogate", "\xED\xA0\x80", 0, std::nullopt, 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0, std::nullopt, 0},
        {"cut off by the end", "\xE2\x82", 0, std::nullopt, 0},
        {"cut off in the middle", "x\xF0\x9F\x98", 1, std::nullopt, 1},
        {"a stray continuation byte", "\x80", 0, std::nullopt, 0},
        {"a missing continuation byte", "\xC3" "A", 0, std::nullopt, 0},
        {"a byte that starts nothing", "\xFF", 0, std::nullopt, 0},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.what);
        std::size_t at = t.at;
        EXPECT_EQ(decode_utf8(t.text, at), t.c);
        EXPECT_EQ(at, t.next);
    }
}

TEST(Utf8, EncodesEachLengthAtItsBounds)
{
    // Both sides of each length change are listed: 0x7FF still takes two bytes, 0x800 takes three.
    const struct {
        char32_t c;
        std::size_t length;
    } cases[] = {{0x7F, 1}, {0x80, 2}, {0x7FF, 2}, {0x800, 3}, {0xFFFF, 3}, {0x10000, 4}, {0x10FFFF, 4}};
    for (const auto &t : cases) {
        SCOPED_TRACE(static_cast<unsigned>(t.c));
        const std::string s = utf8_of(t.c);
        ASSERT_EQ(s.size(), t.length);
        std::size_t at = 0;
        EXPECT_EQ(decode_utf8(s, at), t.c);
        // The byte already in the vector shows that append_utf8 adds behind existing content; the
        // comparison skips it.
        std::vector<std::uint8_t> bytes{0x41};
        append_utf8(bytes, t.c);
        EXPECT_EQ(std::string(bytes.begin() + 1, bytes.end()), s);
    }
}

TEST(Utf16, PairsSurrogatesAndRefusesOnesWithoutPartner)
{
    const struct {
        const char *what;
        std::u16string text;
        std::optional<char32_t> c;
        // Counted in 16-bit units, not bytes: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600 and leaves `at` at 2.
        std::size_t next;
    } cases[] = {
        {"one unit", u"\u00E9", 0xE9, 1},
        {"a pair", u"\xD83D\xDE00", 0x1F600, 2},
        {"the last pair", u"\xDBFF\xDFFF", 0x10FFFF, 2},
        {"a high surrogate at the end", u"\xD83D", std::nullopt, 0},
        {"a high surrogate before a character", u"\xD83D" "A", std::nullopt, 0},
        {"a low surrogate first", u"\xDE00\xD83D", std::nullopt, 0},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.what);
        std::size_t at = 0;
        EXPECT_EQ(decode_utf16(t.text, at), t.c);
        EXPECT_EQ(at, t.next);
        // The round trip compares against the whole text, so a row that decodes must hold exactly
        // one code point.
        if (t.c) {
            std::u16string again;
            append_utf16(again, *t.c);
            EXPECT_EQ(again, t.text);
        }
    }
}

}  // namespace
