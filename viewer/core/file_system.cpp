#include "file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#ifndef _WIN32
#include <locale.h>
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
    return _wfopen(path_from_utf8(utf8_path).c_str(), wide_mode.c_str());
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
#ifdef _WIN32
    // The Windows C library words some errors its own way ("Not enough
    // space" for ENOMEM); the ones the programs can meet are spelt here as
    // the GNU C library spells them.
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

}  // namespace gem
