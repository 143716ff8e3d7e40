// How tessor-cli words a failure and which exit status it gets: one rule
// for every command. A file that cannot be opened, read or written (a
// missing one included) ends with exitIoError; content that a command
// refuses with exitRefused; wrong usage with exitUsage. The texts of system
// errors are the font library's (error_text), so the same failure reads the
// same in every command.
#pragma once

#include <cstdint>
#include <string>

namespace tessor {
class CommandError;
}

namespace tessor::cli {

// The exit status for a system error number met while loading or reading
// an input: content the program refuses (EINVAL, EFBIG, ENOMEM: a file that
// is no font, or too large for one) is exitRefused, anything else a file
// that could not be read, exitIoError.
int StatusOfError(int err);

// The worse of two exit statuses, for a call over several files: wrong
// usage before a file that could not be read, before refused content,
// before done.
int WorseStatus(int a, int b);

// Why the font `path` could not be loaded, in words a person understands:
// "empty file", "not a GEM font: its header fails the format's checks", or
// the system's text for an open or read failure.
std::string LoadFailureReason(const std::string &path, int err);

// The text for a failed file operation: the system's text when a system
// error lies behind it, else the run time's description ("Read beyond end
// of file."), so a failure reads the same whichever command meets it.
std::string FailureText(const CommandError &error);

// 1754 as "1,754".
std::string Thousands(std::uintmax_t n);

// The size of `path` in bytes as "1,754", or "no size" when it has none.
std::string SizeText(const std::string &path);

}  // namespace tessor::cli
