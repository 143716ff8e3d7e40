#include "ByteFiles.h"

#include "file_system.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#undef DeleteFile  // windows.h makes it DeleteFileW; ours is tessor::DeleteFile
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace tessor {

namespace {

fs::path PathOf(const std::string &utf8)
{
    return gem::path_from_utf8(utf8);
}

std::FILE *OpenFile(const std::string &path, const char *mode)
{
    return gem::open_file(path, mode);
}

std::FILE *OpenPath(const fs::path &path, const char *mode)
{
    return gem::open_file(gem::utf8_from_path(path), mode);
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
    std::FILE *release() { return std::exchange(f_, nullptr); }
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

// Hard links share one file: a plain write changes it under every name,
// a replacement only under one.
bool HasOtherNames(const fs::path &path)
{
    std::error_code ec;
    const auto links = fs::hard_link_count(path, ec);
    return !ec && links > 1;
}

#ifdef _WIN32

// Windows' error codes where they mean what a POSIX errno means, so that the
// same failure has the same text on every platform.
int ErrnoFromWindows(DWORD error)
{
    static constexpr struct {
        DWORD error;
        int err;
    } mapped[] = {
        {ERROR_FILE_NOT_FOUND, ENOENT},     {ERROR_PATH_NOT_FOUND, ENOENT},
        {ERROR_INVALID_DRIVE, ENOENT},      {ERROR_BAD_NETPATH, ENOENT},
        {ERROR_BAD_NET_NAME, ENOENT},       {ERROR_INVALID_NAME, EINVAL},
        {ERROR_BAD_PATHNAME, EINVAL},       {ERROR_DIRECTORY, ENOTDIR},
        {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
        {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
        {ERROR_ACCESS_DENIED, EACCES},      {ERROR_SHARING_VIOLATION, EACCES},
        {ERROR_LOCK_VIOLATION, EACCES},     {ERROR_WRITE_PROTECT, EROFS},
        {ERROR_CURRENT_DIRECTORY, EACCES},  {ERROR_FILE_EXISTS, EEXIST},
        {ERROR_ALREADY_EXISTS, EEXIST},     {ERROR_DISK_FULL, ENOSPC},
        {ERROR_HANDLE_DISK_FULL, ENOSPC},   {ERROR_FILE_TOO_LARGE, EFBIG},
    };
    for (const auto &m : mapped)
        if (m.error == error)
            return m.err;
    return EIO;
}

int LastError()
{
    return ErrnoFromWindows(GetLastError());
}

HANDLE HandleOf(std::FILE *file)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

int WritableError(const fs::path &path)
{
    // A read-only file refuses a plain write; Wine running as root would
    // open it all the same, so the attribute is asked first.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return EACCES;
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return LastError();
    CloseHandle(h);
    return 0;
}

std::FILE *CreateNew(const fs::path &path)
{
    // CREATE_NEW: every Windows version has it, unlike an "x" mode for fopen
    // in the C run time that MinGW links.
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        errno = LastError();
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
    std::FILE *file = fd < 0 ? nullptr : _fdopen(fd, "wb");
    if (!file) {
        if (fd < 0)
            CloseHandle(h);
        else
            _close(fd);
        _wremove(path.c_str());
        errno = EIO;
    }
    return file;
}

int FlushToDisk(std::FILE *file)
{
    if (std::fflush(file) != 0)
        return errno ? errno : EIO;
    // Devices have nothing to flush.
    if (!FlushFileBuffers(HandleOf(file)) && GetFileType(HandleOf(file)) == FILE_TYPE_DISK)
        return LastError();
    return 0;
}

// Permissions on Windows are the folder's; a read-only file was refused.
void KeepAttributes(std::FILE *, const fs::path &) {}

int Replace(const fs::path &temp, const fs::path &target)
{
    if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return LastError();
    return 0;
}

#else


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

// A new file for writing that never takes the name of an existing one
// (errno EEXIST then).
std::FILE *CreateNew(const fs::path &path)
{
    return OpenPath(path, "wbx");
}

#endif
// ---- End of the platform part.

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
        name += gem::utf8_from_path(target.filename());
        name += suffix;
        temp = dir / gem::path_from_utf8(name);
        errno = 0;
        file.reset(CreateNew(temp));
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
    IoError error = code == err && code != ioFileNotFound  // no code of its own
                        ? IoError(code, "I/O error " + std::to_string(err))
                        : IoError(code);
    error.setSystemError(err);
    return error;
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
        throw CommandError("Cannot open file \"" + path + "\". " + gem::error_text(err));
    }
    return std::fread(buffer.data(), 1, buffer.size(), file.get());
}

void WriteByteFile(const std::string &path, std::span<const std::uint8_t> bytes)
{
    ByteFileWriter writer(path);
    writer.write(bytes);
    writer.commit();
}

ByteFileWriter::ByteFileWriter(const std::string &path)
{
    if (path.empty())
        throw IoError(ioInvalidFilename);
    // Through a symbolic link the file it names gets the bytes; the link stays.
    target_ = FollowLinks(PathOf(path));
    std::error_code ec;
    const fs::file_status status = fs::status(target_, ec);
    const bool exists = fs::exists(status);
    // Devices and the like cannot be replaced by a rename.
    bool inPlace = exists && !fs::is_regular_file(status);
    if (exists && !inPlace) {
        // What a plain write may not open, a replacement may not replace.
        if (const int err = WritableError(target_))
            ThrowErrno(err);
        inPlace = HasOtherNames(target_);
    }
    if (!inPlace) {
        File file = CreateTemporaryBeside(target_, temp_);
        if (file) {
            if (exists)
                KeepAttributes(file.get(), target_);
            file_ = file.release();
            return;
        }
        const int err = errno ? errno : EIO;
        temp_.clear();
        // A folder we may not add to still lets a plain write change a file in it.
        if (!exists || (err != EACCES && err != EPERM))
            ThrowErrno(err);
    }
    errno = 0;
    file_ = OpenPath(target_, "wb");
    if (!file_)
        ThrowErrno(errno ? errno : EIO);
}

ByteFileWriter::~ByteFileWriter()
{
    if (file_)
        std::fclose(file_);
    if (!temp_.empty()) {
        std::error_code ec;
        fs::remove(temp_, ec);
    }
}

void ByteFileWriter::fail(int err)
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    if (!temp_.empty()) {
        std::error_code ec;
        fs::remove(temp_, ec);
        temp_.clear();
    }
    ThrowErrno(err ? err : EIO);
}

void ByteFileWriter::write(std::span<const std::uint8_t> bytes)
{
    if (!file_)
        fail(EBADF);
    errno = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        fail(errno);
}

void ByteFileWriter::commit()
{
    if (!file_)
        fail(EBADF);
    if (const int err = FlushToDisk(file_))
        fail(err);
    errno = 0;
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0)
        fail(errno);
    if (temp_.empty())
        return;
    if (const int err = Replace(temp_, target_))
        fail(err);
    temp_.clear();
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
