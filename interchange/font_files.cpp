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

std::optional<file_format> format_named(const std::string &name)
{
    static const std::pair<const char *, file_format> names[] = {
        {"bdf", file_format::bdf}, {"psf", file_format::psf},     {"otb", file_format::otb},
        {"ttf", file_format::ttf}, {"woff2", file_format::woff2},
    };
    for (const auto &[text, format] : names)
        if (name == text)
            return format;
    return std::nullopt;
}

std::optional<file_format> format_of_name(const std::string &path)
{
    const std::size_t dot = path.find_last_of("./\\");
    if (dot == std::string::npos || path[dot] != '.')
        return std::nullopt;
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return format_named(ext);
}

}  // namespace interchange
