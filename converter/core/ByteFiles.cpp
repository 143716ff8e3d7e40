/*
 * Moves whole files between disk and memory and turns the system's error numbers into exceptions.
 * An errno value passes through IoErrorFromErrno, which picks the run-time code and text and keeps
 * the original number in the IoError. The reading and writing functions throw on a failed open,
 * while GetFileSize, FileExists and DeleteFile answer through their result or stay silent. A
 * ByteFileWriter is opened by its constructor, fed by write() and finished by commit(), in that
 * order.
 */
#include "ByteFiles.h"

#include "file_system.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace tessor {

namespace {

bool IsDirectory(const std::string &path)
{
    // With an error code given, a failed lookup counts as no directory, so the open that follows
    // gets to report the real reason.
    std::error_code ec;
    return fs::is_directory(gem::path_from_utf8(path), ec);
}

[[noreturn]] void ThrowErrno(int err)
{
    throw IoErrorFromErrno(err);
}

}  // namespace

IoError::IoError(int code) : CommandError(IoErrorDescription(code)), code_(code) {}

IoError::IoError(int code, const std::string &description) : CommandError(description), code_(code) {}

IoError IoErrorFromErrno(int err)
{
    const int code = IoCodeFromErrno(err);
    // An unmapped errno comes back from IoCodeFromErrno unchanged and could pass for a run-time
    // code. EIO (5) would then read "File access denied", so it gets its number as text. EACCES
    // (13 on Linux) maps to 5, differs from err and keeps the proper text. ENOENT is 2 on both
    // sides, hence the exception.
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
    // "Disk full" gains a stop; a text ending in "!" (0x21, below 0x2E) does not. The cast makes
    // bytes of UTF-8 letters count as above the stop where char is signed.
    if (!description.empty() && static_cast<unsigned char>(description.back()) > '.')
        return description + ".";
    return description;
}

std::int32_t GetFileSize(const std::string &path)
{
    // Only a regular file has a size; opening a pipe could block for ever.
    std::error_code ec;
    if (!fs::is_regular_file(gem::path_from_utf8(path), ec))
        return -1;
    // The size itself needs no open file; this open makes an unreadable file give -1.
    gem::file_handle file(gem::open_file(path, "rb"));
    if (!file)
        return -1;
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return -1;
    const auto size = fs::file_size(gem::path_from_utf8(path), ec);
    if (ec)
        return -1;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(size));
}

std::vector<std::uint8_t> ReadByteFile(const std::string &path, std::size_t limit)
{
    if (IsDirectory(path))
        throw IoError(ioAccessDenied);
    // Cleared so that a value left by an earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    gem::file_handle file(gem::open_file(path, "rb"));
    if (!file)
        ThrowErrno(errno);
    std::vector<std::uint8_t> bytes(limit);
    const std::size_t got = std::fread(bytes.data(), 1, limit, file.get());
    // A short count alone is just the end of the file; only ferror tells a failed read from it.
    if (got < limit && std::ferror(file.get()))
        ThrowErrno(errno ? errno : EIO);
    bytes.resize(got);
    return bytes;
}

std::size_t ReadWholeFile(const std::string &path, std::span<std::uint8_t> buffer)
{
    errno = 0;
    gem::file_handle file(IsDirectory(path) ? nullptr : gem::open_file(path, "rb"));
    if (!file) {
        const int err = IsDirectory(path) ? EISDIR : (errno ? errno : EIO);
        throw CommandError("Cannot open file \"" + path + "\". " + gem::error_text(err));
    }
    return std::fread(buffer.data(), 1, buffer.size(), file.get());
}

void WriteByteFile(const std::string &path, std::span<const std::uint8_t> bytes)
{
    // If write() throws, commit() is never reached and the target is not replaced.
    ByteFileWriter writer(path);
    writer.write(bytes);
    writer.commit();
}

ByteFileWriter::ByteFileWriter(const std::string &path)
{
    if (const int err = writer_.open(path))
        ThrowErrno(err);
}

void ByteFileWriter::write(std::span<const std::uint8_t> bytes)
{
    if (const int err = writer_.write(bytes))
        ThrowErrno(err);
}

void ByteFileWriter::commit()
{
    if (const int err = writer_.commit())
        ThrowErrno(err);
}

bool FileExists(const std::string &path)
{
    std::error_code ec;
    const auto status = fs::status(gem::path_from_utf8(path), ec);
    return fs::exists(status) && !fs::is_directory(status);
}

void DeleteFile(const std::string &path)
{
    std::error_code ec;
    // Besides files, this also removes an empty directory.
    fs::remove(gem::path_from_utf8(path), ec);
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
    // Only the last path component is searched, so a dot in a folder name does not count. With
    // "fnt", "a.b/font" becomes "a.b/font.fnt", "font.gdos" stays, and ".font" becomes ".font.fnt"
    // because a leading dot starts no extension.
    const auto base = name.substr(ExtractFilePath(name).size());
    if (base.find('.') != std::string::npos && base.find_last_of('.') != 0)
        return name;
    return name + "." + ext;
}

}  // namespace tessor
