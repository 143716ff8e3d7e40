// The metrics report that the viewer prints before showing a font.
#pragma once

#include "gem_loader.h"

#include <string>
#include <string_view>

namespace gem {

std::string metrics_report(const std::string &path, const FontInfo &info);
// The same with the font's name as given (the name's bytes read as
// characters of a charset, in UTF-8).
std::string metrics_report(const std::string &path, const FontInfo &info, std::string_view name);

}  // namespace gem
