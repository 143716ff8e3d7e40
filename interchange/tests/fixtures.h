// Helpers of the interchange tests: GEM fonts through the loader into the
// model, and the model's files back into loaded GEM fonts.
#pragma once

#include "bitmap_font.h"
#include "font_builder.h"
#include "gem_convert.h"
#include "load_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::vector<std::uint8_t> bytes_of(const std::string &text) { return {text.begin(), text.end()}; }

// Loads GEM bytes, which must load without a warning, into the model.
inline interchange::bitmap_font model_of_gem(const std::vector<std::uint8_t> &gem, interchange::notes *notes = nullptr)
{
    const load_result r = load_bytes(gem);
    EXPECT_EQ(r.rc, 0);
    interchange::notes ignored;
    return interchange::from_gem(r.font, notes ? *notes : ignored);
}

// Every pixel of the form of a loaded font, as text rows ('#' ink, '.' not),
// per present character, so a failure shows where the glyphs differ.
inline std::string glyph_picture(const gem::loaded_font &f)
{
    std::string s;
    for (std::size_t k = 0; k < f.info.chars.size(); ++k) {
        if (!f.has_char(k))
            continue;
        s += "char " + std::to_string(f.info.first_ade + static_cast<int>(k)) + " width " +
             std::to_string(static_cast<std::uint16_t>(f.info.chars[k].width)) + "\n";
        for (int r = 0; r < f.info.cellheight; ++r) {
            for (std::uint32_t x = 0; x < static_cast<std::uint16_t>(f.info.chars[k].width); ++x)
                s += f.pixel(f.offsets[k] + x, static_cast<std::uint32_t>(r)) ? '#' : '.';
            s += '\n';
        }
    }
    return s;
}

// Writes a fixture as a fuzz seed.
void write_seed(const std::string &name, const std::vector<std::uint8_t> &bytes);
