// A percentage on one line of a terminal while long work runs, gone when
// the work is done, so a slow command shows that it is alive and leaves no
// trace in the output once it ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace tessor::cli {

class Progress {
public:
    using Clock = std::chrono::steady_clock;

    // Shows "tessor-cli: WHAT: N%" on `stream` once `delay` has passed,
    // and only when `shown` (the stream is a terminal).
    Progress(std::FILE *stream, std::string what, bool shown, Clock::duration delay = std::chrono::seconds(1));
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;
    // Clears the line, if one was shown.
    ~Progress();

    // `done` of `total` units are done.
    void update(std::int64_t done, std::int64_t total);

private:
    std::FILE *stream_;
    std::string what_;
    bool shown_;
    Clock::time_point showFrom_;
    int percent_ = -1;       // the percentage on the line; -1: no line yet
    std::size_t length_ = 0;  // characters on the line
};

}  // namespace tessor::cli
