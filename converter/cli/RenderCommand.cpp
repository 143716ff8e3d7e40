/*
 * Defines the render command, which draws either a font's character grid or a given text into a
 * PNG. The handler checks the options first and then hands over to Render() or, with --text, to
 * RenderText(), so wrong usage is reported before either runs. --text picks the form, and each
 * form refuses the options that belong only to the other.
 */
#include "Command.h"

#include "Title.h"
#include "charset_table.h"
#include "text_effects.h"
#include "utf8.h"

#include <limits>

namespace tessor::cli {

namespace {

// The flag tells whether a value follows the option. The command is given pointers to these
// objects, so they must outlive it.
const Option zoomOption{"zoom", true};
const Option noGridOption{"no-grid", false};
const Option textOption{"text", true};
const Option effectsOption{"effects", true};
const char *const renderUsage =
    "tessor-cli render FONT OUT.png [--zoom N] [--no-grid]\n"
    "       tessor-cli render FONT... OUT.png --text TEXT [--effects bold,light,italic,underline,outline,shadow]\n"
    "                         [--zoom N] [--charset NAME]";

// The text as characters: UTF-8, where a line feed or the two characters
// \n start a new line and \\ stands for one backslash.
std::optional<std::u32string> TextOf(const std::string &utf8)
{
    std::u32string text;
    // decode_utf8() moves i past the character it read, so utf8[i] below is the byte after it.
    for (std::size_t i = 0; i < utf8.size();) {
        const std::optional<char32_t> c = gem::decode_utf8(utf8, i);
        if (!c)
            return std::nullopt;
        // Working left to right, an a followed by two backslashes and an n gives a, one backslash
        // and a plain n, not a new line. A backslash before anything else, or at the end, stays as
        // it is.
        if (*c == U'\\' && i < utf8.size() && (utf8[i] == 'n' || utf8[i] == '\\'))
            text += utf8[i++] == 'n' ? U'\n' : U'\\';
        else
            text += *c;
    }
    return text;
}

}  // namespace

Command RenderCommand()
{
    Command command{"render", renderUsage,
            "write the font's character grid as the viewer shows it, as a PNG\n"
            "            (zoom 3 and the grid on unless told otherwise); with --text, the text\n"
            "            set in the font as GEM draws it, with GEM's text effects, through the\n"
            "            Atari ST charset unless told otherwise; with several fonts a\n"
            "            waterfall, one labelled line per font",
            2, {&zoomOption, &noGridOption, &textOption, &effectsOption, &charsetOption},
            [](const Parsed &args, const Environment &env) {
                const bool text = args.isSet(textOption);
                long long zoom = 3;
                if (args.isSet(zoomOption)) {
                    const auto value = WholeNumber(args.value(zoomOption), 1);
                    // The upper limit makes the casts to int below exact.
                    if (!value || *value > std::numeric_limits<int>::max())
                        return UsageError(env, "--zoom takes a whole number of 1 or more", renderUsage);
                    zoom = *value;
                }
                // The last name is the output and the others are fonts; fonts[0] below needs at
                // least two names.
                const std::vector<std::string> fonts(args.files.begin(), args.files.end() - 1);
                const std::string &png = args.files.back();
                if (!text) {
                    if (fonts.size() > 1)
                        return UsageError(env, "several fonts make a waterfall of text, which needs --text",
                                          renderUsage);
                    // Render() is not given these two, so they are refused here instead of being
                    // silently passed over.
                    if (args.isSet(effectsOption) || args.isSet(charsetOption))
                        return UsageError(env, "--effects and --charset go with --text", renderUsage);
                    return Render(fonts[0], png, static_cast<int>(zoom), args.isSet(noGridOption), env);
                }
                if (args.isSet(noGridOption))
                    return UsageError(env, "--no-grid is for the grid, not for --text", renderUsage);
                TextRequest request;
                request.zoom = static_cast<int>(zoom);
                const auto characters = TextOf(args.value(textOption));
                if (!characters)
                    return UsageError(env, "--text is not valid UTF-8", renderUsage);
                request.text = *characters;
                // Carries the word that was not recognised into the message.
                std::string bad;
                const auto effects = gem::parse_effects(args.value(effectsOption), bad);
                if (!effects)
                    return UsageError(env, "unknown effect \"" + bad +
                                               "\"; the effects are bold, light, italic, underline, outline, shadow",
                                      renderUsage);
                request.effects = *effects;
                const std::string charsetName = args.isSet(charsetOption) ? args.value(charsetOption) : "atarist";
                request.charset = gem::find_charset(charsetName);
                if (!request.charset) {
                    // Built only when the lookup fails, from the charset table itself, so the
                    // message follows the table; "none" is left out.
                    std::string names;
                    for (const std::string_view name : gem::charset_names())
                        if (name != "none") {
                            if (!names.empty())
                                names += ", ";
                            names += name;
                        }
                    return UsageError(env, "unknown charset \"" + charsetName + "\"; the charsets are " + names,
                                      renderUsage);
                }
                return RenderText(fonts, png, request, env);
            },
            FontHint("render")};
    // The waterfall takes more names than the two of the plain form.
    command.severalFiles = true;
    return command;
}

}  // namespace tessor::cli
