/*
 * Builds the export command: its usage and help text, the options it takes and the function that
 * runs it. That function copies the parsed arguments into an ExportRequest, with the last file as
 * the output, and checks the family name. It then either exports one font to one file through
 * Export or hands all the fonts and a folder to ExportEach.
 */
#include "Command.h"
#include "Interchange.h"
#include "Title.h"

namespace tessor::cli {

namespace {

const Option formatOption{"format", true};
const Option familyOption{"name", true};

}  // namespace

Command ExportCommand()
{
    return {"export", exportUsage,
            "GDOS or XKR font to BDF (X11, FreeType), PSF (Linux console),\n"
            "            Windows .FNT or .FON, OTB (bitmap OpenType for Pango), or TTF and\n"
            "            WOFF2 (outlines that trace the pixels, for everything else); the\n"
            "            format follows OUT's extension unless --format says (.bdf in\n"
            "            Unicode, .psf with a Unicode table); --charset NAME says which\n"
            "            character each code is: atarist (the default), iso8859-1 ...\n"
            "            iso8859-16, cp437, cp850, cp866, cp874, cp1250 ... cp1257, koi8-r,\n"
            "            koi8-u, or none (codes stay numbers); several fonts go into the\n"
            "            folder DIR, each named as its font with the extension of --format;\n"
            "            --name FAMILY gives the font written a family name of its own",
            2, {&formatOption, &charsetOption, &familyOption},
            [](const Parsed &args, const Environment &env) {
                ExportRequest request;
                request.font = args.file(0);
                request.out = args.files.back();
                request.format = args.value(formatOption);
                // Left alone when the option is absent, so the request keeps its own default
                // charset; the family below works the same way.
                if (args.isSet(charsetOption))
                    request.charset = args.value(charsetOption);
                if (args.isSet(familyOption))
                    request.family = args.value(familyOption);
                // Checked ahead of the split into one or several fonts, so a refused name stops
                // the command before either path starts.
                if (const int status = Told(CheckFamilyName(request.family), env, exportUsage))
                    return status;
                if (args.files.size() == 2 && !IsFolderName(request.out))
                    return Export(request, env);
                // Reached with more than two files, or with a folder as output. A.fnt B.fnt C.bdf
                // stops here, while A.fnt DIR/ goes on to ExportEach.
                if (!IsFolderName(request.out))
                    return UsageError(env, "to export several fonts, name a folder last", exportUsage);
                // The range leaves out the last file, which is the folder.
                return ExportEach({args.files.begin(), args.files.end() - 1}, request.out, request, env,
                                  FontFileHint("export"));
            },
            FontHint("export"), true};
}

}  // namespace tessor::cli
