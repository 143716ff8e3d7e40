#include "file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#endif

namespace gem {

std::filesystem::path path_from_utf8(const std::string &utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8_from_path(const std::filesystem::path &path)
{
    const std::u8string s = path.u8string();
    return {s.begin(), s.end()};
}

std::FILE *open_file(const std::string &utf8_path, const char *mode)
{
#ifdef _WIN32
    const std::wstring wide_mode(mode, mode + std::strlen(mode));
    std::FILE *file = _wfopen(path_from_utf8(utf8_path).c_str(), wide_mode.c_str());
    // Windows refuses to open a folder with EACCES; say what it is, in the
    // same words as elsewhere.
    if (!file && errno == EACCES) {
        std::error_code ec;
        const bool folder = std::filesystem::is_directory(path_from_utf8(utf8_path), ec);
        errno = folder ? EISDIR : EACCES;
    }
    return file;
#else
    return std::fopen(utf8_path.c_str(), mode);
#endif
}

int read_bounded(std::FILE *file, std::uint64_t limit, std::vector<std::uint8_t> &out)
{
    out.clear();
#ifndef _WIN32
    // A regular file's size is known up front; a directory has no bytes to
    // read, and its seek position says nothing about a size.
    struct stat st {};
    if (fstat(fileno(file), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return EISDIR;
        if (S_ISREG(st.st_mode)) {
            if (static_cast<std::uint64_t>(st.st_size) > limit)
                return EFBIG;
            out.reserve(static_cast<std::size_t>(st.st_size));
        }
    }
#endif
    // Pipes and devices tell no size: read until the end, but never keep
    // more than the limit.
    std::uint8_t chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        const std::uint64_t size = out.size() + got;
        if (size > limit)
            return EFBIG;
        if (size > out.capacity())
            out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(std::max<std::uint64_t>(2 * out.capacity(), size), limit)));
        out.insert(out.end(), chunk, chunk + got);
    }
    if (std::ferror(file))
        return errno ? errno : EIO;
    return 0;
}

std::string error_text(int code)
{
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
    // The Windows C library and the browser build's (musl) word some errors
    // their own way ("Not enough space", "Out of memory" for ENOMEM); the
    // ones the programs can meet are spelt here as the GNU C library spells
    // them.
    static constexpr struct {
        int code;
        std::string_view text;
    } texts[] = {
        {EPERM, "Operation not permitted"},
        {ENOENT, "No such file or directory"},
        {EIO, "Input/output error"},
        {ENOMEM, "Cannot allocate memory"},
        {EACCES, "Permission denied"},
        {EBUSY, "Device or resource busy"},
        {EEXIST, "File exists"},
        {ENOTDIR, "Not a directory"},
        {EISDIR, "Is a directory"},
        {EINVAL, "Invalid argument"},
        {ENFILE, "Too many open files in system"},
        {EMFILE, "Too many open files"},
        {EFBIG, "File too large"},
        {ENOSPC, "No space left on device"},
        {EROFS, "Read-only file system"},
        {ENAMETOOLONG, "File name too long"},
        {EILSEQ, "Invalid or incomplete multibyte or wide character"},
    };
    for (const auto &t : texts)
        if (t.code == code)
            return std::string(t.text);
    return std::strerror(code);
#else
    // A GUI switches the C library to the user's locale; the texts stay
    // those of the C locale, like every other word the programs print.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c_locale ? strerror_l(code, c_locale) : std::strerror(code);
#endif
}

namespace {

file_identity identity_of(const std::filesystem::path &path)
{
    file_identity id;
#ifdef _WIN32
    const HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return id;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(h, &info))
        id = {info.dwVolumeSerialNumber, std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow, true};
    CloseHandle(h);
#else
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), true};
#endif
    return id;
}

// Whether two names in one folder name one file, as the file system tells
// them apart. Windows' file systems ignore case (as Windows' own ordinal
// comparison folds it) and a name's trailing dots and blanks; POSIX ones
// compare the bytes.
bool same_name(const std::filesystem::path &a, const std::filesystem::path &b)
{
#ifdef _WIN32
    const auto trimmed = [](const std::filesystem::path &p) {
        std::wstring name = p.native();
        while (!name.empty() && (name.back() == L'.' || name.back() == L' '))
            name.pop_back();
        return name;
    };
    const std::wstring x = trimmed(a), y = trimmed(b);
    return CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(), static_cast<int>(y.size()),
                                TRUE) == CSTR_EQUAL;
#else
    return a == b;
#endif
}

}  // namespace

file_key key_of(const std::filesystem::path &path)
{
    file_key key;
    key.file = identity_of(path);
    if (!key.file.exists) {
        key.folder = identity_of(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
        key.name = path.filename();
    }
    return key;
}

bool same_file(const file_key &a, const file_key &b)
{
    if (a.file.exists || b.file.exists)
        return a.file == b.file;
    return a.folder.exists && a.folder == b.folder && same_name(a.name, b.name);
}

bool same_file(const std::filesystem::path &a, const std::filesystem::path &b)
{
    return same_file(key_of(a), key_of(b));
}

temporary_directory::temporary_directory(const std::string &prefix)
{
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        error_ = ec.default_error_condition().value();
        return;
    }
#ifdef _WIN32
    // A fresh name per attempt; create_directory fails on one that exists.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            base / path_from_utf8(prefix + std::to_string(GetCurrentProcessId()) + "-" +
                                  std::to_string(GetTickCount() + attempt));
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    error_ = ec ? ec.default_error_condition().value() : EEXIST;
#else
    std::string pattern = (base / (prefix + "XXXXXX")).string();
    errno = 0;
    if (::mkdtemp(pattern.data()))
        path_ = pattern;
    else
        error_ = errno ? errno : EIO;
#endif
}

temporary_directory::~temporary_directory()
{
    if (!path_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
}

}  // namespace gem
