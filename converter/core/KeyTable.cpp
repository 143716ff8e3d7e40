/*
 * Converts a MiNT keyboard table between its bytes and a KeyTable, looks up characters in it and
 * translates code set numbers to charset names and back. Reader and writer mirror each other: the
 * form's key map offset tells both which header fields exist, and the reader counts the lists it
 * finds in `lists` while the writer puts out that many, so a table that stops early is written
 * back just as short.
 */
#include "KeyTable.h"

#include "byte_io.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tessor {

namespace {

void PutBigEndian(std::vector<std::uint8_t> &out, std::uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> KeyTableBytes(const KeyTable &table)
{
    std::vector<std::uint8_t> out;
    PutBigEndian(out, table.form->magic, 2);
    if (table.form->keyMapsAt >= 4)
        PutBigEndian(out, table.akp, 2);
    if (table.form->keyMapsAt >= 8)
        PutBigEndian(out, table.codeSet, 4);
    for (const KeyMap &map : table.maps)
        out.insert(out.end(), map.begin(), map.end());
    // A list within the count is written even when empty, as a lone 0; entries in lists beyond the
    // count are left out. An item's first byte must not be 0, since ReadKeyTable would take it for
    // the end of the list.
    for (std::size_t list = 0; list < table.lists; ++list) {
        if (list < pairListCount)
            for (const KeyPair &p : table.pairs[list])
                out.insert(out.end(), {p.scancode, p.character});
        else
            for (const DeadKey &d : table.deadKeys)
                out.insert(out.end(), {d.dead, d.base, d.result});
        out.push_back(0);
    }
    return out;
}

std::optional<KeyTable> ReadKeyTable(std::span<const std::uint8_t> bytes, std::string &problem)
{
    KeyTable table;
    table.form = MintFormOf(bytes);
    if (!table.form) {
        problem = "it does not start with the magic word " + MintMagicWords();
        return std::nullopt;
    }
    // This one check covers the header fields and the three map copies below, which do not test
    // the length again.
    if (bytes.size() < table.form->keyMapsEnd()) {
        problem = "it ends after " + std::to_string(bytes.size()) + " bytes, before its three key maps do (" +
                  std::to_string(table.form->keyMapsEnd()) + " bytes)";
        return std::nullopt;
    }
    if (table.form->keyMapsAt >= 4)
        table.akp = gem::be16(bytes, 2);
    if (table.form->keyMapsAt >= 8)
        table.codeSet = gem::be32(bytes, 4);
    std::size_t at = table.form->keyMapsAt;
    for (KeyMap &map : table.maps) {
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), keyTableSize, map.begin());
        at += keyTableSize;
    }
    table.lists = 0;
    while (at < bytes.size()) {
        if (table.lists == listSectionCount) {
            problem = std::to_string(bytes.size() - at) + " bytes follow its dead-key list (from byte " +
                      std::to_string(at) + ")";
            return std::nullopt;
        }
        const std::size_t itemSize = table.lists < pairListCount ? 2 : 3;
        // Only an item's first byte can end the list, so a pair such as $1E,$00 is kept.
        while (at < bytes.size() && bytes[at] != 0) {
            // A cut-off item leaves `at` on its nonzero first byte, which the test after the loop
            // reports as a missing terminator.
            if (at + itemSize > bytes.size())
                break;
            if (itemSize == 2)
                table.pairs[table.lists].push_back({bytes[at], bytes[at + 1]});
            else
                table.deadKeys.push_back({bytes[at], bytes[at + 1], bytes[at + 2]});
            at += itemSize;
        }
        if (at >= bytes.size() || bytes[at] != 0) {
            problem = "it ends inside its " +
                      std::string(InfoOf(static_cast<KeySection>(keyMapCount + table.lists)).name) +
                      ", without the list's terminating 0";
            return std::nullopt;
        }
        ++at;
        ++table.lists;
    }
    return table;
}

std::uint8_t CharacterOf(const KeyTable &table, KeySection layer, std::uint8_t scancode)
{
    const auto index = static_cast<std::size_t>(layer);
    if (index < keyMapCount)
        return scancode < keyTableSize ? table.maps[index][scancode] : 0;
    // DeadKeys has index 7, and 7 - 3 = 4 lies past the four pair lists, so it gives 0.
    if (index - keyMapCount >= pairListCount)
        return 0;
    for (const KeyPair &p : table.pairs[index - keyMapCount])
        if (p.scancode == scancode)
            return p.character;
    return 0;
}

std::string CodeSetCharsetName(std::uint32_t codeSet)
{
    return (codeSet <= 16 ? "iso8859-" : "cp") + std::to_string(codeSet);
}

std::optional<std::uint32_t> CodeSetOfCharsetName(std::string_view name)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const std::string_view prefix : {"iso8859-", "cp"}) {
        if (!lower.starts_with(prefix))
            continue;
        std::uint32_t number = 0;
        const char *first = lower.data() + prefix.size(), *last = lower.data() + lower.size();
        const auto [end, ec] = std::from_chars(first, last, number);
        // The digits must fill the rest of the name, so "cp" and "cp737x" give nothing. The ranges
        // keep one name for each number: "cp16" is refused because 16 is written "iso8859-16".
        if (ec == std::errc() && end == last && first != last &&
            (prefix == "cp" ? number > 16 && number <= 0xFFFF : number >= 1 && number <= 16))
            return number;
    }
    return std::nullopt;
}

}  // namespace tessor
