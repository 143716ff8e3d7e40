#include "fon_format.h"

#include "winfnt_format.h"

#include "byte_io.h"

#include <algorithm>
#include <cctype>

namespace interchange {

namespace {

constexpr std::size_t MZ_HEADER = 64;
constexpr std::size_t MZ_NEW_HEADER_AT = 0x3C;  // where the NE header's offset is
constexpr std::size_t NE_HEADER = 64;
constexpr std::size_t NE_RESOURCE_TABLE_AT = 0x24;
constexpr std::uint16_t RT_FONTDIR = 0x8007, RT_FONT = 0x8008;  // integer types have the top bit
constexpr std::size_t TYPE_INFO = 8, NAME_INFO = 12;
constexpr unsigned MIN_ALIGN_SHIFT = 4;  // resources start on 16-byte boundaries at least
constexpr std::size_t TABLES_SIZE = 4096;  // more than the headers and tables before the resources take
// Resource flags: moveable, shareable (pure), preloaded; with a discard
// priority, as font files have them.
constexpr std::uint16_t FONTDIR_FLAGS = 0x0C50, FONT_FLAGS = 0x1C30;

// Numbers are little-endian.
std::uint32_t get(std::span<const std::uint8_t> b, std::size_t at, std::size_t size)
{
    return gem::get_uint(b, at, size, gem::byte_order::intel);
}

// A little-endian byte builder that can go back to fill in a number.
struct builder {
    std::vector<std::uint8_t> out;

    std::size_t at() const { return out.size(); }
    void u8(std::uint32_t v) { out.push_back(static_cast<std::uint8_t>(v)); }
    void u16(std::uint32_t v) { gem::append_uint(out, 2, v, gem::byte_order::intel); }
    void u32(std::uint32_t v) { gem::append_uint(out, 4, v, gem::byte_order::intel); }
    void bytes(std::span<const std::uint8_t> b) { out.insert(out.end(), b.begin(), b.end()); }
    void text(std::string_view s) { out.insert(out.end(), s.begin(), s.end()); }
    void align(std::size_t unit) { out.resize((out.size() + unit - 1) / unit * unit, 0); }
    void set16(std::size_t where, std::uint32_t v) { gem::put_uint(out, where, 2, v, gem::byte_order::intel); }
    void set32(std::size_t where, std::uint32_t v) { gem::put_uint(out, where, 4, v, gem::byte_order::intel); }
};

std::string too_short(const std::string &in, const char *what) { return in + ": " + what + " runs past the end"; }

}  // namespace

bool is_fon(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z';
}

std::vector<std::span<const std::uint8_t>> fon_fonts(std::span<const std::uint8_t> b, const std::string &in)
{
    if (b.size() < MZ_HEADER)
        throw font_error(in + ": truncated executable header (" + std::to_string(b.size()) + " of 64 bytes)");
    const std::uint64_t ne = get(b, MZ_NEW_HEADER_AT, 4);
    if (ne + NE_HEADER > b.size())
        throw font_error(in + ": no Windows font file: its NE header at byte " + std::to_string(ne) +
                         " is past the end");
    if (b[ne] == 'P' && b[ne + 1] == 'E')
        throw font_error(in + ": a 32-bit Windows executable; only 16-bit (NE) font files are read");
    if (b[ne] != 'N' || b[ne + 1] != 'E')
        throw font_error(in + ": no Windows font file: a DOS program without an NE header");

    // The resource table: an alignment shift, then per type a TYPEINFO and
    // its NAMEINFOs, ended by a type of 0. It only runs forward, so the end
    // of the file bounds it.
    std::uint64_t p = ne + get(b, ne + NE_RESOURCE_TABLE_AT, 2);
    if (p + 2 > b.size())
        throw font_error(too_short(in, "the resource table"));
    const std::uint32_t shift = get(b, p, 2);
    if (shift > 16)
        throw font_error(in + ": resource alignment shift " + std::to_string(shift) + " is above 16");
    p += 2;
    std::vector<std::span<const std::uint8_t>> fonts;
    for (;;) {
        if (p + 2 > b.size())
            throw font_error(too_short(in, "the resource table"));
        const std::uint32_t type = get(b, p, 2);
        if (type == 0)
            break;
        if (p + TYPE_INFO > b.size())
            throw font_error(too_short(in, "the resource table"));
        const std::uint64_t count = get(b, p + 2, 2);
        p += TYPE_INFO;
        if (p + count * NAME_INFO > b.size())
            throw font_error(too_short(in, "the resource table"));
        for (std::uint64_t i = 0; i < count; ++i, p += NAME_INFO) {
            if (type != RT_FONT)
                continue;
            const std::uint64_t offset = std::uint64_t{get(b, p, 2)} << shift;
            const std::uint64_t length = std::uint64_t{get(b, p + 2, 2)} << shift;
            if (offset + length > b.size())
                throw font_error(in + ": font " + std::to_string(fonts.size() + 1) + " (bytes " + std::to_string(offset) +
                                 " to " + std::to_string(offset + length) + ") runs past the end at " +
                                 std::to_string(b.size()));
            fonts.push_back(b.subspan(offset, length));
        }
    }
    if (fonts.empty())
        throw font_error(in + ": the file holds no fonts");
    return fonts;
}

bitmap_font read_fon(std::span<const std::uint8_t> bytes, const std::string &in, std::size_t index,
                     notes &out_notes)
{
    const auto fonts = fon_fonts(bytes, in);
    if (index >= fonts.size())
        throw font_error(in + ": there is no font " + std::to_string(index + 1) + "; the file holds " +
                         count_of(fonts.size(), "font", "fonts"));
    const auto name = [&](std::size_t i) { return in + ": font " + std::to_string(i + 1); };
    // Every font is listed; one that cannot be read is named with what is
    // wrong with it and does not keep the others from being read.
    if (fonts.size() > 1)
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            const std::string which = "font " + std::to_string(i + 1) + " of " + std::to_string(fonts.size());
            try {
                const fnt_summary s = summarize_fnt(fonts[i], name(i));
                out_notes.push_back(which + ": \"" + s.face + "\", " + std::to_string(s.points) + " points, " +
                                    std::to_string(s.pixel_height) + " pixels high, character set " +
                                    gdi_charset_name(s.charset) + (i == index ? " (read)" : ""));
            } catch (const font_error &e) {
                if (i == index)
                    throw;
                const std::string what = e.what();
                out_notes.push_back(which + " cannot be read: " + what.substr(std::min(what.size(), name(i).size() + 2)));
            }
        }
    return read_fnt(fonts[index], name(index), out_notes);
}

std::vector<std::uint8_t> write_fon(std::span<const std::vector<std::uint8_t>> fnts, const std::string &in)
{
    if (fnts.empty())
        throw font_error(in + ": no fonts for the .FON");
    std::vector<fnt_summary> fonts;
    std::size_t total = TABLES_SIZE;
    for (const auto &fnt : fnts) {
        fonts.push_back(summarize_fnt(fnt, in));
        total += 2 * fnt.size();  // the font and its directory entry, aligned
    }
    const fnt_summary &font = fonts.front();
    std::string module;
    for (char c : font.face)
        if (std::isalnum(static_cast<unsigned char>(c)) && module.size() < 8)
            module += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (module.empty())
        module = "FONT";
    // Font installers show the part after the colon; before it are the
    // aspect ratio and the resolution the fonts were made for.
    const std::uint32_t aspect = font.horiz_res ? 100 * font.vert_res / font.horiz_res : 100;
    std::string sizes;
    for (const fnt_summary &f : fonts)
        sizes += (sizes.empty() ? " " : ",") + std::to_string(f.points);
    const std::string description = "FONTRES " + std::to_string(aspect) + "," + std::to_string(font.horiz_res) + "," +
                                    std::to_string(font.vert_res) + " : " + font.face + sizes;

    // Resource offsets and lengths count units of 1 << shift bytes, at most
    // 65535 of them.
    unsigned shift = MIN_ALIGN_SHIFT;
    while ((total >> shift) > 0xFFFF)
        ++shift;
    const std::size_t unit = std::size_t{1} << shift;
    const auto units = [&](std::size_t n) { return static_cast<std::uint32_t>(n >> shift); };

    // DOS header and a stub that prints a line and ends with status 1.
    builder b;
    b.text("MZ");
    b.out.resize(MZ_HEADER, 0);
    const std::uint8_t stub[] = {0x0E, 0x1F, 0xBA, 0x0E, 0x00, 0xB4, 0x09, 0xCD, 0x21, 0xB8, 0x01, 0x4C, 0xCD, 0x21};
    b.bytes(stub);
    b.text("This is a Windows font file.\r\n$");
    const std::size_t dos_size = b.at();
    b.set16(2, dos_size % 512);
    b.set16(4, (dos_size + 511) / 512);
    b.set16(8, MZ_HEADER / 16);  // header paragraphs
    b.set16(0x0C, 0xFFFF);       // most memory
    b.set16(0x10, 0xB8);         // stack pointer
    b.set16(0x18, MZ_HEADER);    // relocation table (empty)
    b.align(16);
    const std::size_t ne = b.at();
    b.set32(MZ_NEW_HEADER_AT, static_cast<std::uint32_t>(ne));

    // NE header; the table offsets are filled in as the tables are laid out.
    b.text("NE");
    b.u8(5), b.u8(10);  // linker version
    b.out.resize(ne + NE_HEADER, 0);
    b.set16(ne + 0x0C, 0x8000);      // a library module
    b.set16(ne + 0x22, NE_HEADER);   // segment table (no segments)
    b.set16(ne + 0x24, NE_HEADER);   // resource table
    b.set16(ne + 0x32, shift);       // segment alignment
    b.out[ne + 0x36] = 2;            // for Windows
    b.set16(ne + 0x3E, 0x0300);      // Windows 3.0

    b.u16(shift);
    b.u16(RT_FONTDIR), b.u16(1), b.u32(0);
    const std::size_t fontdir_info = b.at();
    b.u16(0), b.u16(0), b.u16(FONTDIR_FLAGS), b.u16(0), b.u32(0);
    b.u16(RT_FONT), b.u16(static_cast<std::uint32_t>(fnts.size())), b.u32(0);
    const std::size_t font_info = b.at();
    for (std::size_t i = 0; i < fnts.size(); ++i)
        b.u16(0), b.u16(0), b.u16(FONT_FLAGS), b.u16(0x8001 + static_cast<std::uint32_t>(i)), b.u32(0);
    b.u16(0);
    b.set16(fontdir_info + 6, static_cast<std::uint32_t>(b.at() - ne - NE_HEADER));  // the name "FONTDIR"
    b.u8(7), b.text("FONTDIR"), b.u8(0);

    b.set16(ne + 0x26, static_cast<std::uint32_t>(b.at() - ne));  // resident names: the module name
    b.u8(static_cast<std::uint32_t>(module.size())), b.text(module), b.u16(0), b.u8(0);
    b.set16(ne + 0x28, static_cast<std::uint32_t>(b.at() - ne));  // module references: none
    b.set16(ne + 0x2A, static_cast<std::uint32_t>(b.at() - ne));  // imported names: none
    b.u8(0);
    b.set16(ne + 0x04, static_cast<std::uint32_t>(b.at() - ne));  // entry table: no entries
    b.set16(ne + 0x06, 2);
    b.u16(0);
    const std::size_t nonresident = b.at();  // non-resident names: the description
    b.set32(ne + 0x2C, static_cast<std::uint32_t>(nonresident));
    b.u8(static_cast<std::uint32_t>(std::min<std::size_t>(description.size(), 255)));
    b.text(std::string_view(description).substr(0, 255));
    b.u16(0), b.u8(0);
    b.set16(ne + 0x20, static_cast<std::uint32_t>(b.at() - nonresident));

    // The font directory: per font its number, header and names.
    b.align(unit);
    const std::size_t fontdir = b.at();
    b.u16(static_cast<std::uint32_t>(fnts.size()));
    for (std::size_t i = 0; i < fnts.size(); ++i) {
        b.u16(static_cast<std::uint32_t>(i + 1));
        b.bytes(std::span(fnts[i]).first(FNT_DIRECTORY_HEADER));
        b.u8(0), b.text(fonts[i].face), b.u8(0);
    }
    b.align(unit);
    b.set16(fontdir_info, units(fontdir));
    b.set16(fontdir_info + 2, units(b.at() - fontdir));
    for (std::size_t i = 0; i < fnts.size(); ++i) {
        const std::size_t at = b.at();
        b.bytes(fnts[i]);
        b.align(unit);
        b.set16(font_info + i * NAME_INFO, units(at));
        b.set16(font_info + i * NAME_INFO + 2, units(b.at() - at));
    }
    return b.out;
}

}  // namespace interchange
