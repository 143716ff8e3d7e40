/*
 * Defines the gdos2xkr command: MakeXkrFont does the work on the two files, and a hint built from
 * the input's size points to export.
 */
#include "Command.h"

namespace tessor::cli {

Command Gdos2XkrCommand()
{
    return {"gdos2xkr", "tessor-cli gdos2xkr GDOS OUT", "GDOS font to XKR font", 2, {},
            [](const Parsed &args, const Environment &env) { return MakeXkrFont(args.file(0), args.file(1), env); },
            [](const Parsed &args) {
                return "gdos2xkr takes 256-character GDOS fonts of 1,754, 2,650 or 4,698 bytes; " +
                       HasBytes(args.file(0)) + ": use `export`";
            }};
}

}  // namespace tessor::cli
