// Files for the benchmarks: a private scratch directory, and the floor that
// every file command is measured against.
#pragma once

#include "file_system.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

// A new directory of the benchmark's own under the system's temporary one,
// removed with everything in it when the benchmark is done.
class bench_dir {
public:
    explicit bench_dir(const std::string &prefix) : dir_(prefix)
    {
        if (dir_.path().empty())
            throw std::runtime_error("no temporary directory for the benchmark");
    }
    std::string path() const { return dir_.path().string(); }
    std::string at(const char *name) const { return (dir_.path() / name).string(); }

private:
    gem::temporary_directory dir_;
};

// Reads `from` whole into `buffer` (large enough for it) and writes it to a
// new file `to`: the least any command that converts a file can cost.
inline std::size_t plain_copy(const std::string &from, const std::string &to, std::vector<char> &buffer)
{
    std::FILE *in = std::fopen(from.c_str(), "rb");
    const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
    std::fclose(in);
    std::FILE *out = std::fopen(to.c_str(), "wb");
    std::fwrite(buffer.data(), 1, n, out);
    std::fclose(out);
    return n;
}
