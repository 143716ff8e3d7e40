// The viewer's run: take the font from the command line or the open dialog,
// load it, report failures, print the metrics report, show the grid window
// and wait until it closes.
#pragma once

#include "font_choice.h"
#include "gem_loader.h"

#include <QSize>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace glyphvue {

using gem::chosen_font;
using gem::PROGRAM;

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

// gem::choose_font with this start-up's streams, dialog and message box.
std::optional<chosen_font> choose_font(const std::optional<std::string> &arg, startup_io &io);

// The whole run; returns the exit status: 1 when the dialog is cancelled,
// 0 after the window has closed.
int run(const std::optional<std::string> &arg, startup_io &io);

}  // namespace glyphvue
