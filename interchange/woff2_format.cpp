#include "woff2_format.h"

#ifdef INTERCHANGE_HAVE_WOFF2
#include <woff2/encode.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace interchange {

#ifdef INTERCHANGE_HAVE_WOFF2

namespace {

// Debian's library writes "Compressed N to M." to standard error on every
// font; while it works, standard error goes to /dev/null so that a command
// says only what it has to say.
class quiet_stderr {
public:
    quiet_stderr()
    {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            close(null);
    }
    ~quiet_stderr()
    {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    quiet_stderr(const quiet_stderr &) = delete;
    quiet_stderr &operator=(const quiet_stderr &) = delete;

private:
    int saved_ = -1;
};

}  // namespace

bool woff2_available() { return true; }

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

#else

bool woff2_available() { return false; }

std::vector<std::uint8_t> woff2_of(std::span<const std::uint8_t>, const std::string &in)
{
    throw font_error(in + ": woff2 output is not available in this build");
}

#endif

}  // namespace interchange
