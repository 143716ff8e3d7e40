// GEM fonts to and from the bitmap-font model. Header values the glyphs do
// not determine travel as ATARI_GEM_... properties, the horizontal offset
// table and further sections as the model's own members, so a font laid out
// the usual way comes back byte for byte.
#pragma once

#include "bitmap_font.h"
#include "gem_format.h"
#include "gem_loader.h"

#include <optional>
#include <string>
#include <vector>

namespace interchange {

// The model of a loaded GEM font. Its baseline is row `top` of the cell.
// A horizontal offset table gives each glyph its left bearing and adds to
// its advance; its raw entries become the model's hor_offsets.
// `in` names the source in messages. The glyphs are taken from `budget`
// (one of the image limit when none is given) before they are made. Throws
// font_error when they would take more (a damaged offset table), and when
// the form reaches far past the end of the file: more bytes of it are
// missing than the file has and than MAX_MISSING_FORM (a header that
// declares a large form of zeros; a font whose last bytes are lost loads).
bitmap_font from_gem(const gem::loaded_font &font, const std::string &in, notes &out_notes,
                     gem::memory_budget *budget = nullptr);
inline constexpr std::uint64_t MAX_MISSING_FORM = 1 << 20;

struct gem_options {
    gem::byte_order order = gem::byte_order::motorola;
    std::optional<std::string> title;  // replaces the name, at most 32 bytes
    // The operation's memory, which the form and the file are taken from;
    // without one, each section's form stays within the image limit.
    gem::memory_budget *budget = nullptr;
};

// A GEM font file of the model: the ATARI_GEM_ properties first, then what
// the glyphs give. The glyphs of the codes of the model's further sections
// form chained sections behind the first, each with its own header values,
// laid out one after another and linked by next_font. The horizontal offset
// table holds the model's entries, else, when glyphs stand out of their
// advance, entries that make room for them. `in` names the source in messages. Throws font_error when
// the font cannot be a GEM font (too wide, too large, no characters).
std::vector<std::uint8_t> to_gem(const bitmap_font &font, const gem_options &options, const std::string &in,
                                 notes &out_notes);

// Drops the ATARI_GEM_ properties whose values to_gem would rebuild the
// same from the rest of the model: what is left is what a format with little room for them
// must carry for the way back; the flags stay for a Motorola font, as they
// hold its byte order. The values are those of a GEM font of the glyphs
// alone: without the horizontal offsets (the glyphs' places in their cells
// show them) and further sections (whose glyphs stay, in one font). Clear
// first what that format does not keep.
void drop_derived_gem_properties(bitmap_font &font);

}  // namespace interchange
