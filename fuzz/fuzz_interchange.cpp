// Feeds arbitrary bytes to the BDF, PSF, .FNT and .FON readers, and what
// they accept on to the GEM, BDF, PSF, XKR, .FNT, .FON, OpenType bitmap and
// TrueType writers; refusals
// are expected.
#include "bdf_format.h"
#include "every_writer.h"
#include "font_files.h"
#include "psf_format.h"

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
        interchange::write_psf(font, "fuzz", notes);
    } catch (const interchange::font_error &) {
    }
    write_every_format(font, notes);
    try {
        // A small file can describe a large font; past the budget the
        // writer refuses.
        interchange::write_bdf(font);
    } catch (const interchange::font_error &) {
    }
    return 0;
}
