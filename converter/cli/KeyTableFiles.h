// Keyboard tables as the keyboard commands read them: a MiNT table of any
// form, or one layout of an XKR keyboard file, which becomes the table that
// kbd2tbl would write of it.
#pragma once

#include "Cli.h"
#include "KeyTable.h"

#include <string>

namespace tessor::cli {

// Reads `path` into `table`. An XKR keyboard file gives its English layout,
// or with `russian` its Russian one (the 384-byte form holds only that).
// Returns 0, or prints the problem and returns its exit status.
int ReadKeyTableFile(const std::string &path, bool russian, const Environment &env, KeyTable &table);

}  // namespace tessor::cli
