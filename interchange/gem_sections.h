// Fonts chained in one GEM font file (the chain itself: gem::load_sections)
// as the interchange model's sections.
#pragma once

#include "bitmap_font.h"
#include "font_sections.h"
#include "gem_loader.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace interchange {

using gem_section = gem::font_section;

// The sections after the first (loaded as `first`), in chain order. The
// chain ends at a link of 0, and with a note at a link outside the file or
// back into the chain, at a section the loader refuses, and after
// MAX_SECTIONS. Throws font_error, naming `in` (unless empty), when the
// sections together would take more memory than one operation may: they are taken from
// `budget`, which the first was loaded from, or without one from a budget
// of their own that the first's image is taken from first. When given,
// `unloadable` tells whether the chain ended at a section the loader
// refused (a damaged file, where a stale link is none), and `stale_link`
// whether it ended at a link outside the file: a memory address that a font
// saved from the Atari's memory keeps, which GDOS overwrites on loading.
std::vector<gem_section> further_sections(std::span<const std::uint8_t> file, const gem::loaded_font &first,
                                          const std::string &in, notes &out_notes,
                                          gem::memory_budget *budget = nullptr, bool *unloadable = nullptr,
                                          bool *stale_link = nullptr);

// Adds the glyphs of further sections to the model of the first: each code
// the model lacks; codes it has are kept as the earlier section has them.
// A section whose code range no earlier one shares becomes one of the
// model's sections, with its header values and horizontal offsets, so that
// to_gem writes the sections again. Their glyphs are taken from `budget`
// as from_gem takes them.
void add_sections(bitmap_font &font, const std::vector<gem_section> &sections, const std::string &in,
                  notes &out_notes, gem::memory_budget *budget = nullptr);

}  // namespace interchange
