#include "font_files.h"

#include "bdf_format.h"
#include "fon_format.h"
#include "psf_format.h"
#include "winfnt_format.h"

#include "byte_io.h"
#include "gem_loader.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace interchange {

namespace {

// OpenType, TrueType and WOFF files and collections of OpenType and
// TrueType fonts, by their first four bytes. The model's readers take none
// of them; without this check such a file would be taken for a Windows .FNT
// (whose first word is also a small version number). A file cut short is
// one of them all the same, for the rasteriser to say so, except one that
// starts as a .FNT of version 1 can.
const char *sfnt_kind(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 4)
        return nullptr;
    const std::string tag(bytes.begin(), bytes.begin() + 4);
    if (tag == std::string("\0\1\0\0", 4)) {
        const std::size_t tables = bytes.size() >= 6 ? gem::be16(bytes, 4) : 0;
        if (tables > 0 && bytes.size() >= 12 + 16 * tables)
            return "an OpenType or TrueType font";
        return nullptr;
    }
    if (tag == "OTTO" || tag == "true")
        return "an OpenType or TrueType font";
    if (tag == "ttcf")
        return "a collection of OpenType or TrueType fonts";
    if (tag == "wOFF" || tag == "wOF2")
        return "a WOFF web font";
    return nullptr;
}

}  // namespace

bool is_rasterised_font(std::span<const std::uint8_t> bytes)
{
    static const std::uint8_t pcf_magic[4] = {1, 'f', 'c', 'p'};
    return sfnt_kind(bytes) || (bytes.size() >= 4 && std::equal(pcf_magic, pcf_magic + 4, bytes.begin()));
}

bool is_gzip(std::span<const std::uint8_t> bytes) { return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B; }

namespace {

// The content of a gzip stream up to `limit` bytes: past it, an error, or
// with `stop` the first `limit` bytes.
std::vector<std::uint8_t> inflate_gzip(std::span<const std::uint8_t> bytes, std::uint64_t limit, bool stop,
                                       const std::string &in)
{
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        throw font_error(in + ": cannot start decompressing");
    std::vector<std::uint8_t> out;
    std::array<std::uint8_t, 64 * 1024> chunk;
    std::size_t at = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        const std::size_t take = std::min<std::size_t>(bytes.size() - at, 1u << 30);
        z.next_in = const_cast<Bytef *>(bytes.data() + at);
        z.avail_in = static_cast<uInt>(take);
        z.next_out = chunk.data();
        z.avail_out = static_cast<uInt>(chunk.size());
        rc = inflate(&z, Z_NO_FLUSH);
        at += take - z.avail_in;
        const std::size_t got = chunk.size() - z.avail_out;
        if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && got > 0)) {
            inflateEnd(&z);
            throw font_error(in + ": damaged gzip data" + (z.msg ? std::string(" (") + z.msg + ")" : std::string()));
        }
        if (out.size() + got > limit) {
            if (stop) {
                out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(limit - out.size()));
                break;
            }
            inflateEnd(&z);
            throw font_error(in + ": decompresses to more than " + std::to_string(limit) + " bytes");
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        if (rc != Z_STREAM_END && got == 0 && at == bytes.size()) {
            inflateEnd(&z);
            throw font_error(in + ": truncated gzip data");
        }
    }
    inflateEnd(&z);
    return out;
}

}  // namespace

std::vector<std::uint8_t> gunzip(std::span<const std::uint8_t> bytes, std::uint64_t limit, const std::string &in)
{
    return inflate_gzip(bytes, limit, false, in);
}

std::vector<std::uint8_t> gunzip_start(std::span<const std::uint8_t> bytes, std::size_t size, const std::string &in)
{
    return inflate_gzip(bytes, size, true, in);
}

bitmap_font read_font(std::span<const std::uint8_t> bytes, const std::string &in, std::size_t index,
                      notes &out_notes, gem::memory_budget *budget)
{
    if (is_gzip(bytes)) {
        const std::vector<std::uint8_t> content = gunzip(bytes, budget ? budget->left() : 4 * gem::MAX_IMAGE_BYTES, in);
        if (budget)
            budget->take(content.size());
        if (is_gzip(content))
            throw font_error(in + ": gzip data within gzip data");
        return read_font(content, in, index, out_notes, budget);
    }
    if (is_fon(bytes))
        return read_fon(bytes, in, index, out_notes);
    if (index > 0)
        throw font_error(in + ": there is no font " + std::to_string(index + 1) + "; the file holds 1 font");
    if (is_psf(bytes))
        return read_psf(bytes, in, budget);
    if (const char *kind = sfnt_kind(bytes))
        throw font_error(in + ": " + kind + "; import reads BDF, PSF and Windows .FNT and .FON fonts");
    if (is_fnt(bytes))
        return read_fnt(bytes, in, out_notes);
    // A BDF font starts with STARTFONT, after comments at most; a file
    // without it near its start is no font of a format read here.
    const std::string_view start("STARTFONT");
    const auto head = bytes.first(std::min<std::size_t>(bytes.size(), 64 * 1024));
    if (std::search(head.begin(), head.end(), start.begin(), start.end()) == head.end())
        throw font_error(in + ": not a font of a format that import reads (BDF, PSF, Windows .FNT or .FON, "
                              "TrueType, OpenType, WOFF or PCF)");
    return read_bdf(bytes, in, out_notes, budget);
}

bitmap_font read_font(std::span<const std::uint8_t> bytes, const std::string &in)
{
    notes ignored;
    return read_font(bytes, in, 0, ignored);
}

namespace {

// Every format a font is written in, by its name, in the order the programs
// list them.
constexpr std::pair<std::string_view, file_format> formatNames[] = {
    {"bdf", file_format::bdf}, {"psf", file_format::psf}, {"fnt", file_format::fnt},   {"fon", file_format::fon},
    {"otb", file_format::otb}, {"ttf", file_format::ttf}, {"woff2", file_format::woff2},
};

}  // namespace

std::vector<std::string_view> format_names()
{
    std::vector<std::string_view> out;
    for (const auto &[text, format] : formatNames)
        out.push_back(text);
    return out;
}

std::optional<file_format> format_named(const std::string &name)
{
    for (const auto &[text, format] : formatNames)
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
