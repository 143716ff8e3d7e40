#include "Layouts.h"

#include "ByteFiles.h"

#include <algorithm>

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

bool IsGdos256Size(std::int32_t size)
{
    return std::ranges::find(gdos256Sizes, size) != gdos256Sizes.end();
}

bool IsGdosSize(std::int32_t size)
{
    return IsGdos256Size(size) || std::ranges::find(gdos128Sizes, size) != gdos128Sizes.end();
}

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

std::vector<std::uint8_t> Assemble(const Plan &plan, const Sources &sources)
{
    std::size_t total = 0;
    for (const Piece &p : plan)
        total += p.length;
    std::vector<std::uint8_t> out;
    out.reserve(total);
    for (const Piece &p : plan) {
        const auto source = p.source == Src::Constant ? std::span<const std::uint8_t>(constantBytes)
                                                      : sources[static_cast<std::size_t>(p.source)];
        if (std::size_t{p.from} + p.length > source.size())
            throw IoError(ioReadBeyondEnd);
        const auto bytes = source.subspan(p.from, p.length);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

Plan ViewFontPlan(const XkrKind &kind)
{
    return {{Src::Template, kind.templateBlock, templateBlockSize}, {Src::Input, 0, kind.bitmapLength}};
}

Plan GdosFontPlan(const XkrKind &kind)
{
    constexpr auto nameAt = static_cast<std::uint32_t>(gem::NAME_OFFSET);
    constexpr auto nameEnd = static_cast<std::uint32_t>(gem::NAME_OFFSET + gem::NAME_SIZE);
    return {
        {Src::Template, kind.templateBlock, nameAt},
        {Src::Title, 0, static_cast<std::uint32_t>(gem::NAME_SIZE)},
        {Src::Template, kind.templateBlock + nameEnd, templateBlockSize - nameEnd},
        {Src::Input, 0, kind.bitmapLength},
    };
}

Plan XkrFontPlan(const XkrKind &kind)
{
    return {{Src::Input, static_cast<std::uint32_t>(gem::FONT256_FORM), kind.bitmapLength},
            {Src::Constant, crLfAt, crLfSize}};
}

Plan MintTablePlan(Layout layout)
{
    Plan plan{{Src::Constant, mintHeaderAt, mintHeaderSize}};
    for (const auto &place : keyTableMap)  // in MiNT order: unshifted, shifted, Caps Lock
        if (place.layout == layout)
            plan.push_back({Src::Input, place.xkrOffset, keyTableSize});
    plan.push_back({Src::Constant, zerosAt, zerosSize});
    return plan;
}

Plan MintTableFromRussianOnlyPlan()
{
    return {{Src::Constant, mintHeaderAt, mintHeaderSize},
            {Src::Input, 0, 3 * keyTableSize},
            {Src::Constant, zerosAt, zerosSize}};
}

Plan XkrKbdPlan()
{
    Plan plan;
    for (const auto &place : keyTableMap)  // in XKR order: the layouts interleaved
        plan.push_back({place.layout == Layout::English ? Src::Input : Src::Russian, place.mintOffset, keyTableSize});
    plan.push_back({Src::Constant, crLfAt, crLfSize});
    return plan;
}

}  // namespace tessor
