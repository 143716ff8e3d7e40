// A MiNT keyboard table read into its parts: the header (form, AKP country
// code, code set), the three key maps and the lists behind them. The table
// sources, their compiler and decompiler, the pictures and the tables made
// from the PC's layouts all go through this one model.
//
// Behind the three 128-byte key maps a table holds up to five lists, in this
// order, each ended by a 0 byte: Alternate, Alternate shifted, Alternate Caps
// and AltGr (scancode/character pairs), then the dead keys (dead character,
// base character, result). A table ends after the last list it holds.
#pragma once

#include "Layouts.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessor {

enum class KeySection : std::uint8_t {
    Unshifted, Shifted, Caps,                           // key maps, 128 bytes
    Alternate, AlternateShifted, AlternateCaps, AltGr,  // scancode/character pairs
    DeadKeys,                                           // dead/base/result triples
};
inline constexpr std::size_t keySectionCount = 8;
inline constexpr std::size_t keyMapCount = 3;
inline constexpr std::size_t pairListCount = 4;
inline constexpr std::size_t listSectionCount = 5;  // the pair lists and the dead keys

struct KeySectionInfo {
    std::string_view heading;  // the comment that opens the section in a source
    std::string_view name;     // in messages and pictures
};
inline constexpr std::array<KeySectionInfo, keySectionCount> keySections{{
    {"Unshifted", "unshifted table"},
    {"Shifted", "shifted table"},
    {"Caps", "Caps table"},
    {"Alternate", "Alternate list"},
    {"Alternate shifted", "Alternate shifted list"},
    {"Alternate Caps", "Alternate Caps list"},
    {"AltGr", "AltGr list"},
    {"Deadkeys", "dead-key list"},
}};
inline const KeySectionInfo &InfoOf(KeySection s) { return keySections[static_cast<std::size_t>(s)]; }

struct KeyPair {
    std::uint8_t scancode;
    std::uint8_t character;
    bool operator==(const KeyPair &) const = default;
};

struct DeadKey {
    std::uint8_t dead;
    std::uint8_t base;
    std::uint8_t result;
    bool operator==(const DeadKey &) const = default;
};

using KeyMap = std::array<std::uint8_t, keyTableSize>;

struct KeyTable {
    const MintForm *form = &mintForms[1];
    std::uint16_t akp = 0;       // country code; not in the 0x2771 form
    std::uint32_t codeSet = 0;   // only in the 0x2773 form
    std::array<KeyMap, keyMapCount> maps{};  // unshifted, shifted, Caps
    std::array<std::vector<KeyPair>, pairListCount> pairs;  // Alternate ... AltGr
    std::vector<DeadKey> deadKeys;
    std::size_t lists = listSectionCount;  // how many of the five lists the table holds

    bool operator==(const KeyTable &) const = default;
};

// The table's bytes: the header of its form, the maps and its lists.
std::vector<std::uint8_t> KeyTableBytes(const KeyTable &table);

// The table in `bytes`, or nothing with the reason in `problem` (no known
// magic word, too short for its key maps, a list cut off, bytes after the
// dead keys).
std::optional<KeyTable> ReadKeyTable(std::span<const std::uint8_t> bytes, std::string &problem);

// The character a key gives in a layer, 0 for none: a key map's byte, or the
// pair list's character for the scancode (the first pair that names it).
std::uint8_t CharacterOf(const KeyTable &table, KeySection layer, std::uint8_t scancode);

// ---- Code sets -------------------------------------------------------------
// A 0x2773 table names its characters' code set by number: 1 to 16 an ISO
// 8859 part (2: ISO 8859-2), a larger number a code page (737: CP737).
// A source writes it as two words, the kind (0 ISO 8859, 1 code page) and
// the number; the table keeps the number only.

// The charset name of a code set ("iso8859-2", "cp737").
std::string CodeSetCharsetName(std::uint32_t codeSet);
// The code set of a charset name; none for names without a number
// ("atarist", "koi8-r").
std::optional<std::uint32_t> CodeSetOfCharsetName(std::string_view name);
// The kind word a source writes before the number.
inline std::uint16_t CodeSetKind(std::uint32_t codeSet) { return codeSet > 16 ? 1 : 0; }

}  // namespace tessor
