// info, export and import over several fonts in one call: each font gets
// its report or one line of result or error, and the call ends with the
// worst status of them. Outputs are checked against every input and every
// other output before anything is written.
#pragma once

#include "Cli.h"
#include "Interchange.h"

#include <functional>
#include <string>
#include <vector>

namespace tessor::cli {

// For a font whose content was refused: the line that says what the command
// takes instead; empty when there is nothing to add.
using FontHintFn = std::function<std::string(const std::string &font)>;

// The report of every font in turn, as `info FONT` prints it.
int InfoEach(const std::vector<std::string> &fonts, const Environment &env, const FontHintFn &hint);

// 0 when `folder` exists or could be made, with the folders above it (as
// mkdir -p makes them); else its message and status 3.
int MakeFolder(const std::string &folder, const Environment &env);
// The same, quietly: empty, or the message of what failed.
std::string MakeFolderProblem(const std::string &folder);

// Whether OUT names a folder: an existing one, or a name ending in a slash.
bool IsFolderName(const std::string &out);

// Every font into `folder`, each as the file of its name with the
// extension of `base.format` (which must be given), with base's charset.
// A line "FONT: wrote OUT" on the standard output for each font written;
// notes name their font.
int ExportEach(const std::vector<std::string> &fonts, const std::string &folder, const ExportRequest &base,
               const Environment &env, const FontHintFn &hint);

// Every input into `folder`, each as the file of its name (without .gz)
// with the extension .fnt, with base's options. A line "IN: wrote OUT" for
// each font written; notes name their font.
int ImportEach(const std::vector<std::string> &inputs, const std::string &folder, const ImportRequest &base,
               const Environment &env);

}  // namespace tessor::cli
