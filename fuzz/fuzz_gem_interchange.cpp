// Feeds arbitrary bytes to the GEM font loader, edits the header of every
// section of what it loads, and sends what it loads through the model to
// every writer (with the Atari ST charset, as export does), and
// each written file back to its reader; refusals are expected, running out
// of memory is not (libFuzzer's memory limit catches it).
#include "bdf_format.h"
#include "charset.h"
#include "every_writer.h"
#include "font_files.h"
#include "gem_convert.h"
#include "gem_header_edit.h"
#include "gem_loader.h"
#include "psf_format.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    gem::warning_sink quiet{"fuzz", [](const std::string &) {}};
    gem::loaded_font loaded;
    if (gem::load_font({data, size}, "fuzz.fnt", quiet, loaded) != 0)
        return 0;
    std::vector<std::uint8_t> edited(data, data + size);
    std::string problem;
    interchange::edit_headers(edited, loaded, {5012, 10, "Fuzz"}, problem);
    interchange::notes notes;
    interchange::bitmap_font font;
    try {
        font = interchange::from_gem(loaded, "fuzz", notes);
    } catch (const interchange::font_error &) {
        return 0;
    }
    interchange::apply_charset(font, *interchange::find_charset("atarist"));
    try {
        const std::string bdf = interchange::write_bdf(font);
        interchange::bitmap_font back = interchange::read_font({reinterpret_cast<const std::uint8_t *>(bdf.data()), bdf.size()}, "fuzz.bdf");
        interchange::place_by_charset(back, *interchange::find_charset("atarist"), notes);
        const auto written = interchange::to_gem(back, {}, "fuzz.bdf", notes);
        gem::loaded_font again;
        gem::load_font(written, "fuzz.fnt", quiet, again);
    } catch (const interchange::font_error &) {
    }
    try {
        const auto psf = interchange::write_psf(font, "fuzz", notes);
        interchange::read_font(psf, "fuzz.psf");
    } catch (const interchange::font_error &) {
    }
    write_every_format(font, notes);
    return 0;
}
