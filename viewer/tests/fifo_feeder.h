// A named pipe that a thread fills once a reader opens it: `head` and then
// zero bytes up to `size` bytes in all. Writing stops when the reader closes
// its end, so a reader that gives up early ends the thread too. For tests of
// files that tell no size.
#pragma once

#ifndef _WIN32

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

class fifo_feeder {
public:
    fifo_feeder(std::string path, std::vector<std::uint8_t> head, std::uint64_t size);
    fifo_feeder(const fifo_feeder &) = delete;
    fifo_feeder &operator=(const fifo_feeder &) = delete;
    // Releases a writer still waiting for a reader, ends it and removes the pipe.
    ~fifo_feeder();

    const std::string &path() const { return path_; }
    // Bytes the reader has taken so far.
    std::uint64_t written() const { return written_; }

private:
    void feed(std::vector<std::uint8_t> head, std::uint64_t size);

    std::string path_;
    std::atomic<std::uint64_t> written_{0};
    std::thread writer_;
};

#endif
