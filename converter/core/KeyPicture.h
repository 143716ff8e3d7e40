// A picture of a keyboard table: the Atari keyboard with each key's
// characters, as shapes and texts that an SVG or a PNG writer draws.
//
// A key shows its plain character (bottom left) and its Shift character (top
// left; once when both are the same), its Caps character (top middle) where it differs from Shift,
// its Alternate and Alternate shifted characters (bottom and top right) and
// its AltGr character (right middle) where they differ from plain and Shift
// (AltGr also from Alternate).
// A key without a plain character shows its name. Dead characters are
// drawn in a colour of their own. With one layer chosen, each key shows that
// layer's character alone, large.
#pragma once

#include "KeyTable.h"
#include "charset_table.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessor {

// What a text stands for; its colour and size follow from it.
enum class LegendRole : std::uint8_t { Name, Plain, Shift, Caps, Alternate, AltGr, Dead, Caption };

struct PictureText {
    float x, y;  // the baseline's start (or middle, when centred), in picture units
    float size;  // height of the text, in picture units
    bool centred;
    LegendRole role;
    std::string utf8;
};

struct PictureKey {
    std::uint8_t scancode;
    float x, y, width, height;
    std::string title;  // what the key gives, for a tooltip
    std::vector<PictureText> texts;
};

struct KeyPicture {
    float width, height;  // in picture units (pixels of an SVG at 100 %)
    std::vector<PictureKey> keys;
    std::vector<PictureText> captions;  // above the keys
};

// The layers a --layer option names: "plain", "shift", "caps", "alternate",
// "alternate-shift", "alternate-caps", "altgr".
std::optional<KeySection> LayerNamed(std::string_view name);
inline constexpr std::string_view layerNames = "plain, shift, caps, alternate, alternate-shift, alternate-caps, altgr";

// The picture of `table` with its characters read through `charset`; all
// layers, or `layer` alone.
KeyPicture LayOutKeyPicture(const KeyTable &table, const gem::charset &charset, std::optional<KeySection> layer,
                            std::string_view charsetName);

// The picture as an SVG document: every legend is a text element (so it
// scales and can be searched), each key a group with the id "key-XX" (its
// scancode in hexadecimal).
std::string KeyPictureSvg(const KeyPicture &picture);

}  // namespace tessor
