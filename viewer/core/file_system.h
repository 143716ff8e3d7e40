// The few file-system calls whose form differs between platforms. Paths are
// UTF-8 strings everywhere inside the programs; on Windows they are opened
// through the wide-character API, since the ANSI code page cannot hold every
// name (a Cyrillic file name on a Western system, for one).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace gem {

// The path named by a UTF-8 string, and back.
std::filesystem::path path_from_utf8(const std::string &utf8);
std::string utf8_from_path(const std::filesystem::path &path);

// fopen by UTF-8 name. Use a binary mode ("rb", "wb"): no byte of a font may
// change on its way, and a 0x1A byte must not end a read.
std::FILE *open_file(const std::string &utf8_path, const char *mode);

// Reads the rest of `file` into `out`, never keeping more than `limit` bytes:
// a file longer than that, of any kind (a pipe or a device tells no size, so
// it is read no further than the limit), gives EFBIG; a directory EISDIR.
// Returns 0 or the errno of the failure.
int read_bounded(std::FILE *file, std::uint64_t limit, std::vector<std::uint8_t> &out);

// The standard English text for an error code (errno), whatever the locale
// and the C library: the same words on every platform.
std::string error_text(int code);

}  // namespace gem
