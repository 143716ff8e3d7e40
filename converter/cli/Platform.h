// The few things tessor-cli asks of the operating system that the standard
// library does not offer: where the running program lies, a private
// temporary directory, and whether two names lead to the same file. Every
// system-specific call of the program is in Platform.cpp.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessor::cli {

// The command line as UTF-8 strings. On POSIX the arguments are taken byte
// for byte (file names are never re-encoded). Windows hands main its
// arguments in the ANSI code page, which cannot hold every name, so there the
// UTF-16 command line is read instead; the standard streams are made binary
// there too, so that reports are the same bytes as on other systems.
std::vector<std::string> CommandLine(int argc, char **argv);

// The directory that holds the running program; empty when it cannot be told.
std::string ProgramDirectory();


// Whether `stream` is a terminal (a console window on Windows).
bool IsTerminal(std::FILE *stream);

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
