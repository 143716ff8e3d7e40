// The metrics report that the viewer prints before showing a font.
#pragma once

#include "gem_loader.h"

#include <string>

namespace gem {

std::string metrics_report(const std::string &path, const FontInfo &info);

}  // namespace gem
