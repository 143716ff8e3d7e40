// The safe write's Windows half, on the wide-character Win32 API.
#ifdef _WIN32

#include "safe_write_platform.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace gem::safe_write_platform {

namespace {

// Windows' error codes where they mean what a POSIX errno means, so that the
// same failure has the same text on every platform.
int errno_from_windows(DWORD error)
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

int last_error()
{
    return errno_from_windows(GetLastError());
}

HANDLE handle_of(std::FILE *file)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

}  // namespace

int writable_error(const std::filesystem::path &path)
{
    // A read-only file refuses a plain write; Wine running as root would
    // open it all the same, so the attribute is asked first.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return EACCES;
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return last_error();
    CloseHandle(h);
    return 0;
}

std::FILE *create_new(const std::filesystem::path &path)
{
    // CREATE_NEW: every Windows version has it, unlike an "x" mode for fopen
    // in the C run time that MinGW links.
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        errno = last_error();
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

int flush_to_disk(std::FILE *file)
{
    if (std::fflush(file) != 0)
        return errno ? errno : EIO;
    // Devices have nothing to flush.
    if (!FlushFileBuffers(handle_of(file)) && GetFileType(handle_of(file)) == FILE_TYPE_DISK)
        return last_error();
    return 0;
}

// Permissions on Windows are the folder's; a read-only file was refused.
void keep_attributes(std::FILE *, const std::filesystem::path &) {}

int replace(const std::filesystem::path &temp, const std::filesystem::path &target, bool)
{
    // The move is written through: there is no folder to flush after it.
    if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return last_error();
    return 0;
}

std::vector<int> flush_files_to_disk(const std::vector<std::filesystem::path> &files)
{
    std::vector<int> results;
    for (const std::filesystem::path &file : files) {
        const HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            results.push_back(last_error());
            continue;
        }
        results.push_back(FlushFileBuffers(h) || GetFileType(h) != FILE_TYPE_DISK ? 0 : last_error());
        CloseHandle(h);
    }
    return results;
}

void flush_folder(const std::filesystem::path &) {}

void remove_in_signal(const std::filesystem::path::value_type *path)
{
    ::DeleteFileW(path);
}

}  // namespace gem::safe_write_platform

#endif
