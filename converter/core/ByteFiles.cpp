#include "ByteFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tessor {

namespace {

fs::path PathOf(const std::string &utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::FILE *OpenFile(const std::string &path, const char *mode)
{
#ifdef _WIN32
    std::wstring wmode(mode, mode + std::strlen(mode));
    return _wfopen(PathOf(path).c_str(), wmode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

std::FILE *OpenPath(const fs::path &path, const char *mode)
{
#ifdef _WIN32
    std::wstring wmode(mode, mode + std::strlen(mode));
    return _wfopen(path.c_str(), wmode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

// Closes on scope exit; close() reports a failed close.
class File {
public:
    explicit File(std::FILE *f) : f_(f) {}
    File(File &&other) noexcept : f_(std::exchange(other.f_, nullptr)) {}
    File(const File &) = delete;
    File &operator=(const File &) = delete;
    ~File()
    {
        if (f_)
            std::fclose(f_);
    }
    std::FILE *get() const { return f_; }
    explicit operator bool() const { return f_ != nullptr; }
    void reset(std::FILE *f)
    {
        if (f_)
            std::fclose(f_);
        f_ = f;
    }
    int close()
    {
        const int r = std::fclose(f_);
        f_ = nullptr;
        return r;
    }

private:
    std::FILE *f_;
};

bool IsDirectory(const std::string &path)
{
    std::error_code ec;
    return fs::is_directory(PathOf(path), ec);
}

[[noreturn]] void ThrowErrno(int err)
{
    throw IoErrorFromErrno(err);
}

// ---- Platform part: what a plain write may do, and making a write durable.

// 0 when the existing file `path` could be opened for writing, as a plain
// write would open it (permissions, read-only mounts, a program's running
// image); else the errno of the refusal. Nothing is changed.
int WritableError(const fs::path &path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno ? errno : EACCES;
    ::close(fd);
    return 0;
}

// Hard links share one file: a plain write changes it under every name,
// a replacement only under one.
bool HasOtherNames(const fs::path &path)
{
    std::error_code ec;
    const auto links = fs::hard_link_count(path, ec);
    return !ec && links > 1;
}

// Flushes a written file to the disk, so that a crash after the rename
// cannot leave an empty or partial file under the target's name. Devices
// and pipes have nothing to flush.
int FlushToDisk(std::FILE *file)
{
    if (std::fflush(file) != 0)
        return errno ? errno : EIO;
    if (::fsync(fileno(file)) != 0 && errno != EINVAL && errno != EROFS)
        return errno ? errno : EIO;
    return 0;
}

// The replacement's file keeps what the old file had: its permissions and,
// where we may set it, its owner and group.
void KeepAttributes(std::FILE *file, const fs::path &old)
{
    struct stat st {};
    if (::stat(old.c_str(), &st) != 0)
        return;
    [[maybe_unused]] const int owner = ::fchown(fileno(file), st.st_uid, st.st_gid);
    ::fchmod(fileno(file), st.st_mode & 07777);
}

// Renames the complete temporary file over the target, then flushes the
// directory so that the new name itself survives a crash.
int Replace(const fs::path &temp, const fs::path &target)
{
    if (::rename(temp.c_str(), target.c_str()) != 0)
        return errno ? errno : EIO;
    const int dir = ::open(target.parent_path().empty() ? "." : target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);  // the rename is done; a directory that cannot sync is no failure of it
        ::close(dir);
    }
    return 0;
}

// ---- End of the platform part.

// Writes all bytes, flushes them to the disk and closes; returns 0 or the
// errno of the failure.
int WriteAndClose(File &file, std::span<const std::uint8_t> bytes)
{
    errno = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return errno ? errno : EIO;
    if (const int err = FlushToDisk(file.get()))
        return err;
    if (file.close() != 0)
        return errno ? errno : EIO;
    return 0;
}

// Writes `bytes` over the file at `path` as a plain write does: opened,
// truncated and written in place.
void WriteInPlace(const fs::path &path, std::span<const std::uint8_t> bytes)
{
    errno = 0;
    File file(OpenPath(path, "wb"));
    if (!file)
        ThrowErrno(errno ? errno : EIO);
    if (const int err = WriteAndClose(file, bytes))
        ThrowErrno(err);
}

// The file a plain write to `path` would write: symbolic links followed to
// their end, also when the last one points to a file not made yet.
fs::path FollowLinks(fs::path path)
{
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec)))
            return path;
        const fs::path to = fs::read_symlink(path, ec);
        if (ec)
            return path;
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    ThrowErrno(ELOOP);
}

// A new file beside `target` for its replacement, opened for writing; it
// never takes the name of an existing file.
File CreateTemporaryBeside(const fs::path &target, fs::path &temp)
{
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    File file(nullptr);
    errno = 0;
    for (int attempt = 0; attempt < 100 && !file; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%08x.part", seed + counter.fetch_add(1) * 2654435761u);
        std::string name = ".";
        name += target.filename().string();
        name += suffix;
        temp = dir / name;
        errno = 0;
        file.reset(OpenPath(temp, "wbx"));
        if (!file && errno != EEXIST)
            break;
    }
    return file;
}

}  // namespace

IoError::IoError(int code) : CommandError(IoErrorDescription(code)), code_(code) {}

IoError::IoError(int code, const std::string &description) : CommandError(description), code_(code) {}

IoError IoErrorFromErrno(int err)
{
    const int code = IoCodeFromErrno(err);
    if (code == err && code != ioFileNotFound)  // no code of its own
        return IoError(code, "I/O error " + std::to_string(err));
    return IoError(code);
}

std::string IoErrorDescription(int code)
{
    switch (code) {
    case ioFileNotFound: return "File not found";
    case ioInvalidFilename: return "Invalid filename";
    case ioTooManyOpenFiles: return "Too many open files";
    case ioAccessDenied: return "File access denied";
    case ioReadBeyondEnd: return "Read beyond end of file";
    case ioDiskFull: return "Disk full";
    case ioInvalidNumericInput: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
    }
}

int IoCodeFromErrno(int err)
{
    switch (err) {
    case ENOENT: return ioFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ: return ioInvalidFilename;
    case EMFILE:
    case ENFILE: return ioTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EBUSY:
    case ETXTBSY: return ioAccessDenied;
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return ioDiskFull;
    default: return err;
    }
}

std::string ErrorReportText(const std::string &description)
{
    if (!description.empty() && static_cast<unsigned char>(description.back()) > '.')
        return description + ".";
    return description;
}

std::int32_t GetFileSize(const std::string &path)
{
    // Only a regular file has a size; opening a pipe could block for ever.
    std::error_code ec;
    if (!fs::is_regular_file(PathOf(path), ec))
        return -1;
    File file(OpenFile(path, "rb"));
    if (!file)
        return -1;
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return -1;
    const auto size = fs::file_size(PathOf(path), ec);
    if (ec)
        return -1;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(size));
}

std::vector<std::uint8_t> ReadByteFile(const std::string &path, std::size_t limit)
{
    if (IsDirectory(path))
        throw IoError(ioAccessDenied);
    errno = 0;
    File file(OpenFile(path, "rb"));
    if (!file)
        ThrowErrno(errno);
    std::vector<std::uint8_t> bytes(limit);
    const std::size_t got = std::fread(bytes.data(), 1, limit, file.get());
    if (got < limit && std::ferror(file.get()))
        ThrowErrno(errno ? errno : EIO);
    bytes.resize(got);
    return bytes;
}

std::size_t ReadWholeFile(const std::string &path, std::span<std::uint8_t> buffer)
{
    errno = 0;
    File file(IsDirectory(path) ? nullptr : OpenFile(path, "rb"));
    if (!file) {
        const int err = IsDirectory(path) ? EISDIR : (errno ? errno : EIO);
        throw CommandError("Cannot open file \"" + path + "\". " + std::strerror(err));
    }
    return std::fread(buffer.data(), 1, buffer.size(), file.get());
}

void WriteByteFile(const std::string &path, std::span<const std::uint8_t> bytes)
{
    if (path.empty())
        throw IoError(ioInvalidFilename);
    // Through a symbolic link the file it names gets the bytes; the link stays.
    const fs::path target = FollowLinks(PathOf(path));
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    const bool exists = fs::exists(status);
    if (exists && !fs::is_regular_file(status))
        return WriteInPlace(target, bytes);  // devices and the like cannot be replaced by a rename
    if (exists) {
        // What a plain write may not open, a replacement may not replace.
        if (const int err = WritableError(target))
            ThrowErrno(err);
        if (HasOtherNames(target))
            return WriteInPlace(target, bytes);
    }

    fs::path temp;
    File file = CreateTemporaryBeside(target, temp);
    if (!file) {
        const int err = errno ? errno : EIO;
        // A folder we may not add to still lets a plain write change a file in it.
        if (exists && (err == EACCES || err == EPERM))
            return WriteInPlace(target, bytes);
        ThrowErrno(err);
    }
    if (exists)
        KeepAttributes(file.get(), target);
    int err = WriteAndClose(file, bytes);
    if (!err)
        err = Replace(temp, target);
    if (err) {
        fs::remove(temp, ec);
        ThrowErrno(err);
    }
}

bool FileExists(const std::string &path)
{
    std::error_code ec;
    const auto status = fs::status(PathOf(path), ec);
    return fs::exists(status) && !fs::is_directory(status);
}

void DeleteFile(const std::string &path)
{
    std::error_code ec;
    fs::remove(PathOf(path), ec);
}

std::string ExtractFilePath(const std::string &path)
{
#ifdef _WIN32
    const auto at = path.find_last_of("\\/:");
#else
    const auto at = path.find_last_of('/');
#endif
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string WithDefaultExt(const std::string &name, const std::string &ext)
{
    if (ext.empty() || name.empty())
        return name;
    const auto base = name.substr(ExtractFilePath(name).size());
    if (base.find('.') != std::string::npos && base.find_last_of('.') != 0)
        return name;
    return name + "." + ext;
}

}  // namespace tessor
