// Keyboard tables made from a PC's keyboard layout. The platform reads the
// layout (on Linux through libxkbcommon) into the characters each Atari key's
// PC twin gives on each level; this turns them into a MiNT table through a
// charset.
//
// Level 1 gives the unshifted map, level 2 the shifted one, Caps Lock the
// Caps map. Level 3 (AltGr) gives the AltGr list and, as MiNT's own tables
// place such characters, the Alternate and Alternate Caps lists, level 4 the
// Alternate shifted list; these take only keys that are no letters (whose
// character Caps Lock leaves alone), so that Alternate and a letter stays a
// program's shortcut. The dead keys become the dead-key list.
#pragma once

#include "KeyTable.h"
#include "charset_table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessor {

struct PcLayoutKey {
    std::uint8_t scancode;
    // The characters of levels 1 to 4 and of level 1 under Caps Lock; 0 for
    // none. A dead key gives its accent's spacing character (´ for acute).
    char32_t levels[4];
    char32_t caps;
};

struct PcDeadCombination {
    char32_t dead;    // the dead key's spacing character
    char32_t base;
    char32_t result;
};

struct PcLayout {
    std::vector<PcLayoutKey> keys;
    std::vector<PcDeadCombination> deadKeys;
};

struct PcTableRequest {
    const gem::charset *charset;  // never null
    std::optional<std::uint32_t> codeSet;  // a 0x2773 table naming it; none: a 0x2772 table
    std::uint16_t akp;
};

// The table of `layout`. Keys the Atari gives the same characters in every
// layout (Esc, Return, the keypad...) keep those. Characters the charset
// lacks are left 0 and gathered in `missing`, each once.
KeyTable TableOfPcLayout(const PcLayout &layout, const PcTableRequest &request, std::u32string &missing);

// The AKP country code of an XKB layout and variant ("de", "ch" "fr"); none
// when we know none.
std::optional<std::uint16_t> AkpOfLayout(std::string_view layout, std::string_view variant);

}  // namespace tessor
