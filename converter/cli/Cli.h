// tessor-cli: the converter's commands, the viewer's metrics report and the
// viewer's character grid as a PNG, from a shell.
//
// The conversions are the converter's own conversion functions; the report
// and the picture come from the viewer's loader, report and renderer.
// Nothing is converted twice.
#pragma once

#include "FontMain.h"

#include <cstdio>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gem {
struct loaded_font;
class memory_budget;
struct charset;
}

namespace tessor::cli {

inline constexpr const char *programName = "tessor-cli";

enum ExitStatus : int {
    exitDone = 0,
    exitRefused = 1,  // the content of a file was refused
    exitUsage = 2,    // the command line was wrong
    exitIoError = 3,  // a file could not be opened, read or written (a missing one too)
};

struct Environment {
    std::FILE *out = stdout;
    std::FILE *err = stderr;
    // Where the template is looked for, as Tessor looks for it: the start
    // directory (the current directory), the program's directory, the data
    // directory. The commands themselves start in a private directory.
    Places places;
};

// Runs one command line. args[0] is the program's name; the others are taken
// byte for byte (file names are never re-encoded). Returns the exit status.
int Run(const std::vector<std::string> &args, const Environment &env);

// Opens and loads `path` as the viewer does, its warnings on the error
// stream under our name. Returns 0, or prints the failure and returns its
// exit status: the file cannot be read (exitIoError) or is no font (exitRefused).
// When `gemFile` is given and the file is a GEM font, it gets the file's bytes
// (for its further sections); an XKR font leaves it empty. With a budget, the
// operation's memory, the file and the load are taken from it.
int LoadFont(const std::string &path, const Environment &env, gem::loaded_font &font,
             std::vector<std::uint8_t> *gemFile = nullptr, gem::memory_budget *budget = nullptr);

// The whole font file at `path`, as the viewer's loader reads one (nothing
// past its image limit); else nothing, its failure told as LoadFont tells
// it and its status in `status`.
std::optional<std::vector<std::uint8_t>> ReadFontFile(const std::string &path, const Environment &env, int &status);

// The template that shows an XKR font when one is found as Tessor finds
// it, checked and read into `templ` (left empty when none is found: the
// built-in one serves). 0, or the status of the problem told.
int FoundTemplate(const Environment &env, std::vector<std::uint8_t> &templ);

// Prints "tessor-cli: TEXT" on `err`, each CR LF of the converter's messages
// as a line feed.
void Say(std::FILE *err, const std::string &text);

// Prints "tessor-cli: PROBLEM" and the usage line (all of them when `usage`
// is null) on env.err; returns exitUsage.
int UsageError(const Environment &env, const std::string &problem, const char *usage);

// Prints the metrics report of `font` on env.out; its notes name the font
// when one call reports several.
int Info(const std::string &font, const Environment &env, bool notesNameTheFont = false);

// Writes the grid of `font` at `zoom`, with or without the grid bars, as a PNG
// the size of the window's client area.
int Render(const std::string &font, const std::string &png, int zoom, bool gridHidden, const Environment &env);

// Text to render: UTF-8 made characters, each line break a '\n'.
struct TextRequest {
    std::u32string text;
    std::uint32_t effects = 0;               // gem::effect_set
    const gem::charset *charset = nullptr;   // never null
    int zoom = 1;
};

// Writes `text` set in `font` as GEM draws it, as a PNG; with several fonts a
// waterfall, each font's line under the one before, labelled with its name
// and point size. A character the charset or a font lacks is drawn as a box
// and named in a note.
int RenderText(const std::vector<std::string> &fonts, const std::string &png, const TextRequest &text,
               const Environment &env);

// The conversions, each with the files of its command line, checked before
// anything is read or written. An output left empty is not written.

// xkr2gdos: `title` defaults to the one Tessor proposes for the font's size;
// the template `templateFile`, when not named, is found as Tessor finds it,
// else the built-in one serves.
int MakeGdosFont(const std::string &xkr, const std::string &out, const std::optional<std::u16string> &title,
                 const std::string &templateFile, const Environment &env);
// gdos2xkr.
int MakeXkrFont(const std::string &gdos, const std::string &out, const Environment &env);
// kbd2tbl: at least one of the tables is named.
int SplitKeyboard(const std::string &kbd, const std::string &english, const std::string &russian,
                  const Environment &env);
// tbl2kbd.
int JoinTables(const std::string &english, const std::string &russian, const std::string &out, const Environment &env);

}  // namespace tessor::cli
