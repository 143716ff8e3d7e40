// The safe write's POSIX half.
#ifndef _WIN32

#include "safe_write_platform.h"

#include "file_system.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gem::safe_write_platform {

int writable_error(const std::filesystem::path &path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno ? errno : EACCES;
    ::close(fd);
    return 0;
}

std::FILE *create_new(const std::filesystem::path &path)
{
    return open_file(utf8_from_path(path), "wbx");
}

int flush_to_disk(std::FILE *file)
{
    if (std::fflush(file) != 0)
        return errno ? errno : EIO;
    if (::fsync(fileno(file)) != 0 && errno != EINVAL && errno != EROFS)
        return errno ? errno : EIO;
    return 0;
}

void keep_attributes(std::FILE *file, const std::filesystem::path &old)
{
    struct stat st {};
    if (::stat(old.c_str(), &st) != 0)
        return;
    [[maybe_unused]] const int owner = ::fchown(fileno(file), st.st_uid, st.st_gid);
    // Never the set-user-ID and set-group-ID bits: a written font is no
    // program to run with its owner's rights (a plain write drops them too).
    ::fchmod(fileno(file), st.st_mode & 07777 & ~mode_t{S_ISUID | S_ISGID});
}

int replace(const std::filesystem::path &temp, const std::filesystem::path &target, bool folder_too)
{
    if (::rename(temp.c_str(), target.c_str()) != 0)
        return errno ? errno : EIO;
    if (folder_too)
        flush_folder(target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path());
    return 0;
}

void flush_folder(const std::filesystem::path &folder)
{
    // So that the new name itself survives a crash.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);  // the rename is done; a directory that cannot sync is no failure of it
        ::close(dir);
    }
}

void remove_in_signal(const std::filesystem::path::value_type *path)
{
    ::unlink(path);
}

std::vector<int> flush_files_to_disk(const std::vector<std::filesystem::path> &files)
{
    std::vector<int> results(files.size(), 0);
    const auto each = [&](auto &&step) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (results[i])
                continue;
            const int fd = ::open(files[i].c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
            if (fd < 0) {
                results[i] = errno ? errno : EIO;
                continue;
            }
            if (step(fd) != 0 && errno != EINVAL && errno != EROFS)
                results[i] = errno ? errno : EIO;
            ::close(fd);
        }
    };
#ifdef __linux__
    // Every file's writing is started first, so that the disk works on all
    // of them at once. For many files each file system they are on is then
    // brought to the disk once, with one commit of its journal (an fsync per
    // new file commits the journal each time: milliseconds a file; a few
    // files are not worth waiting for what others left unwritten there).
    // The fsync that follows then finds nothing left to wait for, and still
    // reports a file's own failure.
    each([](int fd) { return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); });
    constexpr std::size_t many_files = 16;
    std::vector<dev_t> synced;
    if (files.size() >= many_files)
        each([&synced](int fd) {
            struct stat st {};
            if (::fstat(fd, &st) != 0 || std::find(synced.begin(), synced.end(), st.st_dev) != synced.end())
                return 0;
            synced.push_back(st.st_dev);
            return ::syncfs(fd);
        });
#endif
    each([](int fd) { return ::fsync(fd); });
    return results;
}

}  // namespace gem::safe_write_platform

#endif
