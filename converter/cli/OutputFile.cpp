/*
 * Creates the output under a temporary name, takes bytes through write() and moves the file to the
 * target in commit(). An existing target that is not a regular file is opened directly, and temp_
 * stays empty to mark that case. Errors in write() and commit() end in fail(), which drops the
 * stream and the temporary file and throws, so a later call ends with EBADF.
 */
#include "OutputFile.h"

#include "ByteFiles.h"
#include "Platform.h"

#include <atomic>
#include <cerrno>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace tessor::cli {

OutputFile::OutputFile(const std::string &path) : target_(fs::path(std::u8string(path.begin(), path.end())))
{
    if (path.empty())
        throw IoError(ioInvalidFilename);
    std::error_code ec;
    const fs::file_status status = fs::status(target_, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        errno = 0;
        file_ = OpenFile(target_, "wb");
        if (!file_)
            throw IoErrorFromErrno(errno ? errno : EIO);
        return;
    }
    if (fs::exists(status))
        keep_ = status.permissions();

    fs::path dir = target_.parent_path();
    if (dir.empty())
        dir = ".";
    // The multiplier is odd, so each step of the counter gives another suffix until the unsigned
    // arithmetic wraps; the random seed makes two processes unlikely to pick the same names.
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
        const std::string suffix = "." + std::to_string(seed + counter.fetch_add(1) * 2654435761u) + ".part";
        temp_ = dir / fs::path(u8"." + target_.filename().u8string() + std::u8string(suffix.begin(), suffix.end()));
        errno = 0;
        // Mode x refuses an existing file, so nothing already there is overwritten; only EEXIST
        // leads to another name.
        file_ = OpenFile(temp_, "wbx");
        if (!file_ && errno != EEXIST)
            break;
    }
    if (!file_) {
        temp_.clear();
        throw IoErrorFromErrno(errno ? errno : EIO);
    }
}

OutputFile::~OutputFile()
{
    if (file_)
        std::fclose(file_);
    if (!temp_.empty()) {
        std::error_code ec;
        fs::remove(temp_, ec);
    }
}

void OutputFile::fail(int err)
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    if (!temp_.empty()) {
        std::error_code ec;
        fs::remove(temp_, ec);
        temp_.clear();
    }
    throw IoErrorFromErrno(err ? err : EIO);
}

void OutputFile::write(std::span<const std::uint8_t> bytes)
{
    if (!file_)
        fail(EBADF);
    errno = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        fail(errno);
}

void OutputFile::commit()
{
    if (!file_)
        fail(EBADF);
    errno = 0;
    if (std::fflush(file_) != 0)
        fail(errno);
    const int closed = std::fclose(file_);
    // fclose() gives up the stream even when it fails, so the pointer is cleared before fail()
    // could close it twice.
    file_ = nullptr;
    if (closed != 0)
        fail(errno);
    if (temp_.empty())
        return;
    std::error_code ec;
    if (keep_ != fs::perms::unknown)
        fs::permissions(temp_, keep_, ec);
    fs::rename(temp_, target_, ec);
    if (ec)
        fail(ec.value());
    temp_.clear();
}

}  // namespace tessor::cli
