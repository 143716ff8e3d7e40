// Character sets: which character each of a font's 256 codes draws. A font
// file of its own knows only codes; these tables give each code its Unicode
// character for formats that speak Unicode (BDF in ISO10646, PSF Unicode
// tables), and place characters back on codes when a font comes in.
#pragma once

#include "bitmap_font.h"
#include "charset_table.h"

#include <string>

namespace interchange {

// The tables and their look-ups live with the GEM font library, which the
// viewer's text view types with; the interchange formats use them from here.
using gem::charset;
using gem::charset_names;
using gem::find_charset;
using gem::find_charset_of_gdi;
using gem::find_charset_of_registry;
using gem::gdi_charset_name;
using gem::OEM_CHARSET;
using gem::is_charset_name;
using gem::private_use_char;
using gem::private_use_code;

// Gives every glyph of the font the character of its code in `set`.
void apply_charset(bitmap_font &font, const charset &set);

// Puts the glyphs of a font whose glyphs know their characters on the codes
// of `set`: each glyph's code becomes the code of its character. Glyphs
// whose character `set` lacks, and glyphs without a character, are left
// out, and so is every glyph after the first on one code; the notes count
// them. Glyphs keep their characters.
void place_by_charset(bitmap_font &font, const charset &set, notes &out_notes);

// Keeps the first glyph of each code: a reader that gives a glyph of several
// characters one glyph per character puts them all on its code.
void drop_further_characters(bitmap_font &font);

// Whether any glyph of the font knows its character.
bool has_characters(const bitmap_font &font);

}  // namespace interchange
