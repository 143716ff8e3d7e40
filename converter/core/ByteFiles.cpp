#include "ByteFiles.h"

#include "file_system.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace tessor {

namespace {

fs::path PathOf(const std::string &utf8)
{
    return path_from_utf8(utf8);
}

std::FILE *OpenFile(const std::string &path, const char *mode)
{
    return open_file(path, mode);
}

// Closes on scope exit; close() reports a failed close.
class File {
public:
    explicit File(std::FILE *f) : f_(f) {}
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

#ifndef _WIN32
// Writes all bytes and closes; returns 0 or the errno of the failure.
int WriteAndClose(File &file, std::span<const std::uint8_t> bytes)
{
    errno = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return errno ? errno : EIO;
    if (std::fflush(file.get()) != 0)
        return errno ? errno : EIO;
    if (file.close() != 0)
        return errno ? errno : EIO;
    return 0;
}
#endif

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
        throw CommandError("Cannot open file \"" + path + "\". " + error_text(err));
    }
    return std::fread(buffer.data(), 1, buffer.size(), file.get());
}

#ifndef _WIN32  // Windows: ByteFilesWindows.cpp
void WriteByteFile(const std::string &path, std::span<const std::uint8_t> bytes)
{
    if (path.empty())
        throw IoError(ioInvalidFilename);
    const fs::path target = PathOf(path);
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        // Devices and the like cannot be replaced by a rename.
        errno = 0;
        File file(OpenFile(path, "wb"));
        if (!file)
            ThrowErrno(errno ? errno : EIO);
        if (const int err = WriteAndClose(file, bytes))
            ThrowErrno(err);
        return;
    }

    fs::path dir = target.parent_path();
    if (dir.empty())
        dir = ".";
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    fs::path temp;
    File file(nullptr);
    for (int attempt = 0; attempt < 100 && !file; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%08x.part", seed + counter.fetch_add(1) * 2654435761u);
        temp = dir / fs::path(u8"." + target.filename().u8string() + std::u8string(suffix, suffix + std::strlen(suffix)));
        errno = 0;
#ifdef _WIN32
        file.reset(_wfopen(temp.c_str(), L"wbx"));
#else
        file.reset(std::fopen(temp.c_str(), "wbx"));
#endif
        if (!file && errno != EEXIST)
            break;
    }
    if (!file)
        ThrowErrno(errno ? errno : EIO);

    int err = WriteAndClose(file, bytes);
    if (!err && fs::exists(status))
        fs::permissions(temp, status.permissions(), ec);  // keep the target's permissions
    if (!err) {
        fs::rename(temp, target, ec);
        if (ec)
            err = ec.value();
    }
    if (err) {
        fs::remove(temp, ec);
        ThrowErrno(err);
    }
}
#endif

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
