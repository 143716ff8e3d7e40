// The viewer's run: take the font from the command line or the open dialog,
// load it, report failures, print the metrics report, show the grid window
// and wait until it closes.
#pragma once

#include "gem_loader.h"

#include <QSize>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace glyphvue {

// The name in every message and the caption of the message box, whatever
// the executable is called.
inline constexpr const char *PROGRAM = "glyphvue";

// Everything the start-up says to or asks of the outside world. The program
// uses the standard streams, Qt's open dialog and a message box; tests put
// their own in.
struct startup_io {
    std::FILE *out = stdout;
    std::FILE *err = stderr;
    // Shows the open dialog with `last` (the previous choice) filled in;
    // nothing when it is cancelled or fails.
    std::function<std::optional<std::string>(const std::string &last)> open_dialog;
    // Shows `text` in a message box captioned with the program name.
    std::function<void(const std::string &text)> failure_box;
    // Largest client area for the window; empty: the desktop's size.
    QSize max_client;
};

// Answers an argument of exactly "--help" or "--version" on `out` and
// returns the exit status, 0; nothing for any other argument, which names a
// font as before. A font file of either name is reached as ./--help.
std::optional<int> answer_info_option(const std::optional<std::string> &arg, std::FILE *out);

// The open dialog and message box of the real program.
startup_io qt_startup_io();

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
std::optional<chosen_font> choose_font(const std::optional<std::string> &arg, startup_io &io);

// The whole run; returns the exit status: 1 when the dialog is cancelled,
// 0 after the window has closed.
int run(const std::optional<std::string> &arg, startup_io &io);

}  // namespace glyphvue
