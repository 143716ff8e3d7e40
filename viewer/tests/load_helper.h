// Loads bytes with a capturing warning sink.
#pragma once

#include "gem_loader.h"

#include <string>
#include <vector>

struct load_result {
    // Starts nonzero because 0 is what load_font returns on success.
    int rc = -1;
    gem::loaded_font font;
    std::vector<std::string> warnings;
};

inline load_result load_bytes(const std::vector<std::uint8_t> &bytes, const std::string &path = "t.fnt")
{
    load_result r;
    // The lambda holds r by reference, so warnings collect in the result being built, and the sink
    // must not outlive this call.
    gem::warning_sink sink{"glyphvue", [&](const std::string &line) { r.warnings.push_back(line); }};
    r.rc = gem::load_font(bytes, path, sink, r.font);
    return r;
}
