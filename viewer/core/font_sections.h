// Fonts chained in one GEM font file: a section's header can link the header
// of a further section of the same file (PC-GEM fonts continue so, e.g. with
// codes beyond the first section's). The link is next_font or, when that is
// 0, the word at the start of a PC-GEM extended header; it counts from the
// start of the file. Every table offset of a section, and the compressed
// length word at its byte 150, count from the section's own header.
//
// To the user such a file is one font: a code is drawn from the first
// section that holds it.
#pragma once

#include "gem_loader.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace gem {

// The sections after the first (loaded as `first`), in chain order.
struct section_chain {
    std::vector<font_section> sections;
    // Why the chain ended early, one line each: a link outside the file or
    // back into the chain, a section the loader refuses, more than
    // MAX_SECTIONS.
    std::vector<std::string> notes;
    // The chain ended at a section the loader refused (a damaged file,
    // where a stale link is none).
    bool unloadable = false;
    // The chain ended at a link outside the file: a stale link, which Atari
    // fonts often keep in next_font, that loses nothing.
    bool stale_link = false;
    // ENOMEM when the sections together would take more memory than one
    // operation may (the sections are then left out), else 0; `failed_at`
    // is the section that would not fit.
    int error = 0;
    std::uint32_t failed_at = 0;
};

// What is said of a chain whose sections would take more than `limit`
// bytes: "the sections up to the one at byte N would take more than ...".
std::string too_large_text(const section_chain &chain, std::uint64_t limit);

// Follows the chain behind `first` in `file`. The sections' images are
// taken from `budget`, which the first was loaded from, or without one from
// a budget of their own that the first's image is taken from first.
section_chain load_sections(std::span<const std::uint8_t> file, const loaded_font &first,
                            memory_budget *budget = nullptr);

// Loads the sections behind `font` from its file's bytes into
// font.further; the notes and the error as load_sections gives them.
section_chain add_further_sections(std::span<const std::uint8_t> file, loaded_font &font,
                                   memory_budget *budget = nullptr);

// The section that holds `code` and the character's index in it: the first
// of `font` and then font.further whose range holds the code and that has
// the character. No font when none does.
struct section_char {
    const loaded_font *font = nullptr;
    std::size_t k = 0;
};
section_char section_of(const loaded_font &font, std::int32_t code);

// Whether `code` lies in the code range of the font or of any further
// section.
bool in_any_range(const loaded_font &font, std::int32_t code);

}  // namespace gem
