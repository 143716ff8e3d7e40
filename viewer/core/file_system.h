// The programs' file layer: every file-system call whose form differs
// between platforms is made here, and every other part (the loader, the
// converter, tessor-cli) goes through it. Paths are UTF-8 strings everywhere
// inside the programs; on Windows they are opened through the
// wide-character API, since the ANSI code page cannot hold every name (a
// Cyrillic file name on a Western system, for one). Failures are errno
// values, worded by error_text. The safe write is in safe_write.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace gem {

// The path named by a UTF-8 string, and back: the one conversion between
// the two, used wherever a name meets the standard library.
std::filesystem::path path_from_utf8(const std::string &utf8);
std::string utf8_from_path(const std::filesystem::path &path);

// fopen by UTF-8 name. Use a binary mode ("rb", "wb"): no byte of a font may
// change on its way, and a 0x1A byte must not end a read. On failure errno
// tells why (EISDIR for a folder, on every system).
std::FILE *open_file(const std::string &utf8_path, const char *mode);

// An open stream, closed when the handle goes; close() reports a failed close.
class file_handle {
public:
    file_handle() = default;
    explicit file_handle(std::FILE *file) : file_(file) {}
    file_handle(file_handle &&other) noexcept : file_(std::exchange(other.file_, nullptr)) {}
    file_handle &operator=(file_handle &&other) noexcept
    {
        reset(std::exchange(other.file_, nullptr));
        return *this;
    }
    file_handle(const file_handle &) = delete;
    file_handle &operator=(const file_handle &) = delete;
    ~file_handle() { reset(); }

    std::FILE *get() const { return file_; }
    explicit operator bool() const { return file_ != nullptr; }
    void reset(std::FILE *file = nullptr)
    {
        if (file_)
            std::fclose(file_);
        file_ = file;
    }
    std::FILE *release() { return std::exchange(file_, nullptr); }
    // 0, or EOF when the stream's last bytes could not be written (errno says why).
    int close() { return file_ ? std::fclose(std::exchange(file_, nullptr)) : 0; }

private:
    std::FILE *file_ = nullptr;
};

// Reads the rest of `file` into `out`, never keeping more than `limit` bytes:
// a file longer than that, of any kind (a pipe or a device tells no size, so
// it is read no further than the limit), gives EFBIG; a directory EISDIR.
// Returns 0 or the errno of the failure.
int read_bounded(std::FILE *file, std::uint64_t limit, std::vector<std::uint8_t> &out);

// The standard English text for an error code (errno), whatever the locale
// and the C library: the same words on every platform.
std::string error_text(int code);

// Whether `a` and `b` name one and the same file, whatever names are used
// for it (another spelling, a hard link, a symbolic link). Two names of files
// that do not exist yet are the same when they lead to the same directory
// and end in names the file system takes for one (on Windows whatever their
// case); an existing file is never the same as a missing one.
bool same_file(const std::filesystem::path &a, const std::filesystem::path &b);

// What a name leads to, asked of the system once: for comparing many names
// with each other, same_file on their keys says what same_file on the names
// says, without asking again.
struct file_identity {
    std::uint64_t volume = 0, file = 0;  // of an existing file or folder
    bool exists = false;
    bool operator==(const file_identity &) const = default;
};
struct file_key {
    file_identity file;           // the file, when it exists
    file_identity folder;         // else the folder it would be made in
    std::filesystem::path name;   // and its name there
};
file_key key_of(const std::filesystem::path &path);
bool same_file(const file_key &a, const file_key &b);

// A new, empty directory of its own under the system's temporary directory
// (TMPDIR on POSIX), removed with everything in it when this object goes.
class temporary_directory {
public:
    // `prefix` starts the directory's name. On failure path() is empty and
    // error() holds the errno.
    explicit temporary_directory(const std::string &prefix);
    temporary_directory(const temporary_directory &) = delete;
    temporary_directory &operator=(const temporary_directory &) = delete;
    ~temporary_directory();

    const std::filesystem::path &path() const { return path_; }
    int error() const { return error_; }

private:
    std::filesystem::path path_;
    int error_ = 0;
};

}  // namespace gem
