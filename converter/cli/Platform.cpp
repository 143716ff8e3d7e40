#include "Platform.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <vector>
#endif

namespace fs = std::filesystem;

namespace tessor::cli {

std::vector<std::string> CommandLine(int argc, char **argv)
{
#ifdef _WIN32
    // Reports and messages are the same bytes as on other systems (no CR
    // added before LF), and a console shows their UTF-8 names as such.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    static const UINT consoleCodePage = GetConsoleOutputCP();
    if (consoleCodePage != 0 && SetConsoleOutputCP(CP_UTF8))
        std::atexit([] { SetConsoleOutputCP(consoleCodePage); });
    // main's arguments are in the ANSI code page, which cannot hold every
    // name; the UTF-16 command line can.
    int count = 0;
    LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return {argv, argv + argc};
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(n > 0 ? static_cast<std::size_t>(n) : 1, '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), n, nullptr, nullptr);
        arg.resize(arg.size() - 1);
        args.push_back(std::move(arg));
    }
    LocalFree(wide);
    return args;
#else
    // Names are bytes here, taken as they are.
    return {argv, argv + argc};
#endif
}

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

bool IsTerminal(std::FILE *stream)
{
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return ::isatty(::fileno(stream)) != 0;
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

namespace {

// What a name leads to: the volume and file numbers of an existing file.
struct Identity {
    std::uint64_t volume = 0, file = 0;
    bool exists = false;
    bool operator==(const Identity &) const = default;
};

Identity IdentityOf(const fs::path &path)
{
    Identity id;
#ifdef _WIN32
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return id;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(h, &info))
        id = {info.dwVolumeSerialNumber, std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow, true};
    CloseHandle(h);
#else
    struct stat st;
    if (::stat(path.c_str(), &st) == 0)
        id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), true};
#endif
    return id;
}

}  // namespace

bool SameFile(const fs::path &a, const fs::path &b)
{
    const Identity ia = IdentityOf(a), ib = IdentityOf(b);
    if (ia.exists || ib.exists)
        return ia == ib;
    const auto directoryOf = [](const fs::path &p) { return p.has_parent_path() ? p.parent_path() : fs::path("."); };
    const Identity da = IdentityOf(directoryOf(a)), db = IdentityOf(directoryOf(b));
    return da.exists && da == db && a.filename() == b.filename();
}

}  // namespace tessor::cli
