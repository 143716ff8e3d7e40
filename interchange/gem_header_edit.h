// Editing a GEM font's identity in place: its font id, point size and name,
// in every chained section's header, each in the file's own byte order.
// Nothing else of the file changes.
#pragma once

#include "gem_loader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace interchange {

struct header_edit {
    std::optional<std::int32_t> font_id;  // 0 to 32767
    std::optional<std::int32_t> point;    // 1 to 767, the loader's limit
    std::optional<std::string> name;      // the header's 8-bit characters, at most MAX_NAME
};

// Readers take at most 31 bytes of the 32-byte field, so a longer name
// would reach them cut.
inline constexpr std::size_t MAX_NAME = gem::NAME_SIZE - 1;

// Why `edit` cannot be made, or empty: a value out of range, a name too long.
std::string edit_problem(const header_edit &edit);

// Writes the fields of `edit` into every section of `file`, whose first
// section loaded as `first`. Returns the number of headers edited, or 0 with
// `problem` set when the edit is refused (a chained section that cannot be
// loaded, or sections that would take more memory than one operation may,
// so that not every header could be reached); `file` is then unchanged.
std::size_t edit_headers(std::vector<std::uint8_t> &file, const gem::loaded_font &first, const header_edit &edit,
                         std::string &problem);

}  // namespace interchange
