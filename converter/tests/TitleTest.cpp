// The front ends' text conversions: what malformed UTF-8 and unpaired
// surrogates become.
#include "Title.h"

#include <gtest/gtest.h>

namespace {

using tessor::FromUtf8;
using tessor::ToUtf8;
using tessor::Utf16OfUtf8;

// The lenient conversion puts one U+FFFD for each malformed byte, so the overlong C0 80 gives two.
// The strict one returns no value, and where it succeeds both must agree. Literals are split
// before "b" because a hex escape would take that letter as another digit.
TEST(TitleText, MalformedUtf8IsReplacedByteByByteOrRefused)
{
    const struct {
        const char *what;
        std::string utf8;
        std::u16string lenient;  // FromUtf8
        bool strict_takes;       // Utf16OfUtf8
    } cases[] = {
        {"Latin-1 and beyond", "\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC", true},
        {"a surrogate pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00", true},
        {"an overlong form", "a\xC0\x80" "b", u"a\uFFFD\uFFFD" "b", false},
        {"cut off by the end", "a\xE2\x82", u"a\uFFFD\uFFFD", false},
        {"an encoded surrogate", "\xED\xA0\x80" "z", u"\uFFFD\uFFFD\uFFFD" "z", false},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.what);
        EXPECT_EQ(FromUtf8(t.utf8), t.lenient);
        const auto strict = Utf16OfUtf8(t.utf8);
        EXPECT_EQ(strict.has_value(), t.strict_takes);
        if (strict) {
            EXPECT_EQ(*strict, t.lenient);
        }
    }
}

// A proper pair becomes one four-byte sequence. A lone half, high or low, becomes EF BF BD, the
// UTF-8 form of U+FFFD, and its neighbours are kept.
TEST(TitleText, UnpairedSurrogatesBecomeReplacementCharacters)
{
    EXPECT_EQ(ToUtf8(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(ToUtf8(u"\xD83D" "x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(ToUtf8(u"x\xDE00\xD83D"), "x\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
