/*
 * Defines the info command, which prints a single font's report through Info and hands two or more
 * fonts to InfoEach, together with the hint from FontFileHint.
 */
#include "Command.h"

namespace tessor::cli {

Command InfoCommand()
{
    return {"info", "tessor-cli info FONT [FONT...]",
            "print the font's metrics report, then its code range, byte order, flags and size;\n"
            "            of several fonts, each in turn",
            1, {},
            [](const Parsed &args, const Environment &env) {
                if (args.files.size() == 1)
                    return Info(args.file(0), env);
                return InfoEach(args.files, env, FontFileHint("info"));
            },
            FontHint("info"), true};
}

}  // namespace tessor::cli
