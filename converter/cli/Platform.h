// The few things tessor-cli asks of the operating system that the standard
// library does not offer: where the running program lies, a private
// temporary directory, and whether two names lead to the same file. Every
// system-specific call of the program is in Platform.cpp.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace tessor::cli {

// The directory that holds the running program; empty when it cannot be told.
std::string ProgramDirectory();

// The system's text for an error number, in English whatever the locale.
std::string SystemErrorText(int err);

// std::fopen for a path in any script (the C library's own call on POSIX,
// where names are bytes; the wide-character one on Windows).
std::FILE *OpenFile(const std::filesystem::path &path, const char *mode);

// A new, empty directory of its own under the system's temporary directory
// (TMPDIR on POSIX), removed with everything in it when this object goes.
class TemporaryDirectory {
public:
    // `prefix` starts the directory's name. On failure path() is empty and
    // error() holds the system's error number.
    explicit TemporaryDirectory(const std::string &prefix);
    TemporaryDirectory(const TemporaryDirectory &) = delete;
    TemporaryDirectory &operator=(const TemporaryDirectory &) = delete;
    ~TemporaryDirectory();

    const std::filesystem::path &path() const { return path_; }
    int error() const { return error_; }

private:
    std::filesystem::path path_;
    int error_ = 0;
};

// Whether `a` and `b` name one and the same file, whatever names are used
// for it (another spelling, a hard link, a symbolic link). Two names of files
// that do not exist yet are the same when they lead to the same directory
// and end in the same name; an existing file is never the same as a missing one.
bool SameFile(const std::filesystem::path &a, const std::filesystem::path &b);

}  // namespace tessor::cli
