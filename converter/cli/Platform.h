// What tessor-cli alone asks of the operating system: its command line as
// UTF-8, where the running program lies, and whether a stream is a
// terminal. File work is the file layer's (file_system.h, safe_write.h).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tessor::cli {

// The command line as UTF-8 strings. On POSIX the arguments are taken byte
// for byte (file names are never re-encoded). Windows hands main its
// arguments in the ANSI code page, which cannot hold every name, so there the
// UTF-16 command line is read instead; the standard streams are made binary
// there too, so that reports are the same bytes as on other systems.
std::vector<std::string> CommandLine(int argc, char **argv);

// The directory that holds the running program; empty when it cannot be told.
std::string ProgramDirectory();

// Whether `stream` is a terminal (a console window on Windows).
bool IsTerminal(std::FILE *stream);

}  // namespace tessor::cli
