/*
 * Keeps a typed sample and a set of effects, and a layout that follows both. A key press passes
 * through text_action_for, which only names an action, then through apply, which changes the
 * sample or the effects and lays the text out anew. Leaving the view is left to the caller, as
 * apply does nothing for it.
 */
#include "text_pane.h"

#include "grid_pane.h"

#include <algorithm>
#include <array>

namespace gem {

namespace {

constexpr std::array<std::u32string_view, 2> PANGRAMS{
    U"Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich.",
    U"The quick brown fox jumps over the lazy dog.",
};

// F1 to F6 switch the effects in the order of their bits.
constexpr std::array<std::pair<grid_key, text_effect>, 6> EFFECT_KEYS{{
    {grid_key::f1, EFFECT_BOLD},
    {grid_key::f2, EFFECT_LIGHT},
    {grid_key::f3, EFFECT_ITALIC},
    {grid_key::f4, EFFECT_UNDERLINE},
    {grid_key::f5, EFFECT_OUTLINE},
    {grid_key::f6, EFFECT_SHADOW},
}};

}  // namespace

text_key text_action_for(const key_press &key)
{
    // Escape and the effect keys are tested before key.command, so they work with modifiers held;
    // typed characters below do not.
    if (key.key == grid_key::escape || key.typed == 27)
        return {text_action::leave};
    for (const auto &[k, effect] : EFFECT_KEYS)
        if (key.key == k)
            return {text_action::switch_effect, 0, effect};
    if (key.command)
        return {};
    if (key.typed == 8)
        return {text_action::erase};
    if (key.typed == U'\r' || key.typed == U'\n')
        return {text_action::new_line};
    // Control characters and Delete are no text.
    if (key.typed >= 0x20 && key.typed != 0x7F && !(key.typed >= 0x80 && key.typed < 0xA0))
        return {text_action::type, key.typed};
    return {};
}

std::u32string first_sample(const loaded_font &font, const charset &set)
{
    for (const std::u32string_view pangram : PANGRAMS) {
        const std::vector<std::int32_t> codes = codes_of_text(pangram, set);
        if (std::all_of(codes.begin(), codes.end(), [&](std::int32_t c) { return font_has_code(font, c); }))
            return std::u32string(pangram);
    }
    // The last pangram is the fallback even if the font lacks some of its letters, so the English
    // one must stay last.
    return std::u32string(PANGRAMS.back());
}

text_pane::text_pane(const loaded_font &font, const charset &set)
    : font_(font), set_(set), sample_(first_sample(font, set))
{
    lay_out();
}

bool text_pane::apply(const text_key &key)
{
    switch (key.action) {
    case text_action::none:
    case text_action::leave:
        return false;
    case text_action::type: sample_ += key.typed; break;
    case text_action::new_line: sample_ += U'\n'; break;
    case text_action::erase:
        // pop_back on an empty string is undefined, so this returns first, without a new layout.
        if (sample_.empty())
            return false;
        sample_.pop_back();
        break;
    // Exclusive or flips just this bit: 0x05 with italic (0x04) becomes 0x01, bold alone.
    case text_action::switch_effect: effects_ ^= key.effect; break;
    }
    lay_out();
    return true;
}

std::string text_pane::status() const
{
    // effects_ keeps the shadow bit although lay_out_text masks it off, so the message stays until
    // shadow is switched off.
    return (effects_ & EFFECT_SHADOW) ? SHADOW_NOT_DRAWN : "";
}

void text_pane::lay_out()
{
    const std::vector<std::int32_t> codes = codes_of_text(sample_, set_);
    layout_ = lay_out_text(font_, codes, effects_);
}

}  // namespace gem
