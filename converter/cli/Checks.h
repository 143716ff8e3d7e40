// Checks made before a command reads or writes anything, so that a command
// line that cannot work is refused whole, with its reason, and loses nothing.
#pragma once

#include "Cli.h"
#include "FontJobs.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tessor::cli {

// The files a command line names, by role.
struct CommandFiles {
    std::vector<std::string> inputs;   // must be existing regular files
    std::vector<std::string> outputs;  // written by the command
    std::string templateFile;          // a template to use, when one is named or found
    bool checkInputs = true;           // false: the inputs are only compared with the outputs
};

// 0 when the command may run. Otherwise prints the problem and returns its
// status: an input that is missing or not a regular file, or an output that
// is a directory (3); a template
// that is missing, too short or whose blocks are no headers of XKR fonts (1);
// an output that is the same file as an
// input or as another output, whatever names are used for it (2).
int CheckFiles(const CommandFiles &files, const Environment &env);

// 0 when no output is the same file as an input or as another output,
// whatever names are used for them (on Windows, whatever their case), also
// for files not made yet. Otherwise prints the first such pair and returns 2.
// `outputPerInput`: output i is made of input i, and two outputs that are
// one file are named by their inputs.
int CheckDistinct(const std::vector<std::string> &inputs, const std::vector<std::string> &outputs,
                  const Environment &env, bool outputPerInput = false);

// The number of bytes in `file` from byte `from` to its end when any of them
// is not zero; 0 when they all are, or the file cannot be read.
std::uintmax_t NonZeroTail(const std::string &file, std::uintmax_t from);

// Why the template bytes `templ` cannot serve, naming the first block at
// fault ("block 1 (bytes 602 to 1203, for 8x8 fonts): ..."); empty when
// every block can.
std::string TemplateBlocksProblem(std::span<const std::uint8_t> templ);

// The template built into the program, used when none is found.
using tessor::BuiltInTemplate;

}  // namespace tessor::cli
