#include "fifo_feeder.h"

#ifndef _WIN32

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

fifo_feeder::fifo_feeder(std::string path, std::vector<std::uint8_t> head, std::uint64_t size)
    : path_(std::move(path))
{
    if (mkfifo(path_.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make the pipe " + path_);
    writer_ = std::thread(&fifo_feeder::feed, this, std::move(head), size);
}

fifo_feeder::~fifo_feeder()
{
    // A writer still blocked in open() returns once a reader appears; this
    // reader closes at once, so the writer's next write fails.
    const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd >= 0)
        close(fd);
    writer_.join();
    unlink(path_.c_str());
}

void fifo_feeder::feed(std::vector<std::uint8_t> head, std::uint64_t size)
{
    // A write after the reader left fails with EPIPE instead of a signal.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);

    const int fd = open(path_.c_str(), O_WRONLY);
    if (fd < 0)
        return;
    head.resize(std::max<std::size_t>(head.size(), 1 << 16));
    std::vector<std::uint8_t> zeros(1 << 16, 0);
    const std::uint8_t *chunk = head.data();
    std::size_t chunk_size = head.size();
    while (written_ < size) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk_size, size - written_));
        const ssize_t w = write(fd, chunk, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            break;
        written_ += static_cast<std::uint64_t>(w);
        chunk += w;
        chunk_size -= static_cast<std::size_t>(w);
        if (chunk_size == 0) {
            chunk = zeros.data();
            chunk_size = zeros.size();
        }
    }
    close(fd);
}

#endif
