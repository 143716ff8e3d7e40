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
    return interchange::from_gem(r.font, "font.fnt", notes ? *notes : ignored);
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

// A monospaced font of codes 0-255 whose glyphs differ, `top` the baseline row.
inline font_builder sample_font(std::uint16_t w, std::uint16_t h, std::uint16_t top)
{
    auto b = font_builder::monospaced(0, 255, w, h);
    b.set_name("Sample");
    b.h[gem::hf::top] = top;
    for (std::uint32_t c = 0; c < 256; ++c) {
        b.set_pixel(static_cast<std::uint16_t>(c), c % w, 0);
        b.set_pixel(static_cast<std::uint16_t>(c), (c / 3) % w, h - 1);
        b.set_pixel(static_cast<std::uint16_t>(c), w - 1, top);
    }
    return b;
}

// The big proportional kind: absent and empty characters, a cell deep below.
inline font_builder uneven_font()
{
    font_builder b;
    b.h[gem::hf::point] = 36;
    b.set_name("Uneven");
    b.h[gem::hf::first_ade] = 32;
    b.h[gem::hf::last_ade] = 36;
    b.h[gem::hf::top] = 20;
    b.h[gem::hf::max_cell_width] = 12;
    b.h[gem::hf::flags] = gem::FLAG_MOTOROLA;
    b.offsets = {0, 0xFFFF, 3, 3, 15, 22};  // 33 absent, 34 empty
    b.h[gem::hf::form_width] = 4;
    b.h[gem::hf::form_height] = 27;
    b.form.assign(4 * 27, 0);
    for (std::uint32_t y = 0; y < 27; ++y) {
        b.set_pixel(35, y % 12, y);
        b.set_pixel(36, 6 - y % 7, y);
    }
    b.set_pixel(32, 0, 0);
    return b;
}

// A proportional font with a horizontal offset table: codes 65 to 70 of
// widths 3, 0, 4, absent, 2, 5, and entries (glyph moved left, next moved
// left) that place them at 1 pixel left of the pen with an advance of 2, an
// empty one moving on 2, 1 right with 4, (7, 7 for the absent one), in
// place with 2, and 2 left with 2. Every present glyph has ink in its first
// and last column.
inline constexpr gem::hor_offset offset_font_hor[] = {{1, 0}, {0, -2}, {-1, 1}, {7, 7}, {0, 0}, {2, 1}};
inline font_builder offset_font(gem::byte_order order = gem::byte_order::motorola)
{
    font_builder b;
    b.order = order;
    b.h[gem::hf::point] = 8;
    b.set_name("Offsets");
    b.h[gem::hf::first_ade] = 65;
    b.h[gem::hf::last_ade] = 70;
    b.h[gem::hf::top] = 6;
    b.h[gem::hf::ascent] = 6;
    b.h[gem::hf::half] = 3;
    b.h[gem::hf::descent] = 1;
    b.h[gem::hf::bottom] = 1;
    b.h[gem::hf::max_char_width] = 5;
    b.h[gem::hf::max_cell_width] = 5;
    b.h[gem::hf::flags] = gem::FLAG_HOR_TABLE | (order == gem::byte_order::motorola ? gem::FLAG_MOTOROLA : 0);
    b.offsets = {0, 3, 3, 0xFFFF, 7, 9, 14};
    b.hor.assign(std::begin(offset_font_hor), std::end(offset_font_hor));
    b.h[gem::hf::form_width] = 2;
    b.h[gem::hf::form_height] = 8;
    b.form.assign(2 * 8, 0);
    for (const auto &[code, w] : {std::pair{65, 3}, std::pair{67, 4}, std::pair{69, 2}, std::pair{70, 5}}) {
        for (std::uint32_t y = 0; y < 8; ++y)
            b.set_pixel(static_cast<std::uint16_t>(code), 0, y);
        b.set_pixel(static_cast<std::uint16_t>(code), static_cast<std::uint32_t>(w - 1), static_cast<std::uint32_t>(code % 8));
    }
    return b;
}

// Writes a fixture as a fuzz seed.
void write_seed(const std::string &name, const std::vector<std::uint8_t> &bytes);
