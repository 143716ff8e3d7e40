#include "Platform.h"

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <vector>
#endif

namespace fs = std::filesystem;

namespace tessor::cli {

std::string ProgramDirectory()
{
#ifdef _WIN32
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return {};
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    const std::u8string dir = fs::path(buffer).parent_path().u8string();
    return {dir.begin(), dir.end()};
#else
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
#endif
}

std::FILE *OpenFile(const fs::path &path, const char *mode)
{
#ifdef _WIN32
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(path.c_str(), wideMode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

TemporaryDirectory::TemporaryDirectory(const std::string &prefix)
{
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) {
        error_ = ec.value();
        return;
    }
#ifdef _WIN32
    // A fresh name per attempt; create_directory fails on one that exists.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate =
            base / (prefix + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount() + attempt));
        if (fs::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    error_ = ec ? ec.value() : EEXIST;
#else
    std::string pattern = (base / (prefix + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()))
        path_ = name.data();
    else
        error_ = errno ? errno : EIO;
#endif
}

TemporaryDirectory::~TemporaryDirectory()
{
    if (!path_.empty()) {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
}

bool SameFile(const fs::path &a, const fs::path &b)
{
#ifdef _WIN32
    // The volume serial number and file index of what each name leads to.
    struct Identity {
        DWORD volume = 0, high = 0, low = 0;
        bool known = false;
    };
    const auto identify = [](const fs::path &p) {
        Identity id;
        HANDLE h = CreateFileW(p.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return id;
        BY_HANDLE_FILE_INFORMATION info;
        if (GetFileInformationByHandle(h, &info))
            id = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow, true};
        CloseHandle(h);
        return id;
    };
    const Identity ia = identify(a), ib = identify(b);
    return ia.known && ib.known && ia.volume == ib.volume && ia.high == ib.high && ia.low == ib.low;
#else
    // The device and inode numbers of what each name leads to.
    struct stat sa, sb;
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
}

}  // namespace tessor::cli
