#include "woff2_format.h"

#include <woff2/encode.h>

#include <cstdio>
#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace interchange {

namespace {

#ifdef _WIN32
constexpr const char *null_device = "NUL";
#else
constexpr const char *null_device = "/dev/null";
#endif

// Debian's library writes "Compressed N to M." to standard error on every
// font; while it works, standard error goes to the null device so that a
// command says only what it has to say.
class quiet_stderr {
public:
    quiet_stderr()
    {
        std::fflush(stderr);
        saved_ = dup(2);
        const int null = open(null_device, O_WRONLY);
        if (saved_ >= 0 && null >= 0)
            dup2(null, 2);
        if (null >= 0)
            close(null);
    }
    ~quiet_stderr()
    {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
    }
    quiet_stderr(const quiet_stderr &) = delete;
    quiet_stderr &operator=(const quiet_stderr &) = delete;

private:
    int saved_ = -1;
};

}  // namespace

std::vector<std::uint8_t> woff2_of(std::span<const std::uint8_t> sfnt, const std::string &in)
{
    std::vector<std::uint8_t> out(woff2::MaxWOFF2CompressedSize(sfnt.data(), sfnt.size()));
    std::size_t length = out.size();
    bool done = false;
    {
        const quiet_stderr quiet;
        done = woff2::ConvertTTFToWOFF2(sfnt.data(), sfnt.size(), out.data(), &length);
    }
    if (!done)
        throw font_error(in + ": the woff2 library could not compress the font");
    out.resize(length);
    return out;
}

}  // namespace interchange
