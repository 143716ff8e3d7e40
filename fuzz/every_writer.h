// Writes a font through each writer whose output the fuzz targets do not
// read back themselves; each may refuse the font, none may crash or run out
// of memory on it.
#pragma once

#include "fon_format.h"
#include "gem_convert.h"
#include "otb_format.h"
#include "truetype_format.h"
#include "winfnt_format.h"
#include "xkr_format.h"

#include <functional>
#include <span>

inline void write_every_format(const interchange::bitmap_font &font, interchange::notes &notes)
{
    const std::function<void()> writers[] = {
        [&] { interchange::to_gem(font, {}, "fuzz", notes); },
        [&] { interchange::write_xkr(font, "fuzz", notes); },
        [&] { interchange::write_otb(font, "fuzz", notes); },
        [&] { interchange::write_ttf(font, "fuzz", notes); },
        [&] {
            const auto fnt = interchange::write_fnt(font, {}, "fuzz", notes);
            interchange::write_fon(std::span(&fnt, 1), "fuzz");
        },
    };
    for (const auto &write : writers) {
        try {
            write();
        } catch (const interchange::font_error &) {
        }
    }
}
