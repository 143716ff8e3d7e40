// The converter's four conversions as plain functions: the files, the title,
// the template and the work folder go in, what happened comes out. The
// command handlers of FontMain call them once their dialogs have named the
// files; tessor-cli calls them with the files of its command line.
//
// The checks of each input and the messages that refuse it are here too, so
// that a handler can refuse an input at the moment the user has chosen it.
#pragma once

#include "ByteFiles.h"
#include "Layouts.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tessor {

// What a conversion did.
struct Outcome {
    enum class Kind {
        Done,     // every output named was written
        Refused,  // an input or the title was refused; nothing was written
        Failed,   // a file operation failed; what was written before stays
    };
    Kind kind = Kind::Done;
    std::string message;  // Refused: the converter's message, as its message box shows it
    // What the converter told on the way, whatever came of it (a keyboard
    // file with the Russian part only).
    std::vector<std::string> notes;
    // Failed: the error, an IoError when a byte file failed (its file() names
    // the file when it is known), else the whole-file read's CommandError.
    std::shared_ptr<const CommandError> error;

    bool done() const { return kind == Kind::Done; }
    static Outcome Refusal(std::string message) { return {Kind::Refused, std::move(message), {}, nullptr}; }
};

// Runs `body`, which returns an Outcome and may add notes to the list it is
// given; an I/O error it throws becomes a failed Outcome with those notes.
template <class Body>
Outcome Attempt(Body &&body)
{
    std::vector<std::string> notes;
    try {
        return body(notes);
    } catch (const IoError &error) {
        return {Outcome::Kind::Failed, {}, std::move(notes), std::make_shared<IoError>(error)};
    } catch (const CommandError &error) {
        return {Outcome::Kind::Failed, {}, std::move(notes), std::make_shared<CommandError>(error)};
    }
}

// Runs `operation`; an I/O error it throws leaves naming `file`, unless it
// names one already.
template <class Operation>
auto On(const std::string &file, Operation &&operation)
{
    try {
        return operation();
    } catch (IoError &error) {
        if (error.file().empty())
            error.setFile(file);
        throw;
    }
}

inline constexpr std::string_view titleLengthMessage =
    "Font title length is limited to 32 letters.\r\nPlease enter it again!";

// ---- XKR font to GDOS font ---------------------------------------------------

// Why an XKR font is refused: `kind` is null when its size is none of an XKR
// font's; else `bytes` (the file read whole) fail the trailer check. Empty
// when it is accepted.
std::string XkrFontProblem(const XkrKind *kind, std::span<const std::uint8_t> bytes);

// The GEM font of `plan` from the template `templateFile`, the name bytes
// `title` and the XKR bitmap `bitmap`, written as fonts.tmp into `workDir`
// (which must be given). Returns its bytes; throws CommandError.
std::vector<std::uint8_t> BuildTempFont(const Plan &plan, std::span<const std::uint8_t> title,
                                        std::span<const std::uint8_t> bitmap, const std::string &templateFile,
                                        const std::string &workDir);

// Copies the assembled font to `target`, then removes fonts.tmp from
// `workDir`. Throws IoError naming `target`, leaving fonts.tmp.
void SaveTempFont(std::span<const std::uint8_t> font, const std::string &target, const std::string &workDir);

struct XkrToGdosJob {
    std::string input;         // the XKR font
    std::string output;        // the GDOS font to write
    std::u16string title;      // at most 32 characters
    std::string templateFile;  // the template, read at its first 1,806 bytes
    std::string workDir;       // the private folder for fonts.tmp
};
Outcome XkrToGdos(const XkrToGdosJob &job);

// ---- GDOS font to XKR font ---------------------------------------------------

// Why a font of `size` bytes is refused as a GDOS font to convert; empty
// when it is one of the three 256-character sizes with an XKR family.
std::string GdosFontProblem(std::int32_t size);

Outcome GdosToXkr(const std::string &input, const std::string &output);

// ---- XKR keyboard file to MiNT tables ----------------------------------------

// Why a keyboard file of `size` bytes is refused; `bytes` is the file read
// whole (only looked at for the 770-byte form). Empty when it is accepted.
std::string KeyboardFileProblem(std::int32_t size, std::span<const std::uint8_t> bytes);

// The plan of the table of `layout` from a keyboard file of `size` bytes:
// the Russian-only form has its own.
Plan MintTablePlanOf(std::int32_t size, Layout layout);

// Writes the table of `plan` to `target` from the keyboard file `keyboard`
// (its bytes, read before any table is written, so that a target naming the
// keyboard file itself still gets its tables). Throws IoError naming
// `target`, or `source` when the keyboard file is short.
void WriteMintTable(std::span<const std::uint8_t> keyboard, const Plan &plan, const std::string &source,
                    const std::string &target);

struct KbdToTablesJob {
    std::string input;    // the XKR keyboard file
    std::string english;  // the English table to write; empty: not written
    std::string russian;  // the Russian table to write; empty: not written
};
// A keyboard file with only the Russian part gives no English table: the
// English target is ignored for it.
Outcome KbdToTables(const KbdToTablesJob &job);

inline constexpr std::string_view russianOnlyMessage =
    "Attention! This special XKR keyboard file contains only Russian part.";

// ---- MiNT tables to XKR keyboard file ----------------------------------------

// Why the MiNT table `table`, read from `path`, cannot be joined; `layout`
// is "English" or "Russian". Empty when it can.
std::string MintTableProblem(std::span<const std::uint8_t> table, const std::string &path, const char *layout);

// Both tables are read and checked before the keyboard file is written, so
// `output` may name one of them and a refused table leaves it as it was.
Outcome TablesToKbd(const std::string &english, const std::string &russian, const std::string &output);

}  // namespace tessor
