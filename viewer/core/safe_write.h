// Writing a complete output file, as a plain write would but safely. A
// regular (or new) target is written to a temporary file in its directory,
// flushed to disk and renamed over it, so a failure or a crash leaves the old
// target whole and no partial file behind. It writes what a plain write would
// write and refuses what it would refuse: a target it may not open for
// writing is refused (EACCES) and left untouched; through a symbolic link
// the file it names gets the bytes and the link stays. A target that is not
// a regular file (a device), has other names (hard links) or sits in a
// folder we may not add to is written in place.
//
// Every failure is an errno value, as in the rest of the file layer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "file_system.h"

namespace gem {

// The safe write piece by piece, for outputs made as they are written: the
// target is replaced by commit() only (or, where the write goes in place,
// written as the pieces come). Until commit(), and after any failure, a
// replaced target is as it was and the temporary file is removed (at the
// latest when the writer goes).
class safe_writer {
public:
    safe_writer() = default;
    safe_writer(const safe_writer &) = delete;
    safe_writer &operator=(const safe_writer &) = delete;
    ~safe_writer();

    // Each returns 0 or the errno of the failure; after a failure the writer
    // is closed and a further write or commit gives EBADF.
    int open(const std::string &utf8_path);
    int write(std::span<const std::uint8_t> bytes);
    int commit();

private:
    int fail(int err);

    std::filesystem::path target_;
    std::filesystem::path temp_;  // empty when writing in place
    file_handle file_;
};

// The whole file in one piece: 0 or the errno of the failure.
int write_file_safely(const std::string &utf8_path, std::span<const std::uint8_t> bytes);

}  // namespace gem
