// The Atari keyboard: each key's scancode, its place on the keyboard, its
// name when it types no character of the layout, the PC key at the same
// place (by its XKB name) and the characters that every Atari layout gives
// it alike. The pictures of a layout and the tables made from the PC's
// layouts both use this one table.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tessor {

struct AtariKey {
    std::uint8_t scancode;
    float x, y;           // top left, in key widths from the keyboard's top left
    float width, height;  // in key widths
    std::string_view name;     // the key's legend when it has no character of its own ("Esc", "Help")
    std::string_view xkbName;  // the PC key at this place ("AE01"); empty when the PC has none
    // Characters all Atari layouts give the key (unshifted, shifted, Caps),
    // 0 where the layout decides; used when a table is made from a PC layout.
    std::uint8_t fixed[3];
};

std::span<const AtariKey> AtariKeys();

// The key of a scancode, or nullptr.
const AtariKey *AtariKeyOf(std::uint8_t scancode);

// The keyboard's size, in key widths.
inline constexpr float atariKeyboardWidth = 23.5f;
inline constexpr float atariKeyboardHeight = 6.0f;

}  // namespace tessor
