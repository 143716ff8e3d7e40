/*
 * Writes a keyboard table out as source text, the reverse of src2tbl. The input is read into a
 * KeyTable, pair lists that compiling would reorder are noted on the error stream, and the text
 * goes to the second file or, without one, to the output stream. Notes and text use separate
 * streams, so piped source stays free of messages.
 */
#include "Command.h"

#include "Checks.h"
#include "Interchange.h"
#include "KeySource.h"
#include "KeyTableFiles.h"

#include <algorithm>

namespace tessor::cli {

namespace {

const Option russianLayoutOption{"russian", false};

}  // namespace

Command Tbl2SrcCommand()
{
    return {"tbl2src", "tessor-cli tbl2src TABLE.tbl|XKR.kbd [OUT.src] [--russian]",
            "MiNT keyboard table (or an XKR keyboard file's English layout, or with\n"
            "            --russian its Russian one) to its source; without OUT.src on the\n"
            "            standard output",
            1, {&russianLayoutOption},
            [](const Parsed &args, const Environment &env) {
                // The second file is optional, so the upper limit is tested here, before any path
                // is looked at.
                if (args.files.size() > 2)
                    return UsageError(env, "too many arguments", "tessor-cli tbl2src TABLE.tbl|XKR.kbd [OUT.src] [--russian]");
                const std::string &in = args.file(0);
                // An empty name stands for the output stream from here on: it keeps the output out
                // of the path check and later picks the branch that prints.
                const std::string out = args.files.size() > 1 ? args.file(1) : std::string();
                if (const int status = CheckFiles({{in}, out.empty() ? std::vector<std::string>{} : std::vector{out}, {}}, env))
                    return status;
                KeyTable table;
                if (const int status = ReadKeyTableFile(in, args.isSet(russianLayoutOption), env, table))
                    return status;
                // The compiler puts the pair lists in scancode order, as
                // MiNT's own tables have them; a table that has them otherwise
                // comes back with the same pairs in that order.
                for (std::size_t list = 0; list < pairListCount; ++list)
                    if (!std::ranges::is_sorted(table.pairs[list], {}, &KeyPair::scancode))
                        Say(env.err, "note: " + in + ": the " +
                                         std::string(InfoOf(static_cast<KeySection>(keyMapCount + list)).name) +
                                         " is not in scancode order; its source compiles to it in that order");
                const std::string text = KeySourceText(table);
                if (out.empty()) {
                    // The text ends at its first zero byte here, while the file branch below
                    // writes it by its length.
                    std::fputs(text.c_str(), env.out);
                    std::fflush(env.out);
                    return static_cast<int>(exitDone);
                }
                return WriteOutput(out, std::span(reinterpret_cast<const std::uint8_t *>(text.data()), text.size()), env);
            },
            {}, true};
}

}  // namespace tessor::cli
