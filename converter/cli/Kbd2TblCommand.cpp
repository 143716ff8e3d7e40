/*
 * Offers the command that splits an XKR keyboard file into MiNT tables. Its handler asks for at
 * least one output option and passes the input with both option values to SplitKeyboard. The hint
 * function looks at the input file on its own, by size, trailer and MiNT form.
 */
#include "Command.h"

#include "ByteFiles.h"
#include "Layouts.h"
#include "Reasons.h"

#include <algorithm>

namespace tessor::cli {

namespace {

const Option englishOption{"english", true};
const Option russianOption{"russian", true};
const char *const kbd2tblUsage = "tessor-cli kbd2tbl KBD [--english OUT.tbl] [--russian OUT.tbl]";

// An empty answer means the file has one of the accepted forms, so there is nothing to explain.
std::string KeyboardFileHint(const Parsed &args)
{
    const std::string &file = args.file(0);
    const std::int32_t size = GetFileSize(file);
    std::vector<std::uint8_t> bytes;
    // A file that cannot be read leaves `bytes` empty, and the hint then rests on the size alone.
    try {
        bytes = ReadByteFile(file, static_cast<std::size_t>(std::max(size, 0)));
    } catch (const CommandError &) {
    }
    if (size == xkrKbdBareSize || size == xkrKbdRussianSize || (size == xkrKbdSize && HasCrLfTrailer(bytes, size)))
        return {};
    return "kbd2tbl takes XKR keyboard files of 770 bytes ending in CR LF, of 768 or of 384 bytes; " + HasBytes(file) +
           (size == xkrKbdSize ? " but does not end in CR LF" : MintFormOf(bytes) ? ": it is a MiNT table: use `tbl2kbd`" : "");
}

}  // namespace

Command Kbd2TblCommand()
{
    return {"kbd2tbl", kbd2tblUsage, "XKR keyboard file to MiNT tables; a table not named is not written",
            1, {&englishOption, &russianOption},
            [](const Parsed &args, const Environment &env) {
                if (!args.isSet(englishOption) && !args.isSet(russianOption))
                    return UsageError(env, "name a table to write: --english, --russian or both", kbd2tblUsage);
                return SplitKeyboard(args.file(0), args.value(englishOption), args.value(russianOption), env);
            },
            KeyboardFileHint};
}

}  // namespace tessor::cli
