/*
 * Builds GEM font images in memory from a header, an offset table, optional horizontal entries and
 * form bytes. A caller starts from a builder, alters its public fields or pixels and calls
 * bytes(), which does not check the parts against each other, so inconsistent fonts can be made
 * too. A compressed form is encoded separately and stored in place of the plain one, with the flag
 * left to the caller. Two images are joined by writing a link into the first one's finished bytes.
 */
#include "font_builder.h"

#include "file_system.h"

#include <fstream>
#include <stdexcept>

using gem::hf;

font_builder font_builder::monospaced(std::uint16_t first, std::uint16_t last, std::uint16_t cell_w,
                                      std::uint16_t height, gem::byte_order order)
{
    font_builder b;
    b.order = order;
    b.h[hf::point] = 10;
    b.h[hf::first_ade] = first;
    b.h[hf::last_ade] = last;
    // Very small heights are kept whole so that nothing drops to zero or wraps: 16 gives top 14
    // and ascent 13, 2 gives 2 for both.
    b.h[hf::top] = height > 2 ? height - 2 : height;
    b.h[hf::ascent] = height > 3 ? height - 3 : height;
    b.h[hf::half] = height / 2;
    b.h[hf::descent] = 2;
    b.h[hf::bottom] = 2;
    b.h[hf::max_char_width] = cell_w;
    b.h[hf::max_cell_width] = cell_w;
    b.h[hf::flags] = gem::FLAG_MONOSPACED | (order == gem::byte_order::motorola ? gem::FLAG_MOTOROLA : 0);
    const std::uint32_t n = last - first + 1u;
    // Runs to n inclusive, because the extra entry is where the last character ends. Entries have
    // 16 bits, so n * cell_w must stay within 65535.
    for (std::uint32_t i = 0; i <= n; ++i)
        b.offsets.push_back(static_cast<std::uint16_t>(i * cell_w));
    // Rows are padded to whole 16-bit words: 3 characters of 4 pixels are 12 columns and take 2
    // bytes.
    const std::uint32_t width_bytes = (n * cell_w + 15) / 16 * 2;
    b.h[hf::form_width] = width_bytes;
    b.h[hf::form_height] = height;
    b.form.assign(std::size_t{width_bytes} * height, 0);
    return b;
}

void font_builder::set_name(const std::string &name)
{
    h.name.fill(0);
    for (std::size_t i = 0; i < name.size() && i < h.name.size(); ++i)
        h.name[i] = static_cast<std::uint8_t>(name[i]);
}

void font_builder::set_pixel(std::uint16_t code, std::uint32_t x, std::uint32_t y)
{
    // A code below first_ade wraps to a huge index, so at() throws. x is not held to the
    // character's width; a larger one lands in the next cell.
    const std::uint32_t col = offsets.at(code - h[hf::first_ade]) + x;
    form.at(y * h[hf::form_width] + col / 8) |= static_cast<std::uint8_t>(0x80 >> (col % 8));
}

std::vector<std::uint8_t> font_builder::bytes()
{
    std::size_t at = gem::HEADER_SIZE;
    if (auto_layout) {
        // Positions count from the start of the header, and must be set before the header is
        // written below. With 256 characters, no horizontal table and no gap, the offsets start at
        // 88 and the form at 88 + 514 = 602.
        h[hf::hor_table] = hor.empty() ? 0 : static_cast<std::uint32_t>(at);
        at += gem::HOR_ENTRY_SIZE * hor.size();
        h[hf::off_table] = static_cast<std::uint32_t>(at);
        at += 2 * offsets.size() + gap;
        h[hf::dat_table] = static_cast<std::uint32_t>(at);
    }
    std::vector<std::uint8_t> out(gem::HEADER_SIZE);
    gem::write_header(h, order, out);
    auto put_table = [&](const std::vector<std::uint16_t> &table) {
        for (std::uint16_t v : table)
            gem::append_uint(out, 2, v, order);
    };
    // Horizontal entries are byte pairs, the same in either order.
    auto put_hor = [&](std::size_t where) {
        if (out.size() < where + gem::HOR_ENTRY_SIZE * hor.size())
            out.resize(where + gem::HOR_ENTRY_SIZE * hor.size(), 0);
        for (std::size_t i = 0; i < hor.size(); ++i) {
            out[where + 2 * i] = static_cast<std::uint8_t>(hor[i].glyph_left);
            out[where + 2 * i + 1] = static_cast<std::uint8_t>(hor[i].next_left);
        }
    };
    if (auto_layout) {
        put_hor(out.size());
        put_table(offsets);
        out.resize(out.size() + gap, 0);
    } else {
        // Tables placed where the header says; the form follows at dat_table.
        auto place = [&](std::uint32_t where, const std::vector<std::uint16_t> &table) {
            // Grows the image only when needed, so a table may overwrite bytes already there, such
            // as the header's last field.
            if (out.size() < where + 2 * table.size())
                out.resize(where + 2 * table.size(), 0);
            for (std::size_t i = 0; i < table.size(); ++i)
                gem::put_uint(out, where + 2 * i, 2, table[i], order);
        };
        if (!hor.empty())
            put_hor(h[hf::hor_table]);
        place(h[hf::off_table], offsets);
        // The form has to start exactly at dat_table: a shorter image is padded with zeros, and
        // whatever reaches past that point is cut off, be it table or header.
        if (out.size() < h[hf::dat_table])
            out.resize(h[hf::dat_table], 0);
        out.resize(h[hf::dat_table]);
    }
    out.insert(out.end(), form.begin(), form.end());
    return out;
}

namespace {

// Packs bits into 16-bit words from the top bit down and stores each word low byte first: 1010
// 1110 1001 becomes 0xAE90, stored as 90 AE.
struct bit_writer {
    std::vector<std::uint8_t> out;
    std::uint16_t word = 0;
    int used = 0;
    void bit(int b)
    {
        word = static_cast<std::uint16_t>(word << 1 | (b & 1));
        if (++used == 16)
            flush();
    }
    void bits(std::uint32_t v, int n)
    {
        for (int i = n - 1; i >= 0; --i)
            bit((v >> i) & 1);
    }
    void flush()
    {
        if (used == 0)
            return;
        word = static_cast<std::uint16_t>(word << (16 - used));
        out.push_back(static_cast<std::uint8_t>(word & 0xFF));
        out.push_back(static_cast<std::uint8_t>(word >> 8));
        word = 0;
        used = 0;
    }
    // Zero-run code for value v.
    void zero_run(std::uint32_t v)
    {
        if (v < 8) {
            bit(1);
            bits(v, 3);
            return;
        }
        // m is the number of significant bits. The m - 3 zeros tell the decoder how many follow: 8
        // is coded as 0 1000.
        int m = 0;
        while ((v >> m) != 0)
            ++m;
        for (int i = 0; i < m - 3; ++i)
            bit(0);
        bits(v, m);  // its leading 1 ends the zero count
    }
};

}  // namespace

std::vector<std::uint8_t> compress_form(const std::vector<std::uint8_t> &form, std::uint32_t form_width,
                                        std::uint32_t form_height)
{
    std::vector<std::uint8_t> x = form;
    // Goes from the bottom up so that the row above is still unchanged when it is used; height 0
    // or 1 does nothing.
    for (std::uint32_t r = form_height; r-- > 1;)
        for (std::uint32_t i = 0; i < form_width; ++i)
            x[r * form_width + i] ^= x[(r - 1) * form_width + i];
    const std::int64_t total = std::int64_t{form_width} * form_height * 8;
    auto pix = [&](std::int64_t p) { return (x[p / 8] >> (7 - p % 8)) & 1; };
    bit_writer w;
    std::int64_t p = 0;
    bool first = true;
    while (p < total) {
        std::int64_t zeros = 0;
        while (p + zeros < total && !pix(p + zeros))
            ++zeros;
        // The first zero run codes v = run length, later ones v = length - 1.
        const std::int64_t v = first ? zeros : zeros - 1;
        first = false;
        if (p + zeros >= total) {
            // Trailing zeros: a move past the end stops the decoder; when that
            // move does not fit 16 bits the end of the stream stops it.
            const std::int64_t stop = (v < 0 ? 0 : v) + 1;
            if (stop <= 0xFFFF)
                w.zero_run(static_cast<std::uint32_t>(stop));
            break;
        }
        // The decoder keeps just 16 bits of a run, so a longer one before ink has no code.
        if (v < 0 || v > 0xFFFF)
            throw std::logic_error("compress_form: zero run cannot be coded");
        w.zero_run(static_cast<std::uint32_t>(v));
        p += zeros;
        std::int64_t ones = 0;
        while (p + ones < total && pix(p + ones))
            ++ones;
        // A run of n ones is n - 1 one bits and a closing 0: four pixels give 1110, a single one
        // gives 0.
        for (std::int64_t i = 1; i < ones; ++i)
            w.bit(1);
        w.bit(0);
        p += ones;
    }
    w.flush();
    return w.out;
}

font_builder gdos_font(std::int32_t id, std::int32_t point, const std::string &name, std::uint16_t height,
                       gem::byte_order order)
{
    auto b = font_builder::monospaced(32, 127, 8, height, order);
    b.h[hf::font_id] = static_cast<std::uint32_t>(id);
    b.h[hf::point] = static_cast<std::uint32_t>(point);
    b.set_name(name);
    // The pattern repeats with the code, and height must not be 0 because it divides here.
    for (std::uint16_t c = 32; c <= 127; ++c)
        b.set_pixel(c, c % 8, c % height);
    return b;
}

std::vector<std::uint8_t> chained(font_builder first, font_builder second, section_link how)
{
    std::vector<std::uint8_t> file = first.bytes();
    const auto at = static_cast<std::uint32_t>(file.size());
    // The extended header's link lies at byte 88, where auto_layout puts the first table, so that
    // kind of link needs a first font with its tables placed further on.
    gem::put_uint(file, how == section_link::next_font ? gem::desc(hf::next_font).offset : gem::NEXT_SECTION_LINK, 4,
                  at, first.order);
    const std::vector<std::uint8_t> more = second.bytes();
    file.insert(file.end(), more.begin(), more.end());
    return file;
}

void write_file(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream f(gem::path_from_utf8(path), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One check covers a failed open as well as a failed write, since writing to an unopened
    // stream also sets its error state.
    if (!f)
        throw std::runtime_error("cannot write " + path);
}
