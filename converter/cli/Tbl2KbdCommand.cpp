#include "Command.h"

#include "ByteFiles.h"
#include "Checks.h"
#include "Layouts.h"
#include "Reasons.h"

namespace tessor::cli {

namespace {

std::string TableHint(const Parsed &args)
{
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string &file = args.file(i);
        std::vector<std::uint8_t> table;
        try {
            table = ReadByteFile(file, mintReadLimit);
        } catch (const CommandError &) {
            continue;
        }
        const MintForm *form = MintFormOf(table);
        if (form && table.size() >= form->keyMapsEnd())
            continue;
        return "tbl2kbd takes MiNT keyboard tables that start with " + MintMagicWords() + " and hold three key maps; " +
               HasBytes(file) + (IsXkrKbdSize(GetFileSize(file)) ? ": use `kbd2tbl` for XKR keyboard files" : "");
    }
    return {};
}

// Where the key maps of the MiNT table `path` end; the command has checked it.
std::uintmax_t MintKeyMapsEnd(const std::string &path)
{
    const MintForm *form = MintFormOf(ReadByteFile(path, 2));
    return form ? form->keyMapsEnd() : mintWrittenForm.keyMapsEnd();
}

}  // namespace

Command Tbl2KbdCommand()
{
    return {"tbl2kbd", "tessor-cli tbl2kbd ENGLISH.tbl RUSSIAN.tbl OUT.kbd",
            "MiNT tables (of any of the three forms) to XKR keyboard file", 3, {},
            [](const Parsed &args, const Environment &env) {
                const int status = JoinTables(args.file(0), args.file(1), args.file(2), env);
                // A keyboard file keeps the three key maps only: say what else
                // the tables held (dead keys and other extensions).
                if (status == exitDone)
                    for (const std::string &table : {args.file(0), args.file(1)})
                        if (const std::uintmax_t lost = NonZeroTail(table, MintKeyMapsEnd(table)))
                            std::fprintf(env.err, "%s: note: %s: %ju bytes after the key maps are not carried over\n",
                                         programName, table.c_str(), lost);
                return status;
            },
            TableHint};
}

}  // namespace tessor::cli
