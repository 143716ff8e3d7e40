// Feeds arbitrary bytes to the reader of chained sections as info and export
// use it: the first section loaded, the sections linked behind it, all of
// them through the model, and the model written as a GEM font again with its
// sections and read back, every step taken from one memory budget. Refusals
// are expected; running out of memory is not (libFuzzer's memory limit
// catches a step that allocates before it asks the budget).
#include "gem_convert.h"
#include "gem_limits.h"
#include "gem_loader.h"
#include "gem_sections.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    const gem::warning_sink quiet{"fuzz", [](const std::string &) {}};
    gem::memory_budget budget;
    gem::loaded_font first;
    if (gem::load_font(file, "fuzz.fnt", quiet, first, &budget) != 0)
        return 0;
    interchange::notes notes;
    try {
        const auto sections = interchange::further_sections(file, first, "fuzz.fnt", notes, &budget);
        interchange::bitmap_font font = interchange::from_gem(first, "fuzz.fnt", notes, &budget);
        interchange::add_sections(font, sections, "fuzz.fnt", notes, &budget);
        const std::vector<std::uint8_t> written =
            interchange::to_gem(font, {gem::byte_order::intel, std::nullopt, &budget}, "fuzz.fnt", notes);
        // What to_gem writes, the loader and the chain take again.
        gem::loaded_font again;
        if (gem::load_font(written, "again.fnt", quiet, again) == 0)
            interchange::further_sections(written, again, "again.fnt", notes);
    } catch (const interchange::font_error &) {
    }
    return 0;
}
