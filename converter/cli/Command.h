// One subcommand of tessor-cli: its name, usage, options and what it runs.
// Each command lives in a file of its own (InfoCommand.cpp, ...); Cli.cpp
// holds only the table of them, the parser and the help.
#pragma once

#include "Batch.h"
#include "Cli.h"
#include "FontJobs.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessor::cli {

// An option of a command: a value it takes (--zoom N, --zoom=N) or a switch.
struct Option {
    const char *name;  // without the leading dashes
    bool takesValue;
};

// Options that several commands share.
inline const Option titleOption{"title", true};
inline const Option charsetOption{"charset", true};

// A command's arguments after the parser has checked them: the files, byte
// for byte, and the options given, each with its last value.
struct Parsed {
    std::vector<std::string> files;
    std::map<std::string, std::string> options;

    const std::string &file(std::size_t i) const { return files[i]; }
    bool isSet(const Option &option) const { return options.count(option.name) != 0; }
    std::string value(const Option &option) const
    {
        const auto it = options.find(option.name);
        return it == options.end() ? std::string() : it->second;
    }
};

struct Command {
    const char *name;
    const char *usage;   // its usage lines, the second and later indented by 7 spaces
    const char *about;   // what it does, lines indented by 12 spaces after the first
    std::size_t files;   // positional arguments
    std::vector<const Option *> options;
    std::function<int(const Parsed &, const Environment &)> run;
    // When the command refused the content of its input: one line saying
    // what the command takes and what to use instead; empty when the input
    // was of the right kind (a title or template was refused).
    std::function<std::string(const Parsed &)> hint = {};
    bool severalFiles = false;  // takes more positional arguments than `files`
};

// The commands, in the order of the help; each defined in its own file.
Command InfoCommand();
Command RenderCommand();
Command Xkr2GdosCommand();
Command Gdos2XkrCommand();
Command Kbd2TblCommand();
Command Tbl2KbdCommand();
Command ExportCommand();
Command ImportCommand();
Command CheckCommand();
Command SetCommand();
Command AssignCommand();
Command Src2TblCommand();
Command Tbl2SrcCommand();
Command KbdPictureCommand();
Command Xkb2TblCommand();

// Helpers the commands share.

// "NAME has N bytes", for the hints.
std::string HasBytes(const std::string &file);
// Whether `file` loads as a GEM font, tried quietly.
bool IsGemFont(const std::string &file);
// For the font commands: the hint for a file that is no GEM or XKR font.
FontHintFn FontFileHint(const char *command);
std::function<std::string(const Parsed &)> FontHint(const char *command);
// A note naming the title characters that a GEM title cannot hold.
void NoteTitleCharacters(const std::string &utf8, const Environment &env);
// A whole number of at least `least` in `text`, or nothing; what a --dpi
// value must be: the font jobs' own.
using tessor::WholeNumber;
using tessor::dpiUsage;

}  // namespace tessor::cli
