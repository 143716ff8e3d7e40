#include "view_args.h"

#include <limits>

namespace gem {

namespace {

// White space as the C locale's isspace has it.
bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

}  // namespace

std::optional<std::int64_t> whole_integer(const std::string &arg)
{
    if (arg.empty())
        return 0;
    std::size_t i = 0;
    while (i < arg.size() && is_space(arg[i]))
        ++i;
    bool negative = false;
    if (i < arg.size() && (arg[i] == '+' || arg[i] == '-'))
        negative = arg[i++] == '-';

    int base = 10;
    if (i < arg.size() && arg[i] == '0') {
        base = 8;
        // "0x" counts as a prefix only when a hex digit follows; otherwise
        // the number is the 0 and the x is left over.
        if (i + 2 < arg.size() && (arg[i + 1] == 'x' || arg[i + 1] == 'X') && digit_value(arg[i + 2]) < 16) {
            base = 16;
            i += 2;
        }
    }

    const std::size_t digits_from = i;
    std::uint64_t magnitude = 0;
    bool saturated = false;
    for (; i < arg.size() && digit_value(arg[i]) < base; ++i) {
        const std::uint64_t d = static_cast<std::uint64_t>(digit_value(arg[i]));
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / static_cast<std::uint64_t>(base))
            saturated = true;
        else
            magnitude = magnitude * static_cast<std::uint64_t>(base) + d;
    }
    // No digits at all, or something after them: not a whole integer.
    if (i == digits_from || i != arg.size())
        return std::nullopt;

    constexpr std::uint64_t max = std::numeric_limits<std::int64_t>::max();
    if (saturated || magnitude > max + (negative ? 1 : 0))
        return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    if (negative)
        return magnitude == max + 1 ? std::numeric_limits<std::int64_t>::min()
                                    : -static_cast<std::int64_t>(magnitude);
    return static_cast<std::int64_t>(magnitude);
}

std::string font_path_from_arg(const std::string &arg)
{
    const std::optional<std::int64_t> n = whole_integer(arg);
    if (n && *n >= 0 && *n < static_cast<std::int64_t>(builtin_fonts.size()))
        return builtin_fonts[static_cast<std::size_t>(*n)];
    return arg;
}

}  // namespace gem
