/*
 * Makes a GDOS font from an XKR font and words the hint for an input that is not one. The handler
 * leaves the conversion to MakeGdosFont and adds a note on the title's characters after success.
 * The hint judges the file by size first and by its CR LF ending second, then names the command
 * that fits it better.
 */
#include "Command.h"

#include "ByteFiles.h"
#include "Layouts.h"
#include "Reasons.h"
#include "Title.h"

namespace tessor::cli {

namespace {

const Option templateOption{"template", true};

std::string XkrFontHint(const Parsed &args)
{
    const std::string &file = args.file(0);
    const std::int32_t size = GetFileSize(file);
    const XkrKind *kind = XkrKindOfSize(size);
    if (kind) {
        std::vector<std::uint8_t> bytes;
        // A failed read is passed over: `bytes` stays empty, and the trailer check below decides
        // with that.
        try {
            bytes = ReadByteFile(file, static_cast<std::size_t>(size));
        } catch (const CommandError &) {
        }
        // Size and ending both fit, so the input is not at fault and there is nothing to hint at.
        if (HasCrLfTrailer(bytes, size))
            return {};
    }
    const std::string takes = "xkr2gdos takes XKR fonts of 1,154, 2,050 or 4,098 bytes ending in CR LF; " + HasBytes(file);
    if (kind)
        return takes + " but does not end in CR LF";
    return takes + (IsGemFont(file) ? ": it is a GEM font already: use `gdos2xkr` or `export`"
                                    : ": use `import` for BDF and PSF fonts");
}

}  // namespace

Command Xkr2GdosCommand()
{
    return {"xkr2gdos", "tessor-cli xkr2gdos XKR OUT [--title TEXT] [--template FILE]",
            "XKR font to GDOS font; the title defaults to that of the font's size,\n"
            "            the template 08.qtv is looked for in the current directory, the\n"
            "            program's directory and the installed data directory",
            2, {&titleOption, &templateOption},
            [](const Parsed &args, const Environment &env) {
                // Without --title this stays empty, which is distinct from a title given as empty
                // text.
                std::optional<std::u16string> title;
                if (args.isSet(titleOption))
                    title = FromUtf8(args.value(titleOption));
                const int status = MakeGdosFont(args.file(0), args.file(1), title, args.value(templateOption), env);
                // The note speaks of a title that was written, so it waits for success and is left
                // out for a default title.
                if (status == exitDone && title)
                    NoteTitleCharacters(args.value(titleOption), env);
                return status;
            },
            XkrFontHint};
}

}  // namespace tessor::cli
