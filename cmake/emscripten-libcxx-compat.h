// What the C++ library of Debian's emscripten (libc++ 13) lacks of C++20 and
// the sources use: std::ranges::find, any_of, is_sorted and stable_sort (by
// a projection), and std::chrono::file_clock::to_sys.
// The browser build's toolchain file puts this header before every C++
// source, so the sources stay as they are for every other compiler; sources
// of an older C++ (woff2's, in C++11) are left alone.
#pragma once

#if __cplusplus >= 202002L

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

namespace std::ranges {

// The value's first place in a range, or its end.
template <class Range, class T>
auto find(Range &&range, const T &value)
{
    return std::find(std::begin(range), std::end(range), value);
}

// Whether any element of a range meets a condition.
template <class Range, class Pred>
bool any_of(Range &&range, Pred pred)
{
    return std::any_of(std::begin(range), std::end(range), pred);
}

// The order of a range by a projection of its elements (the comparison is
// always std::less, the only one the sources give, as {}).
template <class Range, class Proj>
bool is_sorted(Range &&range, std::less<>, Proj proj)
{
    return std::is_sorted(std::begin(range), std::end(range), [proj](const auto &a, const auto &b) {
        return std::invoke(proj, a) < std::invoke(proj, b);
    });
}

template <class Range, class Proj>
void stable_sort(Range &&range, std::less<>, Proj proj)
{
    std::stable_sort(std::begin(range), std::end(range), [proj](const auto &a, const auto &b) {
        return std::invoke(proj, a) < std::invoke(proj, b);
    });
}

}  // namespace std::ranges

namespace std::chrono {

// libc++ 13's file clock counts from the Unix epoch, as the system clock
// does; only the conversion between them is missing.
struct file_clock_with_to_sys : file_clock {
    template <class Duration>
    static auto to_sys(const chrono::time_point<file_clock, Duration> &t)
    {
        return chrono::time_point<system_clock, Duration>(t.time_since_epoch());
    }
};

}  // namespace std::chrono

#define file_clock file_clock_with_to_sys

#endif

#endif
