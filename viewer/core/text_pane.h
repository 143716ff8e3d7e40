// What the viewer's text view does, apart from drawing and event plumbing:
// the sample text the user types, the effects switched on, what each key
// means there, and the layout of the sample in the font. The grid pane
// holds one and hands it the keys while the text view is shown.
#pragma once

#include "charset_table.h"
#include "gem_loader.h"
#include "text_effects.h"
#include "text_layout.h"

#include <string>

namespace gem {

struct key_press;

// The text view's key map. Esc returns to the grid (with any modifier);
// Backspace deletes the last character; Enter starts a new line; F1 to F6
// switch bold, light, italic, underline, outline and shadow, in the order
// of the VDI's effects word; any other character typed without Ctrl or Alt
// is added to the sample. Keys that act by themselves (arrows, paging
// keys) keep their grid meanings, zoom and scrolling.
enum class text_action { none, type, erase, new_line, switch_effect, leave };

struct text_key {
    text_action action = text_action::none;
    char32_t typed = 0;       // for type
    effect_set effect = 0;    // for switch_effect
};
text_key text_action_for(const key_press &key);

// The sample a text view starts with: the first of the pangrams (German,
// which shows the Atari character set's letters, then English) whose every
// letter the font draws through `set`, else the English one.
std::u32string first_sample(const loaded_font &font, const charset &set);

class text_pane {
public:
    // The font and the charset must outlive the pane.
    text_pane(const loaded_font &font, const charset &set);

    const std::u32string &sample() const { return sample_; }
    effect_set effects() const { return effects_; }
    const text_layout &layout() const { return layout_; }
    // What the window shows beside the text: that shadow, when switched on,
    // is not drawn; else nothing.
    std::string status() const;

    // Carries out a key of the map; returns whether the text's picture
    // changed (a Backspace on an empty sample changes nothing).
    bool apply(const text_key &key);

private:
    void lay_out();

    const loaded_font &font_;
    const charset &set_;
    std::u32string sample_;
    effect_set effects_ = 0;
    text_layout layout_;
};

}  // namespace gem
