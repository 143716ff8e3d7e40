/*
 * Recognises font and keyboard files by size or magic word, checks the font header block inside a
 * template, and describes how each output file is put together. A conversion is a Plan, a list of
 * pieces that each name a source, an offset and a length; the plan functions only compute these,
 * and Assemble does the copying. The plans themselves check no lengths, so a source that is too
 * short shows up only when Assemble runs.
 */
#include "Layouts.h"

#include "ByteFiles.h"
#include "byte_io.h"
#include "gem_loader.h"

#include <algorithm>
#include <cstdio>

namespace tessor {

const XkrKind *XkrKindOfSize(std::int32_t size)
{
    for (const auto &kind : xkrKinds)
        if (kind.fileSize == size)
            return &kind;
    return nullptr;
}

const XkrKind *XkrKindOfGdosSize(std::int32_t size)
{
    for (const auto &kind : xkrKinds)
        if (kind.gdosSize() == size)
            return &kind;
    return nullptr;
}

namespace {

// The template block of `kind` loaded as a GEM font with a blank form; false
// when it is none.
bool LoadTemplateBlock(std::span<const std::uint8_t> templ, const XkrKind &kind, gem::loaded_font &loaded)
{
    // The template must reach to the end of the block, because subspan does not check its range.
    const auto block = templ.subspan(kind.templateBlock, templateBlockSize);
    std::vector<std::uint8_t> font(block.begin(), block.end());
    // The block ends where the glyph bitmap would begin, so zero bytes of the bitmap's length are
    // added to give the loader a whole font.
    font.resize(font.size() + kind.bitmapLength);
    return gem::load_font(font, {}, gem::warning_sink{}, loaded) == 0;
}

}  // namespace

// Expects a template that TemplateBlockProblem has accepted: neither its length nor the result of
// the load is tested here.
std::int32_t TemplateBlockTop(std::span<const std::uint8_t> templ, const XkrKind &kind)
{
    gem::loaded_font loaded;
    LoadTemplateBlock(templ, kind, loaded);
    return static_cast<std::int32_t>(loaded.header[gem::hf::top]);
}

// Returns an empty string for a usable block, otherwise the first problem found. The length test
// comes first because the later steps cut the block out of the template, and the load must succeed
// before its byte order can be used to read the numbers.
std::string TemplateBlockProblem(std::span<const std::uint8_t> templ, const XkrKind &kind)
{
    if (templ.size() < kind.templateBlock + templateBlockSize)
        return "the file ends before it";
    const auto block = templ.subspan(kind.templateBlock, templateBlockSize);
    gem::loaded_font loaded;
    if (!LoadTemplateBlock(templ, kind, loaded))
        return "not a GEM font header: it fails the format's checks";

    const gem::header h = gem::read_header(block, loaded.order);
    const auto w = static_cast<std::uint32_t>(kind.cellWidth);
    // The form width is in bytes: 256 characters of w pixels at 8 pixels a byte make 32 * w, so
    // 256 bytes for a cell 8 pixels wide.
    const struct {
        gem::hf field;
        std::uint32_t value;
    } expected[] = {
        {gem::hf::first_ade, 0},
        {gem::hf::last_ade, 255},
        {gem::hf::max_cell_width, w},
        {gem::hf::hor_table, 0},
        {gem::hf::off_table, static_cast<std::uint32_t>(gem::FONT256_OFFSET_TABLE)},
        {gem::hf::dat_table, static_cast<std::uint32_t>(gem::FONT256_FORM)},
        {gem::hf::form_width, 32 * w},
        {gem::hf::form_height, static_cast<std::uint32_t>(kind.cellHeight)},
    };
    for (const auto &e : expected)
        if (h[e.field] != e.value)
            return std::string(gem::desc(e.field).label) + " is " + std::to_string(h[e.field]) + ", not " +
                   std::to_string(e.value);
    const std::uint32_t flags = h[gem::hf::flags];
    if (flags & (gem::FLAG_HOR_TABLE | gem::FLAG_COMPRESSED))
        return "its flags mark a horizontal offset table or a compressed form";
    if (((flags & gem::FLAG_MOTOROLA) != 0) != (loaded.order == gem::byte_order::motorola))
        return "its Motorola flag does not match the byte order of its numbers";
    // There are 257 entries, the last one marking the end of character 255. With cells 8 pixels
    // wide they run 0, 8, 16 up to 2048.
    for (std::uint32_t i = 0; i <= 256; ++i)
        if (const std::uint32_t offset = gem::get_uint(block, gem::FONT256_OFFSET_TABLE + 2 * i, 2, loaded.order);
            offset != i * w)
            return "offset table entry " + std::to_string(i) + " is " + std::to_string(offset) + ", not " +
                   std::to_string(i * w);
    return {};
}

bool IsGdos256Size(std::int32_t size)
{
    return std::ranges::find(gdos256Sizes, size) != gdos256Sizes.end();
}

bool IsGdosSize(std::int32_t size)
{
    return IsGdos256Size(size) || std::ranges::find(gdos128Sizes, size) != gdos128Sizes.end();
}

// Looks at the last two bytes of the first `size` bytes, not of the whole span, so a longer span
// is accepted. A size below 2, negative ones included, gives false before any index is formed.
bool HasCrLfTrailer(std::span<const std::uint8_t> bytes, std::int32_t size)
{
    if (size < 2 || bytes.size() < static_cast<std::size_t>(size))
        return false;
    return bytes[size - 2] == 0x0D && bytes[size - 1] == 0x0A;
}

bool IsXkrKbdSize(std::int32_t size)
{
    return size == xkrKbdSize || size == xkrKbdBareSize || size == xkrKbdRussianSize;
}

// The result points into mintForms, not into the table's bytes, so it stays valid after they are
// gone. KeyTable's comparison relies on this, as it compares forms by address.
const MintForm *MintFormOf(std::span<const std::uint8_t> table)
{
    if (table.size() < 2)
        return nullptr;
    const std::uint16_t magic = gem::be16(table, 0);
    for (const auto &form : mintForms)
        if (form.magic == magic)
            return &form;
    return nullptr;
}

std::string MintMagicWords(std::string_view prefix)
{
    std::string text;
    for (std::size_t i = 0; i < mintForms.size(); ++i) {
        char word[8];
        std::snprintf(word, sizeof word, "%04x", mintForms[i].magic);
        // The last word is joined with " or " and those between with commas, so three forms read
        // as "2771, 2772 or 2773", each with the prefix in front.
        text += (i == 0 ? "" : i + 1 == mintForms.size() ? " or " : ", ") + std::string(prefix) + word;
    }
    return text;
}

std::vector<std::uint8_t> Assemble(const Plan &plan, const Sources &sources)
{
    std::size_t total = 0;
    for (const Piece &p : plan)
        total += p.length;
    std::vector<std::uint8_t> out;
    out.reserve(total);
    for (const Piece &p : plan) {
        // The fixed bytes come from constantBytes; for the others the enum value is the index into
        // `sources`, so the two orders must agree.
        const auto source = p.source == Src::Constant ? std::span<const std::uint8_t>(constantBytes)
                                                      : sources[static_cast<std::size_t>(p.source)];
        // This has to come before subspan, which does not check its range. A piece that overruns
        // its source throws, so no partly built file is returned.
        if (std::size_t{p.from} + p.length > source.size())
            throw IoError(ioReadBeyondEnd);
        const auto bytes = source.subspan(p.from, p.length);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

Plan ViewFontPlan(const XkrKind &kind)
{
    // The input's bitmap is taken by length from its start, so whatever follows it, such as a CR
    // LF trailer, is left behind.
    return {{Src::Template, kind.templateBlock, templateBlockSize}, {Src::Input, 0, kind.bitmapLength}};
}

Plan GdosFontPlan(const XkrKind &kind)
{
    constexpr auto nameAt = static_cast<std::uint32_t>(gem::NAME_OFFSET);
    constexpr auto nameEnd = static_cast<std::uint32_t>(gem::NAME_OFFSET + gem::NAME_SIZE);
    // The title replaces the name field in the middle of the block, so the offsets after it stay
    // put. The Title source must hold at least NAME_SIZE bytes, padding included, or Assemble
    // throws.
    return {
        {Src::Template, kind.templateBlock, nameAt},
        {Src::Title, 0, static_cast<std::uint32_t>(gem::NAME_SIZE)},
        {Src::Template, kind.templateBlock + nameEnd, templateBlockSize - nameEnd},
        {Src::Input, 0, kind.bitmapLength},
    };
}

Plan XkrFontPlan(const XkrKind &kind)
{
    // The reverse of the font plans above: the header block is skipped and only the bitmap is
    // kept, with the trailer added.
    return {{Src::Input, static_cast<std::uint32_t>(gem::FONT256_FORM), kind.bitmapLength},
            {Src::Constant, crLfAt, crLfSize}};
}

Plan MintTablePlan(Layout layout)
{
    Plan plan{{Src::Constant, mintHeaderAt, mintHeaderSize}};
    // XkrKbdPlan walks the same array in its full order, so a change to keyTableMap must keep both
    // the interleaving and the order within each layout.
    for (const auto &place : keyTableMap)  // in MiNT order: unshifted, shifted, Caps Lock
        if (place.layout == layout)
            plan.push_back({Src::Input, place.xkrOffset, keyTableSize});
    plan.push_back({Src::Constant, zerosAt, zerosSize});
    return plan;
}

Plan MintTableFromRussianOnlyPlan()
{
    // The three maps already lie together in the input in table order, so a single piece of 3 *
    // 128 = 384 bytes takes them all.
    return {{Src::Constant, mintHeaderAt, mintHeaderSize},
            {Src::Input, 0, 3 * keyTableSize},
            {Src::Constant, zerosAt, zerosSize}};
}

Plan XkrKbdPlan(const MintForm &english, const MintForm &russian)
{
    Plan plan;
    for (const auto &place : keyTableMap) {  // in XKR order: the layouts interleaved
        const bool isEnglish = place.layout == Layout::English;
        const MintForm &form = isEnglish ? english : russian;
        // mintOffset counts from the first key map, so each table's own header length is added:
        // behind an 8-byte header, the map at offset 128 is read from byte 136. The two tables may
        // therefore have different forms. Their lists are not carried over.
        plan.push_back({isEnglish ? Src::Input : Src::Russian, form.keyMapsAt + place.mintOffset, keyTableSize});
    }
    plan.push_back({Src::Constant, crLfAt, crLfSize});
    return plan;
}

}  // namespace tessor
