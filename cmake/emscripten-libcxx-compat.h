// What the C++ library of Debian's emscripten (libc++ 13) lacks of C++20 and
// the sources use: std::ranges::find and std::chrono::file_clock::to_sys.
// The browser build's toolchain file puts this header before every C++
// source, so the sources stay as they are for every other compiler; sources
// of an older C++ (woff2's, in C++11) are left alone.
#pragma once

#if __cplusplus >= 202002L

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

namespace std::ranges {

// The value's first place in a range, or its end.
template <class Range, class T>
auto find(Range &&range, const T &value)
{
    return std::find(std::begin(range), std::end(range), value);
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
