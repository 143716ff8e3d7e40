#include "font_files.h"

#include "bdf_format.h"
#include "psf_format.h"

#include <algorithm>
#include <cctype>

namespace interchange {

bitmap_font read_font(std::span<const std::uint8_t> bytes, const std::string &in)
{
    return is_psf(bytes) ? read_psf(bytes, in) : read_bdf(bytes, in);
}

std::optional<file_format> format_of_name(const std::string &path)
{
    if (path.size() < 4)
        return std::nullopt;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".bdf")
        return file_format::bdf;
    if (ext == ".psf")
        return file_format::psf;
    return std::nullopt;
}

}  // namespace interchange
