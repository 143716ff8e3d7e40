// Feeds arbitrary bytes to the BDF and PSF readers, and what they accept on
// to the GEM, BDF, PSF, XKR, OpenType bitmap and TrueType writers; refusals
// are expected.
#include "bdf_format.h"
#include "font_files.h"
#include "gem_convert.h"
#include "otb_format.h"
#include "psf_format.h"
#include "truetype_format.h"
#include "xkr_format.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    interchange::bitmap_font font;
    try {
        font = interchange::read_font({data, size}, "fuzz");
    } catch (const interchange::font_error &) {
        return 0;
    }
    interchange::notes notes;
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
    interchange::write_bdf(font);
    return 0;
}
