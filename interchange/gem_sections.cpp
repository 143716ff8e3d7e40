#include "gem_sections.h"

#include "gem_convert.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>

namespace interchange {

namespace {

// The byte of the header that `section`, whose header is at `at`, links.
std::uint32_t next_of(std::span<const std::uint8_t> file, std::uint32_t at, const gem::loaded_font &section)
{
    if (const std::uint32_t next = section.header[gem::hf::next_font])
        return next;
    if (gem::has_extended_header(section.header) && std::uint64_t{at} + gem::NEXT_SECTION_LINK + 4 <= file.size())
        return gem::get_uint(file, std::size_t{at} + gem::NEXT_SECTION_LINK, 4, section.order);
    return 0;
}

}  // namespace

std::vector<gem_section> further_sections(std::span<const std::uint8_t> file, const gem::loaded_font &first,
                                          const std::string &in, notes &out_notes, gem::memory_budget *budget,
                                          bool *unloadable, bool *stale_link)
{
    if (unloadable)
        *unloadable = false;
    if (stale_link)
        *stale_link = false;
    std::vector<gem_section> sections;
    std::set<std::uint32_t> seen{0};
    // All sections share one budget with the first.
    gem::memory_budget own;
    if (!budget) {
        own.take(first.glyph_bitmap.size());
        budget = &own;
    }
    std::uint32_t next = next_of(file, 0, first);
    while (next != 0) {
        const std::string where = "the section at byte " + std::to_string(next);
        if (sections.size() == gem::MAX_SECTIONS) {
            out_notes.push_back(where + " and any after it are left out: a file holds at most " +
                                std::to_string(gem::MAX_SECTIONS + 1) + " sections");
            break;
        }
        if (std::uint64_t{next} + gem::HEADER_SIZE > file.size()) {
            // Atari fonts often keep a stale memory address in next_font.
            out_notes.push_back("the link to a further section, byte " + std::to_string(next) +
                                ", lies outside the file of " + std::to_string(file.size()) +
                                " bytes; no further section is read");
            if (stale_link)
                *stale_link = true;
            break;
        }
        if (!seen.insert(next).second) {
            out_notes.push_back(where + " is linked a second time; the chain ends there");
            break;
        }
        // The section reads as a font file of its own that starts at its header.
        gem_section s;
        s.at = next;
        const gem::warning_sink quiet{"", [](const std::string &) {}};
        const int rc = gem::load_font(file.subspan(next), "", quiet, s.font, budget);
        if (rc == ENOMEM)
            throw font_error((in.empty() ? "" : in + ": ") + "the sections up to the one at byte " + std::to_string(next) +
                             " would take more than " + std::to_string(budget->limit()) + " bytes of memory");
        if (rc != 0) {
            out_notes.push_back(where + " cannot be loaded; it and any after it are left out");
            if (unloadable)
                *unloadable = true;
            break;
        }
        next = next_of(file, s.at, s.font);
        sections.push_back(std::move(s));
    }
    return sections;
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
    std::size_t doubled = 0, number = 1;
    for (const gem_section &s : sections) {
        notes ignored;
        bitmap_font more = from_gem(s.font, in, ignored, budget);
        ++number;
        // A section whose codes are its own keeps its header for the way
        // back; one that shares codes with an earlier one only adds glyphs.
        const std::int64_t lo = s.font.info.first_ade, hi = s.font.info.last_ade;
        const bool own = std::none_of(ranges.begin(), ranges.end(),
                                      [&](const auto &r) { return lo <= r.second && r.first <= hi; });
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
    for (chained_section &s : font.sections)
        if (s.number <= sections.size())
            unlink(s.header);
    std::stable_sort(font.glyphs.begin(), font.glyphs.end(),
                     [](const glyph &a, const glyph &b) { return a.code < b.code; });
    if (doubled)
        out_notes.push_back(count_of(doubled, "character", "characters") +
                            " of a later section with a code of an earlier one left out");
}

}  // namespace interchange
