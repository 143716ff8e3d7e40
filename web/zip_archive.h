// A zip archive of a few files made in memory, for the page's downloads of
// several files at once (a GDOS family with its ASSIGN.SYS). Each file is
// deflated by zlib; names are UTF-8; every date is 1980-01-01, so the same
// files make the same archive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace page {

struct zip_entry {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// The archive of `entries`, in their order. Files and the archive stay
// below 4 GB (no zip64): the page's files are fonts of a few kilobytes.
std::vector<std::uint8_t> zip_archive(const std::vector<zip_entry> &entries);

}  // namespace page
