/*
 * Follows the links from a font's header to further sections of the same file, loads each as a
 * font, and looks codes up across them. load_sections walks the chain until a link is 0 or
 * something stops it; add_further_sections moves the result into font.further. section_of and
 * in_any_range search that list after the font itself, so it must be filled before they can find
 * later codes.
 */
#include "font_sections.h"

#include "gem_format.h"

#include <cerrno>
#include <set>

namespace gem {

namespace {

// The byte of the header that `section`, whose header is at `at`, links.
std::uint32_t next_of(std::span<const std::uint8_t> file, std::uint32_t at, const loaded_font &section)
{
    if (const std::uint32_t next = section.header[hf::next_font])
        return next;
    // The sum is made in 64 bits, so a large offset cannot wrap round and pass the check.
    if (has_extended_header(section.header) && std::uint64_t{at} + NEXT_SECTION_LINK + 4 <= file.size())
        return get_uint(file, std::size_t{at} + NEXT_SECTION_LINK, 4, section.order);
    return 0;
}

}  // namespace

section_chain load_sections(std::span<const std::uint8_t> file, const loaded_font &first, memory_budget *budget)
{
    section_chain chain;
    std::set<std::uint32_t> seen{0};
    // All sections share one budget with the first.
    memory_budget own;
    if (!budget) {
        own.take(first.glyph_bitmap.size());
        budget = &own;
    }
    std::uint32_t next = next_of(file, 0, first);
    while (next != 0) {
        const std::string where = "the section at byte " + std::to_string(next);
        // MAX_SECTIONS counts only the sections after the first, hence the + 1 in the message.
        if (chain.sections.size() == MAX_SECTIONS) {
            chain.notes.push_back(where + " and any after it are left out: a file holds at most " +
                                  std::to_string(MAX_SECTIONS + 1) + " sections");
            break;
        }
        // This must come before subspan below, which requires an offset inside the file.
        if (std::uint64_t{next} + HEADER_SIZE > file.size()) {
            // Atari fonts often keep a stale memory address in next_font.
            chain.notes.push_back("the link to a further section, byte " + std::to_string(next) +
                                  ", lies outside the file of " + std::to_string(file.size()) +
                                  " bytes; no further section is read");
            chain.stale_link = true;
            break;
        }
        // Ends loops: with links 0 to 600 to 900 to 600, the second 600 is already in the set.
        if (!seen.insert(next).second) {
            chain.notes.push_back(where + " is linked a second time; the chain ends there");
            break;
        }
        // The section reads as a font file of its own that starts at its header.
        font_section s;
        s.at = next;
        const warning_sink quiet{"", [](const std::string &) {}};
        const int rc = load_font(file.subspan(next), "", quiet, s.font, budget);
        // Running out of memory drops the sections already loaded too; any other failure below
        // keeps them.
        if (rc == ENOMEM) {
            chain.error = ENOMEM;
            chain.failed_at = next;
            chain.sections.clear();
            return chain;
        }
        if (rc != 0) {
            chain.notes.push_back(where + " cannot be loaded; it and any after it are left out");
            chain.unloadable = true;
            break;
        }
        // The link is read before the move on the next line takes the header out of s.
        next = next_of(file, s.at, s.font);
        chain.sections.push_back(std::move(s));
    }
    return chain;
}

std::string too_large_text(const section_chain &chain, std::uint64_t limit)
{
    return "the sections up to the one at byte " + std::to_string(chain.failed_at) + " would take more than " +
           std::to_string(limit) + " bytes of memory";
}

section_chain add_further_sections(std::span<const std::uint8_t> file, loaded_font &font, memory_budget *budget)
{
    section_chain chain = load_sections(file, font, budget);
    font.further = std::move(chain.sections);
    chain.sections.clear();
    return chain;
}

namespace {

bool holds(const loaded_font &font, std::int32_t code)
{
    if (code < font.info.first_ade || code > font.info.last_ade)
        return false;
    // The range check above keeps this difference from going negative and turning into a huge
    // index. With first_ade 32, code 65 gives index 33.
    const auto k = static_cast<std::size_t>(code - font.info.first_ade);
    return font.has_char(k);
}

}  // namespace

// The result points into `font`, so it is valid only while the font and its further list stay in
// place.
section_char section_of(const loaded_font &font, std::int32_t code)
{
    if (holds(font, code))
        return {&font, static_cast<std::size_t>(code - font.info.first_ade)};
    for (const font_section &s : font.further)
        if (holds(s.font, code))
            return {&s.font, static_cast<std::size_t>(code - s.font.info.first_ade)};
    return {};
}

// Unlike section_of, this does not ask has_char, so a code inside a range counts even when it has
// no character.
bool in_any_range(const loaded_font &font, std::int32_t code)
{
    const auto in = [code](const loaded_font &f) { return code >= f.info.first_ade && code <= f.info.last_ade; };
    if (in(font))
        return true;
    for (const font_section &s : font.further)
        if (in(s.font))
            return true;
    return false;
}

}  // namespace gem
