#include "gem_sections.h"

#include "gem_convert.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace interchange {

namespace {

// Sections beyond this many are not followed: no font known has more.
constexpr std::size_t MAX_SECTIONS = 64;

std::uint32_t next_of(std::span<const std::uint8_t> file, std::uint32_t at, gem::byte_order order)
{
    return gem::get_uint(file, std::size_t{at} + 84, 4, order);
}

}  // namespace

std::vector<gem_section> further_sections(std::span<const std::uint8_t> file, const gem::loaded_font &first,
                                          notes &out_notes)
{
    std::vector<gem_section> sections;
    std::set<std::uint32_t> seen{0};
    if (file.size() < gem::HEADER_SIZE)
        return sections;
    std::uint32_t next = next_of(file, 0, first.order);
    while (next != 0 && sections.size() < MAX_SECTIONS) {
        if (std::uint64_t{next} + gem::HEADER_SIZE > file.size() || !seen.insert(next).second)
            break;
        // The section's header takes the place of the first, so that the
        // loader finds its tables where the file has them.
        std::vector<std::uint8_t> image(file.begin(), file.end());
        std::copy_n(file.begin() + next, gem::HEADER_SIZE, image.begin());
        gem_section s;
        s.at = next;
        const gem::warning_sink quiet{"", [](const std::string &) {}};
        if (gem::load_font(image, "", quiet, s.font) != 0) {
            out_notes.push_back("the section at byte " + std::to_string(next) +
                                " cannot be loaded; it and any after it are left out");
            break;
        }
        next = next_of(file, s.at, s.font.order);
        sections.push_back(std::move(s));
    }
    return sections;
}

void add_sections(bitmap_font &font, const std::vector<gem_section> &sections, const std::string &in,
                  notes &out_notes)
{
    std::set<std::int32_t> codes;
    for (const glyph &g : font.glyphs)
        codes.insert(g.code);
    // The code ranges the sections claim, the first's from its header.
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    const property *first = font.find("ATARI_GEM_FIRST_ADE"), *last = font.find("ATARI_GEM_LAST_ADE");
    if (first && last)
        ranges.emplace_back(std::atoll(first->value.c_str()), std::atoll(last->value.c_str()));
    std::size_t doubled = 0, number = 1;
    for (const gem_section &s : sections) {
        notes ignored;
        bitmap_font more = from_gem(s.font, in, ignored);
        ++number;
        // A section whose codes are its own keeps its header for the way
        // back; one that shares codes with an earlier one only adds glyphs.
        const std::int64_t lo = s.font.info.first_ade, hi = s.font.info.last_ade;
        const bool own = std::none_of(ranges.begin(), ranges.end(),
                                      [&](const auto &r) { return lo <= r.second && r.first <= hi; });
        ranges.emplace_back(lo, hi);
        if (own)
            for (property &p : more.properties)
                font.properties.push_back(as_section_property(std::move(p), number));
        for (glyph &g : more.glyphs) {
            if (codes.insert(g.code).second)
                font.glyphs.push_back(std::move(g));
            else
                ++doubled;
        }
    }
    std::stable_sort(font.glyphs.begin(), font.glyphs.end(),
                     [](const glyph &a, const glyph &b) { return a.code < b.code; });
    if (doubled)
        out_notes.push_back(count_of(doubled, "character", "characters") +
                            " of a later section with a code of an earlier one left out");
}

}  // namespace interchange
