// ASSIGN.SYS, the list of a GDOS installation: a PATH line naming the folder
// of fonts and drivers, then device lines (a device number, letter flags and
// a driver file), each followed by the font files that device may use.
// Plain text; ';' starts a comment. It is read leniently (CR LF or LF, tabs,
// any case, flags before font names) and every line skipped is kept with its
// reason, so that a check can name it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace interchange {

// A font file named on a line of its own.
struct assign_font {
    std::string file;
    std::size_t line = 0;  // counted from 1
};

struct assign_device {
    int number = 0;     // 1 to 99: 01-10 screens, 11-20 plotters, 21-30 printers, 31-40 metafiles, ...
    std::string flags;  // letters after the number, as written ("p", "r", or none)
    std::string driver;
    std::size_t line = 0;
    std::vector<assign_font> fonts;
};

// A line that is neither empty, a comment, a PATH, a device nor a font.
struct assign_skip {
    std::size_t line = 0;
    std::string text;  // the line as written, without its line break
    std::string why;
};

struct assign_sys {
    std::optional<std::string> path;  // as written, e.g. "C:\GEMSYS\"
    std::vector<assign_device> devices;
    std::vector<assign_font> loose;   // font lines before the first device line: under no device
    std::vector<assign_skip> skipped;
};

assign_sys parse_assign(std::string_view text);

// The device line "NN[flags] DRIVER" alone (as `assign --device` takes it);
// nothing when `text` is none. The driver may be left out here.
std::optional<assign_device> parse_device_line(std::string_view text);

// The text of an ASSIGN.SYS: the PATH line when there is one, then each
// device line and its fonts, lines ending in CR LF as on the Atari and PC-GEM.
std::string assign_text(const assign_sys &assign);

// The device a list of fonts goes under unless told otherwise: the screen,
// "01 SCREEN.SYS".
assign_device screen_device();

// Whether ASSIGN.SYS can name `file`: a DOS 8.3 name (one to eight
// characters, then a dot and up to three), without blanks, control
// characters or characters the reader takes as no file name.
bool is_assign_file_name(std::string_view file);

// The device's number as ASSIGN.SYS writes it, two digits ("01").
std::string device_number_text(int number);

// Whether two file names are one on the Atari's and DOS's file systems,
// which ignore the case of ASCII letters.
bool same_file_name(std::string_view a, std::string_view b);

}  // namespace interchange
