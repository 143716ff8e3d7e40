/*
 * Checks how a command-line argument is read, first as a font path and then as a bare integer. One
 * table pins which spellings select a built-in font and which come back unchanged as paths; the
 * other takes strtol as the reference.
 */
#include "view_args.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

using namespace gem;

namespace {

struct arg_case {
    const char *arg;
    const char *path;  // the path the argument names
};

TEST(ViewArgs, NumbersZeroToThreeNameTheBuiltInFonts)
{
    // Leading blanks and a sign are accepted, trailing blanks are not. "08" stays a path because a
    // leading 0 means octal, which has no digit 8.
    const arg_case cases[] = {
        {"2", "system10.fnt"},  {"02", "system10.fnt"},   {"0x2", "system10.fnt"}, {"0X2", "system10.fnt"},
        {" \t2", "system10.fnt"}, {"+3", "system20.fnt"}, {"", "system08.fnt"},    {"0", "system08.fnt"},
        {"-0", "system08.fnt"}, {"00", "system08.fnt"},   {"1", "system09.fnt"},   {"0x0", "system08.fnt"},
        {"4", "4"},             {"-1", "-1"},             {"2a", "2a"},            {"2 ", "2 "},
        {"0x", "0x"},           {"08", "08"},             {"   ", "   "},         {"+", "+"},
        {"0x1g", "0x1g"},       {"fonts.tmp", "fonts.tmp"},
        {"18446744073709551618", "18446744073709551618"},  // wraps to 2 if overflow is mishandled
        {"-18446744073709551614", "-18446744073709551614"},
    };
    for (const arg_case &c : cases)
        EXPECT_EQ(font_path_from_arg(c.arg), c.path) << "argument \"" << c.arg << "\"";
}

// The reading agrees with strtol base 0 wherever strtol reads the whole
// argument without overflow.
TEST(ViewArgs, ReadsLikeStrtolBaseZero)
{
    const char *args[] = {"0", "7", "010", "0x1F", "-0x10", " +42", "\n-9", "0777", "0xffffffff", "12x", "x12", "0x", ""};
    for (const char *a : args) {
        char *end = nullptr;
        // strtol sets errno on overflow but never clears it, so a stale value would spoil the next
        // row.
        errno = 0;
        const long n = std::strtol(a, &end, 0);
        // "12x" stops at the x, so it is not whole; "" counts as whole with value 0.
        const bool whole = *end == '\0' && errno == 0;
        const std::optional<std::int64_t> ours = whole_integer(a);
        EXPECT_EQ(ours.has_value(), whole) << "\"" << a << "\"";
        if (ours && whole) {
            EXPECT_EQ(*ours, n) << "\"" << a << "\"";
        }
    }
}

}  // namespace
