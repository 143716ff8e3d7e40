#include "Command.h"
#include "Interchange.h"

namespace tessor::cli {

namespace {

const Option toOption{"to", true};
const Option intelOption{"intel", false};
const Option motorolaOption{"motorola", false};
const Option firstOption{"first", true};
const Option lastOption{"last", true};
const Option indexOption{"index", true};

}  // namespace

Command ImportCommand()
{
    return {"import", importUsage,
            "BDF, PSF (also gzipped) or Windows .FNT or .FON font to GDOS font\n"
            "            (in the byte order ATARI_GEM_FLAGS records, else Motorola's, unless\n"
            "            --intel or --motorola) or, --to xkr, to XKR font (6x6, 8x8 or 8x16\n"
            "            and monospaced only); the glyphs land on the codes of their\n"
            "            characters in --charset NAME (atarist by default); --first and\n"
            "            --last take a range of codes; --index N picks font N of a .FON\n"
            "            (from 1); several inputs go into the folder DIR, each named as its\n"
            "            font with the extension .fnt",
            2,
            {&toOption, &intelOption, &motorolaOption, &titleOption, &charsetOption, &firstOption, &lastOption,
             &indexOption},
            [](const Parsed &args, const Environment &env) {
                ImportRequest request;
                request.in = args.file(0);
                request.out = args.files.back();
                if (args.isSet(toOption))
                    request.to = args.value(toOption);
                request.intel = args.isSet(intelOption);
                request.motorola = args.isSet(motorolaOption);
                if (args.isSet(titleOption))
                    request.title = args.value(titleOption);
                if (args.isSet(charsetOption))
                    request.charset = args.value(charsetOption);
                if (args.isSet(firstOption))
                    request.first = args.value(firstOption);
                if (args.isSet(lastOption))
                    request.last = args.value(lastOption);
                if (args.isSet(indexOption)) {
                    const auto index = WholeNumber(args.value(indexOption), 1);
                    if (!index)
                        return UsageError(env, "--index takes a whole number of 1 or more", importUsage);
                    request.index = static_cast<std::size_t>(*index - 1);
                }
                const bool several = args.files.size() > 2 || IsFolderName(request.out);
                if (several && !IsFolderName(request.out))
                    return UsageError(env, "to import several fonts, name a folder last", importUsage);
                const int status = several ? ImportEach({args.files.begin(), args.files.end() - 1}, request.out,
                                                        request, env)
                                           : Import(request, env);
                if (status == exitDone && request.title && request.to == "gdos")
                    NoteTitleCharacters(*request.title, env);
                return status;
            },
            {}, true};
}

}  // namespace tessor::cli
