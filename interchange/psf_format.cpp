/*
 * Turns PSF bytes into the bitmap-font model and back. Reading normalises the two header layouts
 * into one set of sizes, checks them against the file length, then walks the Unicode table twice:
 * once to count, so that memory can be charged to the budget, and once to collect the characters.
 * Each glyph is then built from its bytes, with a copy for every further character. Writing goes
 * the other way: it settles the glyph count, charges the bitmaps, chooses the version, draws each
 * code's first glyph into a zeroed cell and gathers the characters of all glyphs on that code into
 * one table entry.
 */
#include "psf_format.h"

#include "charset.h"
#include "byte_io.h"
#include "gem_loader.h"
#include "utf8.h"

#include <algorithm>
#include <array>

namespace interchange {

namespace {

constexpr std::array<std::uint8_t, 2> PSF1_MAGIC{0x36, 0x04};
constexpr std::array<std::uint8_t, 4> PSF2_MAGIC{0x72, 0xB5, 0x4A, 0x86};
constexpr std::uint8_t PSF1_MODE512 = 0x01;
constexpr std::uint8_t PSF1_MODEHASTAB = 0x02;
constexpr std::uint8_t PSF1_MODESEQ = 0x04;
constexpr std::uint32_t PSF2_HAS_UNICODE_TABLE = 0x01;
constexpr std::uint16_t PSF1_SEPARATOR = 0xFFFF, PSF1_STARTSEQ = 0xFFFE;
// Neither byte can occur in UTF-8, so the table walk can test for them before it decodes a
// character.
constexpr std::uint8_t PSF2_SEPARATOR = 0xFF, PSF2_STARTSEQ = 0xFE;
// A cell larger than this cannot be a console font.
constexpr std::uint64_t MAX_CELL = 65535;
// The 4 magic bytes and seven 32-bit fields: 4 + 7 * 4 = 32.
constexpr std::size_t PSF2_HEADER_SIZE = 32;
constexpr std::uint64_t MAX_GLYPHS = 65536;

// Calls found(i, c) for each single character c that a Unicode table gives
// glyph i (character sequences are skipped: the model has one character per
// glyph).
template <class Found>
void for_each_char(std::span<const std::uint8_t> table, std::uint64_t count, bool psf1, Found found)
{
    // The position runs on from one glyph's entry to the next, since entries have no index of
    // their own and belong to glyphs by order alone. A table that ends early leaves the remaining
    // glyphs without characters, and entries past the glyph count are not visited, so callers may
    // index arrays of that size with i.
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < count && at < table.size(); ++i) {
        // Once a sequence starts, the rest of the entry is skipped up to its separator; single
        // characters are taken only from before the first sequence.
        bool in_sequence = false;
        while (at < table.size()) {
            std::optional<char32_t> c;
            if (psf1) {
                // A lone last byte is no 16-bit unit and ends the whole walk.
                if (table.size() - at < 2)
                    return;
                const std::uint16_t v = gem::le16(table, at);
                at += 2;
                if (v == PSF1_SEPARATOR)
                    break;
                if (v == PSF1_STARTSEQ) {
                    in_sequence = true;
                    continue;
                }
                // Surrogate values are passed over, as they are no characters by themselves.
                if (gem::is_scalar_value(v))
                    c = v;
            } else {
                if (table[at] == PSF2_SEPARATOR) {
                    ++at;
                    break;
                }
                if (table[at] == PSF2_STARTSEQ) {
                    ++at;
                    in_sequence = true;
                    continue;
                }
                c = gem::decode_utf8(table, at);
                if (!c)
                    ++at;  // a byte of a malformed sequence
            }
            if (c && !in_sequence)
                found(static_cast<std::size_t>(i), *c);
        }
    }
}

template <std::size_t N>
bool starts_with(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N> &magic)
{
    // The length is compared first, so that input shorter than the magic is never read past its
    // end.
    return bytes.size() >= N && std::equal(magic.begin(), magic.end(), bytes.begin());
}

}  // namespace

bool is_psf(std::span<const std::uint8_t> bytes)
{
    // Only the magic is looked at; a file accepted here can still be refused by read_psf for its
    // header or length.
    return starts_with(bytes, PSF1_MAGIC) || starts_with(bytes, PSF2_MAGIC);
}

bitmap_font read_psf(std::span<const std::uint8_t> bytes, const std::string &in, gem::memory_budget *budget)
{
    std::uint64_t count = 0, glyph_bytes = 0, width = 0, height = 0, data_at = 0;
    bool has_table = false, psf1 = false;
    if (starts_with(bytes, PSF2_MAGIC)) {
        if (bytes.size() < PSF2_HEADER_SIZE)
            throw font_error(in + ": truncated PSF 2 header (" + std::to_string(bytes.size()) + " of 32 bytes)");
        // The glyphs start where the header says it ends, so a header longer than 32 bytes is
        // stepped over.
        data_at = gem::le32(bytes, 8);
        count = gem::le32(bytes, 16);
        glyph_bytes = gem::le32(bytes, 20);
        height = gem::le32(bytes, 24);
        width = gem::le32(bytes, 28);
        has_table = (gem::le32(bytes, 12) & PSF2_HAS_UNICODE_TABLE) != 0;
        if (data_at < PSF2_HEADER_SIZE)
            throw font_error(in + ": PSF 2 header size " + std::to_string(data_at) + " is below 32");
        if (width > MAX_CELL || height > MAX_CELL)
            throw font_error(in + ": PSF 2 glyphs of " + std::to_string(width) + "x" + std::to_string(height) +
                             " pixels; at most " + std::to_string(MAX_CELL) + " each way");
        // Rows are padded to whole bytes: a 12x24 cell takes 24 * ((12 + 7) / 8) = 48 bytes. The
        // copy into each glyph further down relies on this equality, because it moves glyph_bytes
        // bytes into a bitmap sized from width and height.
        if (width == 0 || height == 0 || glyph_bytes != height * ((width + 7) / 8))
            throw font_error(in + ": PSF 2 glyphs of " + std::to_string(width) + "x" + std::to_string(height) +
                             " pixels cannot take " + std::to_string(glyph_bytes) + " bytes each");
    } else if (starts_with(bytes, PSF1_MAGIC)) {
        if (bytes.size() < 4)
            throw font_error(in + ": truncated PSF 1 header (" + std::to_string(bytes.size()) + " of 4 bytes)");
        data_at = 4;
        count = (bytes[2] & PSF1_MODE512) ? 512 : 256;
        // Either flag means that a table follows the glyphs.
        has_table = (bytes[2] & (PSF1_MODEHASTAB | PSF1_MODESEQ)) != 0;
        psf1 = true;
        // At a fixed width of 8 pixels a row is one byte, so the byte count of a glyph equals its
        // height.
        glyph_bytes = height = bytes[3];
        width = 8;
        if (height == 0)
            throw font_error(in + ": PSF 1 glyphs of 0 rows");
    } else {
        throw font_error(in + ": not a PSF font");
    }
    // Glyph i is code i, and no font this system knows has codes beyond 65535.
    if (count > MAX_GLYPHS)
        throw font_error(in + ": " + std::to_string(count) + " glyphs; a PSF font holds at most " +
                         std::to_string(MAX_GLYPHS) + " here");
    // The product cannot overflow 64 bits: at most 65536 glyphs of at most 65535 * 8192 bytes stay
    // below 2^45.
    if (count * glyph_bytes > gem::MAX_IMAGE_BYTES)
        throw font_error(in + ": " + std::to_string(count) + " glyphs of " + std::to_string(glyph_bytes) +
                         " bytes are more than the limit of " + std::to_string(gem::MAX_IMAGE_BYTES) + " bytes");
    // Everything after this may slice and copy without further bounds checks: the glyph data is
    // known to lie inside the file, and the table is whatever follows it.
    if (data_at + count * glyph_bytes > bytes.size())
        throw font_error(in + ": truncated: " + std::to_string(count) + " glyphs of " + std::to_string(glyph_bytes) +
                         " bytes need " + std::to_string(data_at + count * glyph_bytes) + " bytes, the file has " +
                         std::to_string(bytes.size()));

    // The Unicode table is counted before anything is made of it: a glyph
    // of several characters becomes one glyph per character, all on its
    // code, and a small file can list millions of characters.
    gem::memory_budget own;
    if (!budget)
        budget = &own;
    const auto table = bytes.subspan(static_cast<std::size_t>(data_at + count * glyph_bytes));
    // Without a table this stays empty, and so does the list of characters made from it; each
    // glyph then comes out once, with no character.
    std::vector<std::uint64_t> per_glyph(has_table ? static_cast<std::size_t>(count) : 0, 0);
    std::uint64_t entries = 0, copies = 0;
    if (has_table)
        for_each_char(table, count, psf1, [&](std::size_t i, char32_t) {
            // Counts the characters after a glyph's first, each of which needs a glyph of its own.
            // An entry of three characters adds 0, 1 and 1, so it makes one glyph and two copies.
            // An empty entry adds nothing but still leaves its glyph.
            copies += per_glyph[i]++ > 0;
            ++entries;
        });
    if (!budget->take(entries * sizeof(char32_t) + per_glyph.size() * sizeof(std::vector<char32_t>)))
        throw font_error(in + ": the Unicode table's " + std::to_string(entries) + " characters would take more than " +
                         std::to_string(budget->limit()) + " bytes");
    if (!budget->take((count + copies) * glyph_memory(static_cast<std::uint32_t>(width),
                                                      static_cast<std::uint32_t>(height))))
        throw font_error(in + ": the Unicode table makes " + std::to_string(count + copies) + " glyphs of " +
                         std::to_string(glyph_bytes) + " bytes, more than the limit of " +
                         std::to_string(budget->limit()) + " bytes");
    std::vector<std::vector<char32_t>> chars(per_glyph.size());
    // Reserving the counted sizes lets the second walk append without regrowing the lists, which
    // keeps them in line with what was charged. Both walks must therefore see the same table and
    // count.
    for (std::size_t i = 0; i < chars.size(); ++i)
        chars[i].reserve(static_cast<std::size_t>(per_glyph[i]));
    if (has_table)
        for_each_char(table, count, psf1, [&](std::size_t i, char32_t c) { chars[i].push_back(c); });

    bitmap_font font;
    // A 16-row cell gets a descent of 2 and an ascent of 14; a 7-row cell stands wholly on the
    // baseline.
    font.descent = height >= 8 ? static_cast<std::int32_t>(height / 8) : 0;
    font.ascent = static_cast<std::int32_t>(height) - font.descent;
    font.monospaced = true;
    font.glyphs.reserve(static_cast<std::size_t>(count + copies));
    for (std::uint64_t i = 0; i < count; ++i) {
        glyph g;
        g.code = static_cast<std::int32_t>(i);
        g.advance = static_cast<std::int32_t>(width);
        g.y_off = -font.descent;
        g.clear(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
        const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(data_at + i * glyph_bytes);
        std::copy(from, from + static_cast<std::ptrdiff_t>(glyph_bytes), g.bits.begin());
        // The glyph is moved into the font below, so the copies are made from its place there and
        // not from g.
        const std::size_t first = font.glyphs.size();
        const std::size_t n = i < chars.size() ? chars[i].size() : 0;
        if (n)
            g.unicode = chars[i][0];
        font.glyphs.push_back(std::move(g));
        for (std::size_t k = 1; k < n; ++k) {
            glyph copy = font.glyphs[first];
            copy.unicode = chars[i][k];
            font.glyphs.push_back(std::move(copy));
        }
    }
    return font;
}

std::vector<std::uint8_t> write_psf(const bitmap_font &font, const std::string &in, notes &out_notes,
                                    gem::memory_budget *budget)
{
    // Holds a width only when the characters share one; it becomes the cell width of the whole
    // file.
    const std::optional<std::int32_t> width = common_advance(font);
    const std::int32_t height = font.cell_height();
    if (!width)
        throw font_error(in + ": PSF fonts are monospaced; this font's characters differ in width");
    if (height <= 0)
        throw font_error(in + ": PSF fonts need a cell of at least one row");

    // Codes from 256 to 511 fill a 512-glyph font, unless codes beyond show
    // that the font is not indexed that way.
    bool high = false, beyond = false;
    for (const glyph &g : font.glyphs) {
        if (is_absent(g))
            continue;
        high = high || g.code > 255;
        beyond = beyond || g.code > 511;
    }
    // With codes up to 300 the file has 512 glyphs. Add a code of 600 and it falls back to 256, so
    // that 300 is left out along with 600.
    const std::uint32_t count = high && !beyond ? 512 : 256;
    std::size_t outside = 0;
    // Negative codes are tested before the cast, which would turn them into large positive
    // numbers.
    for (const glyph &g : font.glyphs)
        outside += !is_absent(g) && (g.code < 0 || static_cast<std::uint32_t>(g.code) >= count);
    if (outside)
        out_notes.push_back(count_of(outside, "character", "characters") + " with codes outside 0 to " +
                            std::to_string(count - 1) + " left out");
    const std::uint32_t w = static_cast<std::uint32_t>(*width), h = static_cast<std::uint32_t>(height);
    const std::size_t row_bytes = (w + 7) / 8;
    const std::size_t glyph_bytes = row_bytes * h;
    gem::memory_budget own;
    if (!budget)
        budget = &own;
    // Charged before the output is sized, so an oversized font fails here and not in the
    // allocation.
    if (!budget->take(std::uint64_t{count} * glyph_bytes))
        throw font_error(in + ": the PSF glyphs would take more than " + std::to_string(budget->limit()) + " bytes");

    std::vector<std::uint8_t> out;
    // A font that knows its characters gets a Unicode table, in PSF 2 (whose
    // table holds every character, not only those of 16 bits).
    const bool table = has_characters(font);
    // PSF 1 has no width field and stores the height in one byte, hence the limits of 8 and 255.
    const bool psf1 = w == 8 && h <= 255 && !table;
    if (psf1) {
        out = {PSF1_MAGIC[0], PSF1_MAGIC[1], static_cast<std::uint8_t>(count == 512 ? PSF1_MODE512 : 0),
               static_cast<std::uint8_t>(h)};
    } else {
        out.assign(PSF2_MAGIC.begin(), PSF2_MAGIC.end());
        // Version, header size, flags, glyph count and size, height, width.
        for (std::uint32_t v : {0u, static_cast<std::uint32_t>(PSF2_HEADER_SIZE),
                                table ? PSF2_HAS_UNICODE_TABLE : 0u, count, static_cast<std::uint32_t>(glyph_bytes), h,
                                w})
            gem::append_uint(out, 4, v, gem::byte_order::intel);
    }
    const std::size_t data_at = out.size();
    // The zero fill makes codes without a glyph blank, and it is needed by the drawing below,
    // which only sets bits.
    out.resize(data_at + count * glyph_bytes, 0);
    std::vector<bool> done(count, false);
    std::vector<std::vector<char32_t>> chars(count);
    std::size_t doubled = 0;
    clip_tally clipped;
    for (const glyph &g : font.glyphs) {
        if (g.code < 0 || static_cast<std::uint32_t>(g.code) >= count)
            continue;
        // Characters are gathered before the check for a repeated code, so that later glyphs of a
        // code still add theirs to its entry although their bitmaps are not drawn. Their order is
        // kept: the first is the one read_psf gives to the first glyph of that code.
        if (g.unicode && !is_absent(g))
            chars[static_cast<std::size_t>(g.code)].push_back(*g.unicode);
        if (done[static_cast<std::size_t>(g.code)]) {
            // Another glyph of one code is another character of that glyph
            // (as the reader makes them); a different bitmap is lost.
            if (!g.unicode)
                ++doubled;
            continue;
        }
        done[static_cast<std::size_t>(g.code)] = true;
        std::uint8_t *cell = out.data() + data_at + static_cast<std::size_t>(g.code) * glyph_bytes;
        clipped.add(g, draw_in_cell(g, font.ascent, w, h, [&](std::uint32_t x, std::uint32_t row) {
            // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in the row's
            // second byte.
            cell[row * row_bytes + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
        }));
    }
    if (doubled)
        out_notes.push_back(count_of(doubled, "character", "characters") + " with a code used before left out");
    clipped.note(out_notes);
    if (table) {
        for (const auto &position : chars) {
            for (char32_t c : position)
                gem::append_utf8(out, c);
            // Written for empty entries too, because a reader finds a glyph's entry by counting
            // separators; leaving one out would shift the characters of all later glyphs.
            out.push_back(PSF2_SEPARATOR);
        }
    }
    return out;
}

}  // namespace interchange
