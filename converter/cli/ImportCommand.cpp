/*
 * Builds the import command, which turns fonts of other formats into GDOS or XKR fonts. Its
 * function copies the options that were given into an ImportRequest, letting ChooseByteOrder and
 * ChooseIndex check theirs on the way. It then decides from the number of files, the output and
 * the size options whether the call is one job for Import or a batch for ImportEach. After a
 * successful import to GDOS with a title, NoteTitleCharacters gets the title.
 */
#include "Command.h"
#include "Interchange.h"

namespace tessor::cli {

namespace {

// The second field tells whether the option takes a value: those with true are read through
// args.value below, those with false only through args.isSet.
const Option toOption{"to", true};
const Option byteOrderOption{"byte-order", true};
// The names of the byte orders from before --byte-order, kept for scripts.
const Option intelOption{"intel", false};
const Option motorolaOption{"motorola", false};
const Option firstOption{"first", true};
const Option lastOption{"last", true};
const Option indexOption{"index", true};
const Option heightOption{"height", true};
const Option pointsOption{"points", true};
const Option dpiOption{"dpi", true};
const Option idOption{"id", true};
const Option assignOption{"assign", false};
const Option hintingOption{"hinting", true};
const Option thresholdOption{"threshold", true};
const Option cellOption{"cell", true};

}  // namespace

Command ImportCommand()
{
    return {"import", importUsage,
            "BDF, PSF (also gzipped) or Windows .FNT or .FON font to GDOS font\n"
            "            (in --byte-order intel or motorola; without it, in the order\n"
            "            ATARI_GEM_FLAGS records, else Intel's; --intel and --motorola say\n"
            "            the same) of font id --id N, or, --to xkr, to XKR font (6x6, 8x8\n"
            "            or 8x16 and monospaced only); the glyphs land on the codes of their\n"
            "            characters in --charset NAME (atarist by default); --first and\n"
            "            --last take a range of codes; --index N picks font N of a .FON,\n"
            "            .TTC or .OTC (from 1); several inputs go into the folder DIR, each\n"
            "            named as its font with the extension .fnt;\n"
            "            a TrueType, OpenType, WOFF or PCF font is drawn by FreeType at\n"
            "            --height PX (the em in pixels down) or --points P at --dpi H[xV]\n"
            "            (72 unless given), monochrome with the font's own hinting unless\n"
            "            --hinting or --threshold N (coverage of 255); a bitmap font takes\n"
            "            its strike of that size; several --points\n"
            "            go into folder DIR as 8.3 files of one font id, and --assign\n"
            "            prints the ASSIGN.SYS lines for them; --to xkr --cell 8x16 (or\n"
            "            6x6, 8x8) draws it to fit the cell, centred on the XKR baseline",
            2,
            {&toOption, &byteOrderOption, &intelOption, &motorolaOption, &titleOption, &charsetOption, &firstOption,
             &lastOption, &indexOption, &heightOption, &pointsOption, &dpiOption, &idOption, &assignOption,
             &hintingOption, &thresholdOption, &cellOption},
            [](const Parsed &args, const Environment &env) {
                ImportRequest request;
                request.in = args.file(0);
                request.out = args.files.back();
                // Only options that were given are stored, so the request's defaults survive and
                // an absent size stays unset, which the choice of job below relies on.
                if (args.isSet(toOption))
                    request.to = args.value(toOption);
                // Stored before --byte-order is handled, because ChooseByteOrder works on the same
                // request and must not have its result overwritten.
                request.intel = args.isSet(intelOption);
                request.motorola = args.isSet(motorolaOption);
                if (args.isSet(byteOrderOption))
                    if (const int status = Told(ChooseByteOrder(args.value(byteOrderOption), request), env, importUsage))
                        return status;
                if (args.isSet(titleOption))
                    request.title = args.value(titleOption);
                if (args.isSet(charsetOption))
                    request.charset = args.value(charsetOption);
                if (args.isSet(firstOption))
                    request.first = args.value(firstOption);
                if (args.isSet(lastOption))
                    request.last = args.value(lastOption);
                // A value that ChooseIndex does not accept ends the command here with its message,
                // before any file is read.
                if (args.isSet(indexOption))
                    if (const int status = Told(ChooseIndex(args.value(indexOption), request), env, importUsage))
                        return status;
                // Options whose text is copied as it stands, each paired with its field. The list
                // compiles only while all the pairs have one type, so a field of another type
                // needs its own statement, like those above.
                for (const auto &[option, field] :
                     {std::pair{&heightOption, &request.height}, std::pair{&pointsOption, &request.points},
                      std::pair{&dpiOption, &request.dpi}, std::pair{&idOption, &request.id},
                      std::pair{&hintingOption, &request.hinting}, std::pair{&thresholdOption, &request.threshold},
                      std::pair{&cellOption, &request.cell}})
                    if (args.isSet(*option))
                        *field = args.value(*option);
                request.assign = args.isSet(assignOption);
                // A folder after one outline font at a size is a family of it.
                const bool family = request.height || request.points || request.cell;
                // A.bdf DIR/ is a batch of one, since no size is given. A.ttf DIR/ --points 10 is
                // a single job, in which Import itself fills the folder. A.ttf B.ttf DIR/ --points
                // 10 is a batch again, because more than two files always make one.
                const bool several = args.files.size() > 2 || (IsFolderName(request.out) && !family);
                // With two files this cannot be true, as they count as several only when the last
                // is a folder; it catches a longer list that ends in a plain file.
                if (several && !IsFolderName(request.out))
                    return UsageError(env, "to import several fonts, name a folder last", importUsage);
                // The batch gets every file but the last, which is the folder, and the same
                // request for all its fonts.
                const int status = several ? ImportEach({args.files.begin(), args.files.end() - 1}, request.out,
                                                        request, env)
                                           : Import(request, env);
                // Skipped after a failure, without a title and for --to xkr, so the title is
                // looked at only once a GDOS import has succeeded.
                if (status == exitDone && request.title && request.to == "gdos")
                    NoteTitleCharacters(*request.title, env);
                return status;
            },
            {}, true};
}

}  // namespace tessor::cli
