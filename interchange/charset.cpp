/*
 * Translates between a font's codes and the characters its glyphs draw, in either direction.
 * apply_charset derives characters from codes and leaves the codes alone; place_by_charset derives
 * codes from characters, so it needs glyphs whose unicode is already set.
 */
#include "charset.h"

#include <algorithm>
#include <set>

namespace interchange {

void apply_charset(bitmap_font &font, const charset &set)
{
    // Replaces any character the glyph had before.
    for (glyph &g : font.glyphs)
        g.unicode = set.unicode_of(g.code);
}

bool has_characters(const bitmap_font &font)
{
    return std::any_of(font.glyphs.begin(), font.glyphs.end(), [](const glyph &g) { return g.unicode.has_value(); });
}

void drop_further_characters(bitmap_font &font)
{
    std::set<std::int32_t> seen;
    // The insert runs for every glyph, so one without a character also claims its code. A repeat
    // is erased only if it has a character.
    std::erase_if(font.glyphs, [&](const glyph &g) { return !seen.insert(g.code).second && g.unicode; });
}

void place_by_charset(bitmap_font &font, const charset &set, notes &out_notes)
{
    std::vector<glyph> placed;
    std::size_t lacking = 0, unknown = 0, doubled = 0;
    std::set<std::int32_t> used;
    for (glyph &g : font.glyphs) {
        if (!g.unicode) {
            ++unknown;
            continue;
        }
        const auto code = set.code_of(*g.unicode);
        if (!code) {
            ++lacking;
            continue;
        }
        // The first glyph in font order keeps the code, even when two different characters map to
        // it.
        if (!used.insert(*code).second) {
            ++doubled;
            continue;
        }
        g.code = *code;
        placed.push_back(std::move(g));
    }
    // Codes are unique by now, so the order is fully determined.
    std::sort(placed.begin(), placed.end(), [](const glyph &a, const glyph &b) { return a.code < b.code; });
    font.glyphs = std::move(placed);
    const std::string name(set.name);
    if (lacking)
        out_notes.push_back(count_of(lacking, "character", "characters") + " that " + name + " lacks left out");
    if (unknown)
        out_notes.push_back(count_of(unknown, "glyph", "glyphs") + " without a character left out");
    if (doubled)
        out_notes.push_back(count_of(doubled, "glyph", "glyphs") + " for a character placed before left out");
}

}  // namespace interchange
