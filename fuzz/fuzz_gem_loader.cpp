// Feeds arbitrary bytes to the GEM font loader; warnings are discarded.
#include "gem_loader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    gem::warning_sink quiet{"fuzz", [](const std::string &) {}};
    gem::loaded_font font;
    gem::load_font({data, size}, "fuzz.fnt", quiet, font);
    return 0;
}
