// An output file written piece by piece that appears only when complete: the
// bytes go to a new hidden file beside the target, renamed over it by
// commit(). Until then, and after any failure, the target is as it was and
// the hidden file is removed. A target that exists and is not a regular file
// (a device such as /dev/null) cannot be replaced, so it is written in place.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

namespace tessor::cli {

class OutputFile {
public:
    // Throws IoError when the file cannot be created.
    explicit OutputFile(const std::string &path);
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    ~OutputFile();

    // Throws IoError when the bytes cannot be written.
    void write(std::span<const std::uint8_t> bytes);
    // Completes the file; throws IoError when that fails.
    void commit();

private:
    void fail(int err);

    std::filesystem::path target_;
    std::filesystem::path temp_;  // empty when writing in place
    std::FILE *file_ = nullptr;
    std::filesystem::perms keep_ = std::filesystem::perms::unknown;
};

}  // namespace tessor::cli
