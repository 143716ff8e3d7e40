// Unit FontMain: the converter's shared state and its command handlers.
//
// Each handler runs one command from start to end through the Ui: it asks for
// files, classifies them by size, reports problems in message boxes and ends
// with its last step, which remembers the directory of FileName1 in `pa`. A
// failed file operation ends the command at once through Ui::showError and
// skips that last step, so `pa` stays as it was.
#pragma once

#include "Layouts.h"
#include "Title.h"
#include "Ui.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessor {

struct Outcome;

// Where the converter finds its files. The desktop program fills it from its
// own location; a command-line program may name the files directly.
struct Places {
    std::string startDir;    // `pah`: the current directory at start
    std::string programDir;  // directory of the running Tessor executable; may be empty
    std::string dataDir;     // installed data directory; may be empty
    std::string binDir;      // installed programs directory; may be empty
    // A private folder of the running program for the fonts it assembles
    // (fonts.tmp), made and removed by the program; never the start
    // directory, which may be read-only or hold a file of the user's by
    // that name. Empty when none could be made: the commands that need it
    // then fail.
    std::string workDir;
    std::string templateFile;  // when not empty: the template, instead of searching
    std::string viewerFile;    // when not empty: the viewer, instead of searching

    // Start directory = the current directory, data and programs directories
    // = the installed ones.
    static Places Default(const std::string &programDir = {});

    // The template: templateFile when set, else the first of the start,
    // program and data directories that holds it; empty when missing.
    std::string templatePath() const;
    // The viewer: viewerFile when set, else the one beside the running
    // program, else the installed one. Never the start directory's own: a
    // folder the user works in must not decide which program runs.
    std::string viewerPath() const;
};

// The viewer's file name on this platform.
#ifdef _WIN32
inline constexpr const char *viewerFileName = "glyphvue.exe";
#else
inline constexpr const char *viewerFileName = "glyphvue";
#endif
inline constexpr const char *templateFileName = "08.qtv";
inline constexpr const char *tempFontName = "fonts.tmp";
inline constexpr std::size_t noteSize = 16987;  // largest whole-file read

class FontMain {
public:
    FontMain(Ui &ui, Places places);

    // The commands, named as the main window names them.
    void btnOpenClick();       // view a font
    void btnXKR2GDOSClick();   // XKR font to GDOS font
    void btnGDOS2XKRClick();   // GDOS font to XKR font
    void btnKbdToTblClick();   // XKR keyboard file to MiNT tables
    void btnMiNTToXKRClick();  // MiNT tables to XKR keyboard file
    void btnExitClick();

    // Operations the commands share: read the title of the GDOS font FileName1
    // into the font name field; encode the font name field into `b`.
    void btnGDOSTitleClick();
    void BtnFontNameClick();

    // Where the template and the viewer are found now; empty when missing.
    std::string templatePath() const;
    std::string viewerPath() const;
    // fonts.tmp in the private work folder; empty without one.
    std::string tempFontPath() const;

    // Shared state.
    std::string pa;          // last-used directory: initial directory of every dialog
    const std::string pah;   // start directory, without a trailing separator
    std::string FileName1;   // first chosen input
    std::string Filename2;   // second chosen input (the Russian table)
    bool XKR = false;        // the input has an XKR font size
    bool GDOS = false;       // the input has a GDOS size the command accepts
    bool XKRKBD = false;     // the input has an XKR keyboard file size
    std::int32_t bb = 0;     // 1 when the trailer check failed
    std::array<std::uint8_t, noteSize> Note{};  // whole-file read buffer
    std::size_t noteLength = 0;                 // bytes of the last whole-file read
    NameField<std::u16string> a;  // title characters read from a font
    NameField<std::uint8_t> b;    // encoded title, by header offset
    std::u16string UpdateName;    // the title being encoded

private:
    // Runs a command body; the body returns early after a message. Unless an
    // I/O error ended it, the last step sets `pa` from FileName1.
    void command(const std::function<void()> &body);
    void message(std::string_view text, MessageKind kind = MessageKind::Problem);
    std::optional<std::string> run(const FileDialogSetup &setup);
    // Whole-file read of `path` into Note; sets bb when the trailer at `size` fails.
    void trailerCheck(const std::string &path, std::int32_t size);
    std::span<const std::uint8_t> noteBytes() const { return {Note.data(), noteLength}; }
    // Shows a conversion's refusal, or ends the command with its failure.
    void report(const Outcome &outcome);
    std::string missingFileMessage(const std::string &file, const char *directoryWord) const;

    Ui &ui_;
    Places places_;
};

}  // namespace tessor
