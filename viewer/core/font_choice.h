// How the viewer finds its font: from the command-line argument if there is
// one, else from the open dialog until a font loads or the dialog is
// cancelled. Each front end supplies its dialog and message box.
#pragma once

#include "gem_loader.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace gem {

// The name in every message and the caption of the message box, whatever
// the executable is called.
inline constexpr const char *PROGRAM = "glyphvue";

struct choice_io {
    std::FILE *err = stderr;
    // Shows the open dialog with `last` (the previous choice) filled in;
    // nothing when it is cancelled or fails.
    std::function<std::optional<std::string>(const std::string &last)> open_dialog;
    // Shows `text` in a message box captioned with the program name.
    std::function<void(const std::string &text)> failure_box;
};

// Opens `path` for binary reading and loads it, warnings to `err`.
// Returns 0 or the error code: the one opening left, or the loader's.
int load_path(const std::string &path, std::FILE *err, loaded_font &out);

struct chosen_font {
    std::string path;
    loaded_font font;
};

// Finds and loads the font: from the argument if there is one (a failure
// goes to the error stream), then from the dialog until a load succeeds (a
// failure goes to the message box and the dialog comes back with the path
// filled in). Nothing when the dialog is cancelled.
std::optional<chosen_font> choose_font(const std::optional<std::string> &arg, const choice_io &io);

}  // namespace gem
