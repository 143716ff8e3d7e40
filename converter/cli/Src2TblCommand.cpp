/*
 * Turns key table source text into the bytes of a MiNT table. Control runs straight through: the
 * paths are checked, the source is read, and compiling gives either a problem or a table.
 * WriteOutput is reached with a table only, so a source that does not compile writes nothing.
 */
#include "Command.h"

#include "Checks.h"
#include "Interchange.h"
#include "KeySource.h"

#include <variant>

namespace tessor::cli {

Command Src2TblCommand()
{
    return {"src2tbl", "tessor-cli src2tbl SOURCE.src OUT.tbl",
            "keyboard table source (dc.w and dc.b lines) to MiNT keyboard table", 2, {},
            [](const Parsed &args, const Environment &env) {
                const std::string &source = args.file(0), &out = args.file(1);
                if (const int status = CheckFiles({{source}, {out}, {}}, env))
                    return status;
                int status = exitDone;
                const auto text = ReadInput(source, env, status);
                if (!text)
                    return status;
                // The view borrows the bytes of `text`, which therefore has to stay alive until
                // the compile is over.
                const auto compiled =
                    CompileKeySource(std::string_view(reinterpret_cast<const char *>(text->data()), text->size()));
                if (const auto *problem = std::get_if<SourceProblem>(&compiled)) {
                    Say(env.err, source + ":" + std::to_string(problem->line) + ": expected " + problem->expected);
                    return static_cast<int>(exitRefused);
                }
                return WriteOutput(out, KeyTableBytes(std::get<KeyTable>(compiled)), env);
            }};
}

}  // namespace tessor::cli
