#include "PcLayout.h"

#include "AtariKeyboard.h"

#include <algorithm>

namespace tessor {

namespace {

// Country codes of the Atari's AKP cookie for the layouts MiNT ships tables of.
struct LayoutCountry {
    std::string_view layout, variant;
    std::uint16_t akp;
};
constexpr LayoutCountry countries[] = {
    {"us", "", 0},  {"de", "", 1},  {"fr", "", 2},  {"gb", "", 3},  {"es", "", 4},  {"it", "", 5},
    {"se", "", 6},  {"ch", "fr", 7}, {"ch", "", 8}, {"tr", "", 9},  {"fi", "", 10}, {"no", "", 11},
    {"dk", "", 12}, {"nl", "", 14}, {"cz", "", 15}, {"hu", "", 16}, {"pl", "", 17}, {"ru", "", 19},
    {"ro", "", 24}, {"gr", "", 31},
};

}  // namespace

std::optional<std::uint16_t> AkpOfLayout(std::string_view layout, std::string_view variant)
{
    for (const LayoutCountry &c : countries)
        if (c.layout == layout && !c.variant.empty() && variant.starts_with(c.variant))
            return c.akp;
    for (const LayoutCountry &c : countries)
        if (c.layout == layout && c.variant.empty())
            return c.akp;
    return std::nullopt;
}

KeyTable TableOfPcLayout(const PcLayout &layout, const PcTableRequest &request, std::u32string &missing)
{
    KeyTable table;
    table.form = request.codeSet ? &mintForms[2] : &mintForms[1];
    table.akp = request.akp;
    table.codeSet = request.codeSet.value_or(0);
    const auto code = [&](char32_t c) -> std::uint8_t {
        if (c < 0x20 || c == 0x7F)  // control codes are the same in every code set
            return static_cast<std::uint8_t>(c);
        if (const auto found = request.charset->code_of(c); found && *found > 0 && *found < 256)
            return static_cast<std::uint8_t>(*found);
        if (missing.find(c) == std::u32string::npos)
            missing += c;
        return 0;
    };

    for (const PcLayoutKey &key : layout.keys) {
        const AtariKey *atari = AtariKeyOf(key.scancode);
        if (!atari || key.scancode >= keyTableSize)
            continue;
        // A letter whose capital the code set lacks (ß, whose capital is ẞ)
        // stays itself under Caps Lock.
        const bool capsHasCode = key.caps < 0x20 || request.charset->code_of(key.caps).value_or(0) > 0;
        const char32_t byMap[keyMapCount] = {key.levels[0], key.levels[1], capsHasCode ? key.caps : key.levels[0]};
        for (std::size_t m = 0; m < keyMapCount; ++m)
            table.maps[m][key.scancode] = atari->fixed[m] ? atari->fixed[m] : code(byMap[m]);
        if (std::ranges::any_of(atari->fixed, [](std::uint8_t c) { return c != 0; }))
            continue;  // the keypad and the editing keys have no third level on the Atari
        const std::uint8_t level3 = code(key.levels[2]), level4 = code(key.levels[3]);
        const auto pair = [&](KeySection s, std::uint8_t c) {
            if (c)
                table.pairs[static_cast<std::size_t>(s) - keyMapCount].push_back({key.scancode, c});
        };
        pair(KeySection::AltGr, level3);
        // Alternate with a letter is a program's shortcut: the Alternate
        // lists take the keys whose character Caps Lock leaves alone.
        if (key.caps == key.levels[0]) {
            pair(KeySection::Alternate, level3);
            pair(KeySection::AlternateShifted, level4);
            pair(KeySection::AlternateCaps, level3);
        }
    }
    // Keys of the Atari that the layout does not name keep their common characters.
    for (const AtariKey &atari : AtariKeys())
        if (atari.scancode < keyTableSize)
            for (std::size_t m = 0; m < keyMapCount; ++m)
                if (!table.maps[m][atari.scancode])
                    table.maps[m][atari.scancode] = atari.fixed[m];
    for (auto &pairs : table.pairs)
        std::ranges::stable_sort(pairs, {}, &KeyPair::scancode);

    for (const PcDeadCombination &d : layout.deadKeys) {
        const auto dead = request.charset->code_of(d.dead), base = request.charset->code_of(d.base),
                   result = request.charset->code_of(d.result);
        const auto valid = [](const std::optional<std::int32_t> &c) { return c && *c > 0 && *c < 256; };
        if (valid(dead) && valid(base) && valid(result))
            table.deadKeys.push_back({static_cast<std::uint8_t>(*dead), static_cast<std::uint8_t>(*base),
                                      static_cast<std::uint8_t>(*result)});
    }
    return table;
}

}  // namespace tessor
