#include "font_files.h"

#include "bdf_format.h"
#include "fon_format.h"
#include "psf_format.h"
#include "winfnt_format.h"

#include <algorithm>
#include <cctype>

namespace interchange {

bitmap_font read_font(std::span<const std::uint8_t> bytes, const std::string &in, std::size_t index,
                      notes &out_notes)
{
    if (is_fon(bytes))
        return read_fon(bytes, in, index, out_notes);
    if (index > 0)
        throw font_error(in + ": there is no font " + std::to_string(index + 1) + "; the file holds 1 font");
    if (is_psf(bytes))
        return read_psf(bytes, in);
    return is_fnt(bytes) ? read_fnt(bytes, in) : read_bdf(bytes, in);
}

bitmap_font read_font(std::span<const std::uint8_t> bytes, const std::string &in)
{
    notes ignored;
    return read_font(bytes, in, 0, ignored);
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
    if (ext == ".fnt")
        return file_format::fnt;
    if (ext == ".fon")
        return file_format::fon;
    return std::nullopt;
}

}  // namespace interchange
