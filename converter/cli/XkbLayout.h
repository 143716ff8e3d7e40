// The PC's keyboard layouts as libxkbcommon reads them from the system's
// XKB data (Linux only).
#pragma once

#include "PcLayout.h"

#include <optional>
#include <string>

namespace tessor::cli {

// The keys of XKB layout `layout` (variant `variant`, empty for the basic
// one) at the places of the Atari's keys, with every dead-key combination
// of the locale's compose table whose base character `charset` holds.
// Nothing, with the reason in `problem`, for a layout XKB does not know.
std::optional<PcLayout> ReadXkbLayout(const std::string &layout, const std::string &variant,
                                      const gem::charset &charset, std::string &problem);

}  // namespace tessor::cli
