// Feeds arbitrary bytes to the BDF, PSF, .FNT and .FON readers, and what
// they accept on to the GEM, BDF, PSF, XKR, .FNT, .FON, OpenType bitmap and
// TrueType writers; refusals
// are expected.
#include "bdf_format.h"
#include "fon_format.h"
#include "font_files.h"
#include "gem_convert.h"
#include "otb_format.h"
#include "psf_format.h"
#include "truetype_format.h"
#include "winfnt_format.h"
#include "xkr_format.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    interchange::bitmap_font font;
    interchange::notes notes;
    try {
        // The second font of a .FON too, when the file has one.
        font = interchange::read_font({data, size}, "fuzz", size % 2, notes);
    } catch (const interchange::font_error &) {
        try {
            font = interchange::read_font({data, size}, "fuzz");
        } catch (const interchange::font_error &) {
            return 0;
        }
    }
    try {
        interchange::to_gem(font, {}, "fuzz", notes);
    } catch (const interchange::font_error &) {
    }
    try {
        interchange::write_psf(font, "fuzz", notes);
    } catch (const interchange::font_error &) {
    }
    try {
        interchange::write_xkr(font, "fuzz", notes);
    } catch (const interchange::font_error &) {
    }
    try {
        interchange::write_otb(font, "fuzz", notes);
    } catch (const interchange::font_error &) {
    }
    try {
        interchange::write_ttf(font, "fuzz", notes);
    } catch (const interchange::font_error &) {
    }
    try {
        const auto fnt = interchange::write_fnt(font, {}, "fuzz", notes);
        interchange::write_fon(std::span(&fnt, 1), "fuzz");
    } catch (const interchange::font_error &) {
    }
    interchange::write_bdf(font);
    return 0;
}
