// The safe write's POSIX half.
#ifndef _WIN32

#include "safe_write_platform.h"

#include "file_system.h"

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
    ::fchmod(fileno(file), st.st_mode & 07777);
}

int replace(const std::filesystem::path &temp, const std::filesystem::path &target)
{
    if (::rename(temp.c_str(), target.c_str()) != 0)
        return errno ? errno : EIO;
    // The directory is flushed too, so that the new name itself survives a crash.
    const int dir = ::open(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);  // the rename is done; a directory that cannot sync is no failure of it
        ::close(dir);
    }
    return 0;
}

}  // namespace gem::safe_write_platform

#endif
