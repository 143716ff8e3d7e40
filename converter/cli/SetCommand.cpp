/*
 * Defines the set command, which rewrites header fields of font files in place. The handler turns
 * the options into one header_edit and has it checked before any font is opened; SetFields() then
 * takes each font through reading, parsing, editing in memory and writing back. Every failure
 * before the write returns early, so that font's file is left as it was.
 */
#include "Command.h"

#include "Reasons.h"
#include "Title.h"
#include "file_system.h"
#include "gem_header_edit.h"
#include "safe_write.h"

#include <cstdio>
#include <tuple>

namespace tessor::cli {

namespace {

const Option idOption{"id", true};
const Option nameOption{"name", true};
const Option pointsOption{"points", true};
constexpr const char *setUsage = "tessor-cli set FONT... [--id N] [--name TEXT] [--points N]";

// A name's 8-bit characters as UTF-8, for the terminal.
std::string NameText(const std::string &name)
{
    // The cast keeps bytes from 0x80 up from turning negative where char is signed.
    std::u16string text;
    for (const char byte : name)
        text += TitleCharOfByte(static_cast<std::uint8_t>(byte));
    return ToUtf8(text);
}

// Edits one font file in place; a line on the standard output says what changed.
int SetFields(const std::string &font, const interchange::header_edit &edit, const Environment &env)
{
    std::vector<std::uint8_t> bytes;
    {
        // The handle lives only in this block, so the font is no longer held open when it is
        // written back.
        const gem::file_handle file(gem::open_file(font, "rb"));
        const int err = file ? gem::read_bounded(file.get(), gem::MAX_IMAGE_BYTES, bytes) : errno;
        if (err) {
            Say(env.err, font + ": " + LoadFailureReason(font, err));
            return StatusOfError(err);
        }
    }
    std::FILE *err = env.err;
    const gem::warning_sink warnings{programName, [err](const std::string &line) { std::fputs(line.c_str(), err); }};
    gem::loaded_font loaded;
    if (const int rc = gem::load_font(bytes, font, warnings, loaded)) {
        Say(env.err, font + ": " + LoadFailureReason(font, rc));
        return StatusOfError(rc);
    }
    std::string problem;
    // The edit works on the bytes in memory; a count of 0 means it was refused, with problem
    // saying why.
    const std::size_t sections = interchange::edit_headers(bytes, loaded, edit, problem);
    if (!sections) {
        Say(env.err, font + ": " + problem);
        return exitRefused;
    }
    if (const int rc = gem::write_file_safely(font, bytes)) {
        Say(env.err, font + ": " + gem::error_text(rc));
        return exitIoError;
    }
    // Parts come in the order id, point, name, with a comma only after an earlier part: id 5, 12
    // point, name "X" in all 2 sections.
    std::string done;
    if (edit.font_id)
        done += "id " + std::to_string(*edit.font_id);
    if (edit.point)
        done += (done.empty() ? "" : ", ") + std::to_string(*edit.point) + " point";
    if (edit.name)
        done += (done.empty() ? "name \"" : ", name \"") + NameText(*edit.name) + "\"";
    if (sections > 1)
        done += " in all " + std::to_string(sections) + " sections";
    std::fprintf(env.out, "%s: %s\n", font.c_str(), done.c_str());
    // Sends the line out before the next font's messages, which may go to the error stream.
    std::fflush(env.out);
    return exitDone;
}

}  // namespace

Command SetCommand()
{
    return {"set", setUsage,
            "set the font id, the point size or the name in the headers of GEM fonts,\n"
            "            every chained section, in the file's byte order; nothing else of\n"
            "            the file changes; a name longer than 31 characters is refused",
            1, {&idOption, &nameOption, &pointsOption},
            [](const Parsed &args, const Environment &env) {
                interchange::header_edit edit;
                // Words and numbers beyond the 16-bit field are told the range
                // that the header edit takes.
                for (const auto &[option, field, range] :
                     {std::tuple{&idOption, &edit.font_id, "a font id from 0 to 32767"},
                      {&pointsOption, &edit.point, "a point size from 1 to 767"}})
                    if (args.isSet(*option)) {
                        const auto n = WholeNumber(args.value(*option), 0);
                        // --id 70000 ends here as wrong usage; --id 40000 fits 16 bits and goes on
                        // to edit_problem().
                        if (!n || *n > 65535)
                            return UsageError(env, std::string("--") + option->name + " takes " + range, setUsage);
                        *field = static_cast<std::int32_t>(*n);
                    }
                if (args.isSet(nameOption)) {
                    const auto text = Utf16OfUtf8(args.value(nameOption));
                    if (!text)
                        return UsageError(env, "--name is not valid UTF-8", setUsage);
                    std::string name;
                    for (const char16_t c : *text) {
                        // Characters beyond 16 bits arrive as surrogate pairs, both halves above
                        // 0xFF, so they are refused too.
                        if (c > 0xFF) {
                            Say(env.err, "--name: a GEM font's name holds Latin-1 characters only");
                            return static_cast<int>(exitRefused);
                        }
                        name += static_cast<char>(TitleByteOfChar(c));
                    }
                    edit.name = name;
                }
                // An empty --name still counts as a field, since the optional is set.
                if (!edit.font_id && !edit.point && !edit.name)
                    return UsageError(env, "name a field to set: --id, --name or --points", setUsage);
                if (const std::string problem = interchange::edit_problem(edit); !problem.empty()) {
                    // The cast below makes this return an int like the others, as a lambda's
                    // deduced return type must be the same throughout.
                    Say(env.err, problem);
                    return static_cast<int>(exitRefused);
                }
                int status = exitDone;
                // One font's failure does not stop the others; with one refused and one
                // unreadable, the call ends with exitIoError.
                for (const std::string &font : args.files)
                    status = WorseStatus(status, SetFields(font, edit, env));
                return status;
            },
            {}, true};
}

}  // namespace tessor::cli
