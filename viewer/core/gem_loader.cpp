#include "gem_loader.h"

#include "file_system.h"
#include "gem_decode.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

namespace gem {

namespace {

// Smallest file that can hold the header fields the checks read.
constexpr std::size_t MIN_FILE_SIZE = 84;

void warn(const warning_sink &sink, const char *format, ...)
{
    if (!sink.emit)
        return;
    // Measured first, then formatted in full: a path of any length keeps the
    // line whole, newline included.
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    std::string line(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(line.data(), line.size() + 1, format, again);
    va_end(again);
    sink.emit(line);
}

// Header checks on the numbers as read in one byte order; L is the file size.
// A last_ade of 256 counts as 255 and is repaired on success.
bool header_passes(header &h, std::uint64_t L)
{
    std::uint64_t last = h[hf::last_ade];
    if (last == 256)
        last = 255;
    const std::uint64_t first = h[hf::first_ade];
    if (first > 8191 || h[hf::point] > 767 || last > 65279 || first > last)
        return false;
    if (h[hf::hor_table] >= L)
        return false;
    if (h[hf::off_table] < MIN_FILE_SIZE || h[hf::off_table] + 2 * (last - first + 2) > L)
        return false;
    if (h[hf::dat_table] < MIN_FILE_SIZE || h[hf::dat_table] >= L)
        return false;
    if (h[hf::max_cell_width] == 0)
        return false;
    h[hf::last_ade] = static_cast<std::uint32_t>(last);
    return true;
}

// The header name: at most 31 bytes up to the first NUL, spaces trimmed from
// the end and then from the start.
void trimmed_name(const header &h, char (&out)[32])
{
    std::size_t len = 0;
    while (len < 31 && h.name[len] != 0)
        ++len;
    std::size_t begin = 0;
    while (len > 0 && h.name[len - 1] == ' ')
        --len;
    while (begin < len && h.name[begin] == ' ')
        ++begin;
    std::memset(out, 0, sizeof out);
    std::memcpy(out, h.name.data() + begin, len - begin);
}

FontInfo font_info(const header &h)
{
    FontInfo fi;
    trimmed_name(h, fi.name);
    auto u = [&](hf f) { return static_cast<std::int32_t>(h[f]); };
    fi.cellwidth = u(hf::max_cell_width);
    fi.cellheight = u(hf::form_height);
    fi.width = u(hf::max_char_width);
    fi.height = u(hf::top);
    fi.top = u(hf::top);
    fi.ascent = u(hf::ascent);
    fi.half = u(hf::half);
    fi.descent = u(hf::descent);
    fi.bottom = u(hf::bottom);
    fi.left_offset = u(hf::left_offset);
    fi.right_offset = u(hf::right_offset);
    fi.point = h.value(hf::point);
    fi.first_ade = u(hf::first_ade);
    fi.last_ade = u(hf::last_ade);
    fi.thicken = u(hf::thicken);
    fi.ul_size = u(hf::ul_size);
    fi.lighten = u(hf::lighten);
    fi.skew = u(hf::skew);
    fi.monospaced = (h[hf::flags] & FLAG_MONOSPACED) ? 1 : 0;
    fi.font_id = h.value(hf::font_id);
    return fi;
}

// Length of the compressed data: up to the word at byte 150 past the first
// table when the file has that word, else to the end of the file.
std::uint32_t compressed_length(std::span<const std::uint8_t> file, const header &h, byte_order order)
{
    const std::uint32_t t = h[hf::hor_table] != 0 ? h[hf::hor_table] : h[hf::off_table];
    if (file.size() > EXTENDED_HEADER_SIZE && t >= EXTENDED_HEADER_SIZE)
        return t + get_uint(file, COMPRESSED_SIZE_WORD, 2, order) - h[hf::dat_table];  // modulo 2^32
    return static_cast<std::uint32_t>(file.size() - h[hf::dat_table]);
}

// The rows of the form that a file image of `size` bytes holds a byte of.
std::uint64_t rows_in(std::uint64_t size, const header &h)
{
    const std::uint64_t dat = h[hf::dat_table], form_width = h[hf::form_width];
    if (form_width == 0 || size <= dat)
        return 0;
    return std::min<std::uint64_t>(h[hf::form_height], (size - dat + form_width - 1) / form_width);
}

// Sets bits [from, to) of a mask row.
void mark_columns(std::vector<std::uint8_t> &mask, std::uint64_t from, std::uint64_t to)
{
    while (from < to && (from & 7) != 0) {
        mask[from >> 3] |= static_cast<std::uint8_t>(0x80u >> (from & 7));
        ++from;
    }
    if (to - from >= 8) {
        std::memset(mask.data() + (from >> 3), 0xFF, (to - from) >> 3);
        from += (to - from) & ~std::uint64_t{7};
    }
    while (from < to) {
        mask[from >> 3] |= static_cast<std::uint8_t>(0x80u >> (from & 7));
        ++from;
    }
}

// Fills the character boxes and copies every present character's columns of
// the form into the glyph image. As every character is copied to the same
// columns it comes from, the union of their column ranges is built first as a
// byte mask, and each row is then copied through that mask in one pass.
void extract_glyphs(std::span<const std::uint8_t> image, const header &h, loaded_font &out)
{
    const std::uint32_t first = h[hf::first_ade];
    const std::uint32_t n = h[hf::last_ade] - first + 1;
    const std::uint32_t form_width = h[hf::form_width];
    const std::uint32_t form_height = h[hf::form_height];
    const std::uint64_t row_bits = std::uint64_t{form_width} * 8;
    const auto top = static_cast<std::int16_t>(h[hf::top]);
    const auto below = static_cast<std::int16_t>(form_height - h[hf::top]);

    out.info.chars.assign(n, CharBox{});
    std::vector<std::uint8_t> mask(form_width, 0);
    std::uint64_t run_from = 0, run_to = 0;  // columns merged so far
    std::uint32_t end = 0xFFFF;              // next entry after k that is not 0xFFFF
    for (std::uint32_t k = n; k-- > 0;) {
        // Walking backwards keeps the "next present entry" at hand.
        if (out.offsets[k + 1] != 0xFFFF) {
            end = out.offsets[k + 1];
        }
        const std::uint32_t s = out.offsets[k];
        if (s == 0xFFFF || end == 0xFFFF)
            continue;
        const std::uint32_t w = (end - s) & 0xFFFF;
        if (w == 0xFFFF)
            continue;
        CharBox &box = out.info.chars[k];
        box.x_min = 0;
        box.x_max = static_cast<std::int16_t>(w - 1);
        box.width = static_cast<std::int16_t>(w);
        box.above = top;
        box.below = below;
        if (w == 0 || form_height == 0)
            continue;
        // Columns past the row's end are clipped.
        const std::uint64_t from = std::min<std::uint64_t>(s, row_bits);
        const std::uint64_t to = std::min<std::uint64_t>(std::uint64_t{s} + w, row_bits);
        if (from >= to)
            continue;
        if (run_to > run_from && to >= run_from && from <= run_to) {
            run_from = std::min(run_from, from);
            run_to = std::max(run_to, to);
        } else {
            if (run_to > run_from)
                mark_columns(mask, run_from, run_to);
            run_from = from;
            run_to = to;
        }
    }
    if (run_to > run_from)
        mark_columns(mask, run_from, run_to);

    const std::size_t stride = static_cast<std::size_t>(out.glyph_stride);
    const std::uint64_t dat = h[hf::dat_table];
    // Missing bytes of a truncated form read as 0: the image ends with the
    // last row the file has a byte of.
    out.glyph_bitmap.assign(stride * rows_in(image.size(), h), 0);
    for (std::uint32_t r = 0; r < form_height; ++r) {
        const std::uint64_t row_at = dat + std::uint64_t{r} * form_width;
        if (row_at >= image.size())
            break;
        const std::size_t have = static_cast<std::size_t>(std::min<std::uint64_t>(form_width, image.size() - row_at));
        const std::uint8_t *src = image.data() + row_at;
        std::uint8_t *dst = out.glyph_bitmap.data() + std::size_t{r} * stride;
        for (std::size_t i = 0; i < have; ++i)
            dst[i] = src[i] & mask[i];
    }
}

}  // namespace

bool loaded_font::pixel(std::uint32_t x, std::uint32_t r) const
{
    const std::uint64_t at = std::uint64_t{r} * static_cast<std::uint32_t>(glyph_stride) + x / 8;
    if (x / 8 >= static_cast<std::uint32_t>(glyph_stride) || at >= glyph_bitmap.size())
        return false;
    return (glyph_bitmap[at] >> (7 - x % 8)) & 1;
}

bool loaded_font::has_char(std::size_t k) const
{
    if (k >= info.chars.size())
        return false;
    const CharBox &box = info.chars[k];
    return box.width != 0 || box.x_max != 0;
}

char_place place_of(const loaded_font &font, std::size_t k)
{
    if (!font.has_char(k))
        return {0, 0};
    const std::int32_t width = static_cast<std::uint16_t>(font.info.chars[k].width);
    if (k >= font.hor_offsets.size())
        return {0, width};
    const hor_offset &e = font.hor_offsets[k];
    return {-e.glyph_left, width - e.glyph_left - e.next_left};
}

warning_sink stderr_warnings(std::string program)
{
    return {std::move(program), [](const std::string &line) { std::cerr << line << std::flush; }};
}

int load_font(std::span<const std::uint8_t> file, const std::string &path, const warning_sink &warnings,
              loaded_font &out, memory_budget *budget)
{
    const std::uint64_t L = file.size();
    if (L < MIN_FILE_SIZE)
        return EINVAL;
    const char *prog = warnings.program.c_str();
    const char *name = path.c_str();

    // The header in Motorola order first, then in Intel order. Files of 84 to
    // 87 bytes lack next_font, which is read as 0.
    std::uint8_t raw[HEADER_SIZE] = {};
    std::memcpy(raw, file.data(), std::min<std::size_t>(file.size(), HEADER_SIZE));
    byte_order order = byte_order::motorola;
    header h = read_header(raw, order);
    if (!header_passes(h, L)) {
        order = byte_order::intel;
        h = read_header(raw, order);
        if (!header_passes(h, L))
            return EINVAL;
    }

    const bool motorola_flag = (h[hf::flags] & FLAG_MOTOROLA) != 0;
    if (motorola_flag != (order == byte_order::motorola)) {
        warn(warnings, "%s: warning: %s: wrong endian flag in header\n", prog, name);
        h[hf::flags] ^= FLAG_MOTOROLA;
    }

    loaded_font font;
    font.order = order;
    font.info = font_info(h);
    const std::uint32_t first = h[hf::first_ade];
    const std::uint32_t n = h[hf::last_ade] - first + 1;
    const std::uint64_t form_width = h[hf::form_width];
    const std::uint64_t form_height = h[hf::form_height];
    const std::uint64_t form_bytes = form_width * form_height;
    font.glyph_stride = static_cast<std::int32_t>((form_width * 8 + 31) / 32 * 4);
    // A 100-byte header can claim a 4 GiB form; refuse before allocating it.
    const std::uint64_t image_bytes = form_height * static_cast<std::uint64_t>(font.glyph_stride);
    if (form_bytes > MAX_IMAGE_BYTES || image_bytes > MAX_IMAGE_BYTES)
        return ENOMEM;
    // The glyph image, and for a compressed form an expanded copy of the
    // file. An uncompressed form gets image rows only for what the file
    // holds: a header alone makes no large image.
    const bool compressed = (h[hf::flags] & FLAG_COMPRESSED) != 0;
    const std::uint64_t needed = compressed ? image_bytes + L + form_bytes
                                            : rows_in(L, h) * static_cast<std::uint64_t>(font.glyph_stride);
    memory_budget own;
    if (!budget)
        budget = &own;
    if (!budget->take(needed))
        return ENOMEM;
    font.file_size = L;

    // The file image the tables and form are read from: the file itself, or
    // for a compressed form a copy with the expanded form at dat_table.
    std::span<const std::uint8_t> image = file;
    std::vector<std::uint8_t> expanded;
    bool reject = false;
    const std::uint64_t dat = h[hf::dat_table];
    if (h[hf::flags] & FLAG_COMPRESSED) {
        const std::uint64_t S = compressed_length(file, h, order);
        if (form_bytes < S) {
            warn(warnings, "%s: warning: %s: compressed size %lu > uncompressed size %lu\n", prog, name,
                 static_cast<unsigned long>(S), static_cast<unsigned long>(form_bytes));
            reject = true;
        } else {
            // Only the part of the compressed data that lies in the file is decoded.
            const std::uint64_t in_file = std::min<std::uint64_t>(S, L - dat);
            // Bytes outside the form keep their places; the form starts all 0.
            expanded.assign(file.begin(), file.end());
            expanded.resize(static_cast<std::size_t>(std::max<std::uint64_t>(L, dat + form_bytes)), 0);
            std::fill_n(expanded.begin() + static_cast<std::ptrdiff_t>(dat), static_cast<std::size_t>(form_bytes), 0);
            decode_form(file.subspan(static_cast<std::size_t>(dat), static_cast<std::size_t>(in_file)),
                             std::span(expanded).subspan(static_cast<std::size_t>(dat), static_cast<std::size_t>(form_bytes)),
                             static_cast<std::uint32_t>(form_width), static_cast<std::uint32_t>(form_height));
            image = expanded;
        }
    } else {
        if (L < dat + form_bytes) {
            warn(warnings, "%s: warning: %s: file may be truncated\n", prog, name);
            font.form_missing = dat + form_bytes - L;
        }
        const std::uint64_t off = h[hf::off_table];
        if (off < dat) {
            const std::uint64_t table_end = off + 2 * (std::uint64_t{n} - 1) + 4;
            if (dat > table_end)
                warn(warnings, "%s: warning: %s: gap of %u bytes before data\n", prog, name,
                     static_cast<unsigned>(dat - table_end));
        }
    }

    // Character offset table, n + 1 entries, into host order. The header
    // checks keep it inside the file, and the image is never shorter.
    const std::uint64_t off = h[hf::off_table];
    font.offsets.resize(std::size_t{n} + 1);
    for (std::uint32_t i = 0; i <= n; ++i)
        font.offsets[i] = static_cast<std::uint16_t>(get_uint(image, static_cast<std::size_t>(off) + 2 * i, 2, order));
    const std::uint32_t final_entry = font.offsets[n];
    if ((final_entry + 15) / 16 * 2 != form_width)
        warn(warnings, "%s: warning: %s: offset of last character %u does not match form_width %u\n", prog, name,
             final_entry, static_cast<unsigned>(form_width));

    // Horizontal offset table: present when it fits before the offset table.
    const bool hor_present = hor_table_present(h);
    const bool hor_flag = (h[hf::flags] & FLAG_HOR_TABLE) != 0;
    if (hor_present && !hor_flag) {
        warn(warnings, "%s: warning: %s: offset table present but flag not set\n", prog, name);
    } else if (!hor_present && hor_flag) {
        warn(warnings, "%s: warning: %s: flag for horizontal table set, but there is none\n", prog, name);
        h[hf::flags] &= ~FLAG_HOR_TABLE;
    } else if (hor_present) {
        // It lies below the offset table, which the header checks keep in
        // the file. Its entries are byte pairs, the same in either order.
        font.hor_offsets.resize(n);
        const std::uint8_t *hor = image.data() + h[hf::hor_table];
        for (std::uint32_t i = 0; i < n; ++i, hor += HOR_ENTRY_SIZE)
            font.hor_offsets[i] = {static_cast<std::int8_t>(hor[0]), static_cast<std::int8_t>(hor[1])};
    }

    if (reject)
        return EINVAL;

    font.flags = static_cast<std::uint16_t>(h[hf::flags]);
    font.header = h;
    extract_glyphs(image, h, font);
    out = std::move(font);
    return 0;
}

namespace {

// Loads the bytes read of a file, taking them from `budget` first.
int load_read_bytes(std::span<const std::uint8_t> bytes, const std::string &path, const warning_sink &warnings,
                    loaded_font &out, memory_budget *budget)
{
    if (budget && !budget->take(bytes.size()))
        return ENOMEM;
    return load_font(bytes, path, warnings, out, budget);
}

}  // namespace

int load_font_file(std::FILE *file, const std::string &path, const warning_sink &warnings, loaded_font &out,
                   memory_budget *budget)
{
    std::vector<std::uint8_t> bytes;
    if (const int err = read_bounded(file, MAX_IMAGE_BYTES, bytes))
        return err;
    return load_read_bytes(bytes, path, warnings, out, budget);
}

int load_font_path(const std::string &path, const warning_sink &warnings, loaded_font &out, memory_budget *budget,
                   std::vector<std::uint8_t> *file_bytes)
{
    // Some systems open a directory for reading; none can read a font from it.
    std::error_code ec;
    if (std::filesystem::is_directory(path_from_utf8(path), ec))
        return EISDIR;
    errno = 0;
    const file_handle file(open_file(path, "rb"));
    if (!file)
        return errno ? errno : EIO;
    std::vector<std::uint8_t> bytes;
    if (const int err = read_bounded(file.get(), MAX_IMAGE_BYTES, bytes))
        return err;
    const int rc = load_read_bytes(bytes, path, warnings, out, budget);
    if (rc == 0 && file_bytes)
        *file_bytes = std::move(bytes);
    return rc;
}

}  // namespace gem
