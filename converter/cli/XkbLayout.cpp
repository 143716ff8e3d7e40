/*
 * Reads an XKB layout through libxkbcommon and places its characters on the Atari's keys. One pass
 * over the keys collects the characters of four levels and of Caps Lock, and gathers on the way
 * every dead key it meets. A second pass composes each of those dead keys with the characters of
 * the character set. The second pass therefore depends on the first being complete. Both share one
 * compose state, which Composed resets before each use.
 */
#include "XkbLayout.h"

#include "AtariKeyboard.h"
#include "utf8.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <set>
#include <string_view>

namespace tessor::cli {

namespace {

// Carries the library's release function in the type, so each handle frees itself on every return
// path. unique_ptr does not call it for a null handle.
template <auto Free>
struct Deleter {
    template <typename T>
    void operator()(T *p) const { Free(p); }
};
using Context = std::unique_ptr<xkb_context, Deleter<xkb_context_unref>>;
using Keymap = std::unique_ptr<xkb_keymap, Deleter<xkb_keymap_unref>>;
using State = std::unique_ptr<xkb_state, Deleter<xkb_state_unref>>;
using ComposeTable = std::unique_ptr<xkb_compose_table, Deleter<xkb_compose_table_unref>>;
using ComposeState = std::unique_ptr<xkb_compose_state, Deleter<xkb_compose_state_unref>>;

// Dead keys are told by their keysym name, such as dead_acute. A name that cannot be had counts as
// not dead.
bool IsDead(xkb_keysym_t sym)
{
    char name[64];
    return xkb_keysym_get_name(sym, name, sizeof name) > 0 && std::string_view(name).starts_with("dead_");
}

// The one character that composing `first` and `second` gives, or 0.
char32_t Composed(xkb_compose_state *state, xkb_keysym_t first, xkb_keysym_t second)
{
    // The state remembers the sequence so far, so a leftover from the pair before would spoil this
    // one.
    xkb_compose_state_reset(state);
    xkb_compose_state_feed(state, first);
    xkb_compose_state_feed(state, second);
    if (xkb_compose_state_get_status(state) != XKB_COMPOSE_COMPOSED)
        return 0;
    char utf8[64];
    const int length = xkb_compose_state_get_utf8(state, utf8, sizeof utf8);
    // The library returns the full length even when the buffer was too small, so a length that
    // reaches the buffer's size means the text was cut.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof utf8)
        return 0;
    const std::string_view text(utf8, static_cast<std::size_t>(length));
    std::size_t at = 0;
    const auto c = gem::decode_utf8(text, at);
    // A sequence may compose to several characters; only one that the whole text consists of
    // counts.
    return c && at == text.size() ? *c : 0;
}

}  // namespace

std::optional<PcLayout> ReadXkbLayout(const std::string &layout, const std::string &variant,
                                      const gem::charset &charset, std::string &problem)
{
    const Context context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context) {
        problem = "libxkbcommon could not start";
        return std::nullopt;
    }
    xkb_context_set_log_level(context.get(), XKB_LOG_LEVEL_CRITICAL);
    const xkb_rule_names names{"evdev", "pc105", layout.c_str(), variant.c_str(), ""};
    const Keymap keymap(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) {
        problem = "XKB has no layout \"" + layout + (variant.empty() ? "" : "(" + variant + ")") + "\"";
        return std::nullopt;
    }
    const State capsState(xkb_state_new(keymap.get()));
    const xkb_mod_index_t caps = xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_CAPS);
    // The index must be valid before it is used as a shift count below.
    if (!capsState || caps == XKB_MOD_INVALID) {
        problem = "the layout has no Caps Lock";
        return std::nullopt;
    }
    // The third mask is that of locked modifiers: the state acts as if Caps Lock were on and no
    // other key held.
    xkb_state_update_mask(capsState.get(), 0, 0, xkb_mod_mask_t{1} << caps, 0, 0, 0);
    // The locale is fixed, so the result does not change with the user's own. Without its table
    // the layout is still read, but dead keys give 0 and no combinations are listed.
    const ComposeTable compose(
        xkb_compose_table_new_from_locale(context.get(), "en_US.UTF-8", XKB_COMPOSE_COMPILE_NO_FLAGS));
    const ComposeState composeState(compose ? xkb_compose_state_new(compose.get(), XKB_COMPOSE_STATE_NO_FLAGS)
                                            : nullptr);

    PcLayout result;
    std::set<xkb_keysym_t> deadSyms;
    // A dead key stands in a map as its accent's spacing character: the
    // compose table's dead key pressed twice, else followed by a space.
    const auto character = [&](xkb_keysym_t sym) -> char32_t {
        if (!IsDead(sym))
            return xkb_keysym_to_utf32(sym);
        // Recorded even when no character can be found for it; the pass over the dead keys skips
        // such a key later.
        deadSyms.insert(sym);
        if (!composeState)
            return 0;
        const char32_t twice = Composed(composeState.get(), sym, sym);
        return twice ? twice : Composed(composeState.get(), sym, XKB_KEY_space);
    };
    for (const AtariKey &atari : AtariKeys()) {
        if (atari.xkbName.empty())
            continue;
        const xkb_keycode_t code = xkb_keymap_key_by_name(keymap.get(), std::string(atari.xkbName).c_str());
        if (code == XKB_KEYCODE_INVALID)
            continue;
        PcLayoutKey key{atari.scancode, {}, 0};
        for (xkb_level_index_t level = 0; level < 4; ++level) {
            const xkb_keysym_t *syms = nullptr;
            // A level with no symbol, or with several, keeps its 0.
            if (xkb_keymap_key_get_syms_by_level(keymap.get(), code, 0, level, &syms) == 1)
                key.levels[level] = character(syms[0]);
        }
        // A key of one level (Space) gives it with Shift too.
        if (xkb_keymap_num_levels_for_key(keymap.get(), code, 0) == 1)
            key.levels[1] = key.levels[0];
        const xkb_keysym_t capsSym = xkb_state_key_get_one_sym(capsState.get(), code);
        // A dead key has no character of its own to ask the state for, so it takes the same way as
        // on the other levels.
        key.caps = IsDead(capsSym) ? character(capsSym) : xkb_state_key_get_utf32(capsState.get(), code);
        result.keys.push_back(key);
    }

    if (composeState)
        for (const xkb_keysym_t dead : deadSyms) {
            // This inserts `dead` again into the set being walked, which is harmless: it is
            // already there, so the set does not change.
            const char32_t spacing = character(dead);
            if (!spacing)
                continue;
            // Starts after the space, whose pairing with a dead key gives only the spacing accent.
            for (std::int32_t c = 0x21; c < 256; ++c) {
                const char32_t base = charset.chars[static_cast<std::size_t>(c)];
                if (base == 0 || base == 0x7F)
                    continue;
                const xkb_keysym_t baseSym = xkb_utf32_to_keysym(base);
                if (baseSym == XKB_KEY_NoSymbol)
                    continue;
                // For dead_acute and e this adds the accent's spacing character, e and é. Only the
                // base is known to be in the character set; the composed character is not looked
                // up here.
                if (const char32_t composed = Composed(composeState.get(), dead, baseSym); composed && composed != base)
                    result.deadKeys.push_back({spacing, base, composed});
            }
        }
    return result;
}

}  // namespace tessor::cli
