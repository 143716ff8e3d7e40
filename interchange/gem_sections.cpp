/*
 * Reads the later fonts of a chained file and merges them into the model of the first.
 * further_sections turns the loader's chain into a list and reports its troubles as notes, flags
 * or an exception. add_sections takes that list in chain order, converts each entry with from_gem
 * and folds its glyphs in. The order matters, since an earlier section wins both a code and a code
 * range.
 */
#include "gem_sections.h"

#include "gem_convert.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>

namespace interchange {

std::vector<gem_section> further_sections(std::span<const std::uint8_t> file, const gem::loaded_font &first,
                                          const std::string &in, notes &out_notes, gem::memory_budget *budget,
                                          bool *unloadable, bool *stale_link)
{
    gem::section_chain chain = gem::load_sections(file, first, budget);
    // Both flags are set before the throw below, so a caller has them even when memory runs out.
    if (unloadable)
        *unloadable = chain.unloadable;
    if (stale_link)
        *stale_link = chain.stale_link;
    if (chain.error == ENOMEM)
        throw font_error((in.empty() ? "" : in + ": ") +
                         gem::too_large_text(chain, budget ? budget->limit() : gem::MAX_IMAGE_BYTES));
    out_notes.insert(out_notes.end(), chain.notes.begin(), chain.notes.end());
    // A member of a local is not moved implicitly; without std::move the sections would be copied.
    return std::move(chain.sections);
}

void add_sections(bitmap_font &font, const std::vector<gem_section> &sections, const std::string &in,
                  notes &out_notes, gem::memory_budget *budget)
{
    std::set<std::int32_t> codes;
    for (const glyph &g : font.glyphs)
        codes.insert(g.code);
    // The code ranges the sections claim, the first's from its header.
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    const property *first = font.find("ATARI_GEM_FIRST_ADE"), *last = font.find("ATARI_GEM_LAST_ADE");
    if (first && last)
        ranges.emplace_back(std::atoll(first->value.c_str()), std::atoll(last->value.c_str()));
    // Numbering starts at 1 for the first font, so the first further section is number 2.
    std::size_t doubled = 0, number = 1;
    for (const gem_section &s : sections) {
        notes ignored;
        bitmap_font more = from_gem(s.font, in, ignored, budget);
        ++number;
        // A section whose codes are its own keeps its header for the way
        // back; one that shares codes with an earlier one only adds glyphs.
        const std::int64_t lo = s.font.info.first_ade, hi = s.font.info.last_ade;
        // Ranges include both ends: after 32 to 126, a section of 127 to 255 is its own, as 127 <=
        // 126 fails, while one of 126 to 255 shares.
        const bool own = std::none_of(ranges.begin(), ranges.end(),
                                      [&](const auto &r) { return lo <= r.second && r.first <= hi; });
        // Recorded even when shared, so that later sections are tested against it too.
        ranges.emplace_back(lo, hi);
        if (own) {
            chained_section section{number, static_cast<std::int32_t>(lo), static_cast<std::int32_t>(hi), {}};
            for (property &p : more.properties)
                if (p.name != "ATARI_GEM_FIRST_ADE" && p.name != "ATARI_GEM_LAST_ADE")
                    section.header.push_back(std::move(p));
            font.sections.push_back(std::move(section));
            if (more.hor_offsets) {
                if (!font.hor_offsets)
                    font.hor_offsets.emplace();
                for (const auto &[code, entry] : *more.hor_offsets)
                    (*font.hor_offsets)[code] = entry;
            }
        }
        for (glyph &g : more.glyphs) {
            if (codes.insert(g.code).second)
                font.glyphs.push_back(std::move(g));
            else
                ++doubled;
        }
    }
    // A link the chain followed is the layout's, which to_gem writes anew.
    const auto unlink = [](std::vector<property> &header) {
        for (property &p : header)
            if (p.name == "ATARI_GEM_NEXT_FONT")
                p.value = "0";
    };
    if (!sections.empty())
        unlink(font.properties);
    // The last section's link was not followed and keeps its value: with two further sections,
    // number 2 is cleared and number 3 is not.
    for (chained_section &s : font.sections)
        if (s.number <= sections.size())
            unlink(s.header);
    // The new glyphs were appended section by section; sorting puts them in code order among the
    // first's.
    std::stable_sort(font.glyphs.begin(), font.glyphs.end(),
                     [](const glyph &a, const glyph &b) { return a.code < b.code; });
    if (doubled)
        out_notes.push_back(count_of(doubled, "character", "characters") +
                            " of a later section with a code of an earlier one left out");
}

}  // namespace interchange
