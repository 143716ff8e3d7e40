/*
 * Draws a percentage over itself with carriage returns, and blanks it in the destructor with as
 * many spaces as the longest line had.
 */
#include "Progress.h"

#include "Cli.h"

#include <algorithm>

namespace tessor::cli {

Progress::Progress(std::FILE *stream, std::string what, bool shown, Clock::duration delay)
    : stream_(stream), what_(std::move(what)), shown_(shown), showFrom_(Clock::now() + delay)
{
}

Progress::~Progress()
{
    if (percent_ < 0)
        return;
    std::fprintf(stream_, "\r%*s\r", static_cast<int>(length_), "");
    std::fflush(stream_);
}

void Progress::update(std::int64_t done, std::int64_t total)
{
    if (!shown_ || total <= 0)
        return;
    const int percent = static_cast<int>(done * 100 / total);
    // The delay holds back only the first line; after that each new percentage is drawn, so 1 and
    // 2 of 300 units cost one line.
    if (percent == percent_ || (percent_ < 0 && Clock::now() < showFrom_))
        return;
    percent_ = percent;
    const std::string line = std::string(programName) + ": " + what_ + ": " + std::to_string(percent) + "%";
    std::fprintf(stream_, "\r%s", line.c_str());
    std::fflush(stream_);
    length_ = std::max(length_, line.size());
}

}  // namespace tessor::cli
