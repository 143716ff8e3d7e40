// The Windows side of the byte files: the safe write through the Win32 file
// API, and the run-time codes of Windows' own error codes.
//
// The temporary file is created with CreateFileW(CREATE_NEW), which every
// Windows version has (the C run time that MinGW links has no "x" mode for
// fopen), flushed with FlushFileBuffers and moved over the target with
// MoveFileExW(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH).
#include "ByteFiles.h"

#include "file_system.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

namespace fs = std::filesystem;

namespace tessor {

namespace {

// Closes on scope exit.
class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle() { close(); }
    HANDLE get() const { return h_; }
    void reset(HANDLE h)
    {
        close();
        h_ = h;
    }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    bool close()
    {
        const bool ok = !valid() || CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

[[noreturn]] void ThrowLastError()
{
    throw IoErrorFromWindows(GetLastError());
}

// Writes all bytes; false with the error in GetLastError on failure.
bool WriteAll(HANDLE h, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(h, bytes.data(), chunk, &written, nullptr))
            return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        bytes = bytes.subspan(written);
    }
    return true;
}

// A target that is not a file on a disk (NUL, a COM port) is written in place.
void WriteInPlace(const fs::path &target, std::span<const std::uint8_t> bytes)
{
    Handle file(CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid() || !WriteAll(file.get(), bytes) || !file.close())
        ThrowLastError();
}

}  // namespace

IoError IoErrorFromWindows(unsigned long error)
{
    // Windows' codes where they mean what a POSIX errno means, so that the
    // same failure has the same text on every platform.
    static constexpr struct {
        unsigned long error;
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
        {ERROR_CURRENT_DIRECTORY, EACCES},  {ERROR_DISK_FULL, ENOSPC},
        {ERROR_HANDLE_DISK_FULL, ENOSPC},   {ERROR_FILE_TOO_LARGE, EFBIG},
    };
    for (const auto &m : mapped)
        if (m.error == error)
            return IoErrorFromErrno(m.err);
    const int code = static_cast<int>(error);
    return IoError(code, "I/O error " + std::to_string(code));
}

void WriteByteFile(const std::string &path, std::span<const std::uint8_t> bytes)
{
    if (path.empty())
        throw IoError(ioInvalidFilename);
    const fs::path target = path_from_utf8(path);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // A plain write would fail on a directory or a read-only file; the
        // move would replace the file all the same.
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
            throw IoError(ioAccessDenied);
        std::error_code ec;
        if (!fs::is_regular_file(target, ec)) {
            WriteInPlace(target, bytes);
            return;
        }
    }

    fs::path dir = target.parent_path();
    if (dir.empty())
        dir = L".";
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    fs::path temp;
    Handle file(INVALID_HANDLE_VALUE);
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        wchar_t suffix[24];
        std::swprintf(suffix, 24, L".%08x.part", seed + counter.fetch_add(1) * 2654435761u);
        temp = dir / (L"." + target.filename().wstring() + suffix);
        file.reset(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid() && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    if (!file.valid())
        ThrowLastError();

    bool ok = WriteAll(file.get(), bytes) && FlushFileBuffers(file.get());
    DWORD error = ok ? 0 : GetLastError();
    if (!file.close() && ok) {
        ok = false;
        error = GetLastError();
    }
    if (ok && !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = false;
        error = GetLastError();
    }
    if (!ok) {
        DeleteFileW(temp.c_str());
        throw IoErrorFromWindows(error);
    }
}

}  // namespace tessor
