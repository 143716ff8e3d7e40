/*
 * Checks a font collection, given as a folder or as an ASSIGN.SYS, and prints the findings
 * followed by a table. The lambda in CheckCommand parses --dpi, then Check picks the reader that
 * suits the path, and both readers fill the same collection. Notes go to env.err and leave the
 * status alone, while a single finding changes it.
 */
#include "Command.h"

#include "Reasons.h"
#include "file_system.h"
#include "gdos_collection.h"

#include <cerrno>
#include <filesystem>

namespace tessor::cli {

namespace {

const Option dpiOption{"dpi", true};
constexpr const char *checkUsage = "tessor-cli check DIR|ASSIGN.SYS [--dpi H[xV]]";

int Check(const std::string &where, std::optional<interchange::resolution> dpi, const Environment &env)
{
    interchange::collection collection;
    std::error_code ec;
    // A path that is missing or cannot be looked up counts as no folder, so read_assign gets it
    // and its error is the one reported.
    const bool folder = std::filesystem::is_directory(gem::path_from_utf8(where), ec);
    if (const int err = folder ? interchange::read_folder(where, LoadFailureReason, collection)
                               : interchange::read_assign(where, LoadFailureReason, collection)) {
        // EINVAL is taken as a verdict on the content and gives exitRefused; every other error
        // counts as a failed read and gives exitIoError.
        if (err == EINVAL) {
            Say(env.err, where + ": not an ASSIGN.SYS: it is no text; check takes a folder of fonts or an ASSIGN.SYS");
            return exitRefused;
        }
        Say(env.err, where + ": " + gem::error_text(err));
        return exitIoError;
    }
    for (const std::string &note : collection.notes)
        Say(env.err, "note: " + note);
    const interchange::check_result result = interchange::check_collection(collection, dpi);
    for (const std::string &note : result.notes)
        Say(env.err, "note: " + note);
    std::string text;
    for (const interchange::finding &finding : result.findings)
        text += finding.text + "\n";
    // The blank line only parts findings from the table, so without findings the output starts
    // with the table.
    if (!result.findings.empty())
        text += "\n";
    text += interchange::collection_table(result.rows);
    std::fputs(text.c_str(), env.out);
    std::fflush(env.out);
    // A collection with findings shares its status with a file that is no ASSIGN.SYS, so a caller
    // tells them apart by the output.
    return result.findings.empty() ? exitDone : exitRefused;
}

}  // namespace

Command CheckCommand()
{
    return {"check", checkUsage,
            "check a GDOS font collection, the GEM fonts of a folder or those an\n"
            "            ASSIGN.SYS lists (from its PATH, else its own folder): one line for\n"
            "            each fault (an id on two faces, one face on two ids, one id and size\n"
            "            twice, a size whose pixel height does not fit --dpi, fonts\n"
            "            that fail to load or load with warnings, listed files missing, fonts\n"
            "            listed nowhere or under no device, lines not understood), then a\n"
            "            table of the collection; status 1 when anything is wrong",
            1, {&dpiOption},
            [](const Parsed &args, const Environment &env) {
                std::optional<interchange::resolution> dpi;
                // The assignment inside the condition stores the parsed value and tests it at
                // once. Without --dpi nothing is parsed and dpi stays empty, which
                // check_collection has to accept.
                if (args.isSet(dpiOption) && !(dpi = interchange::parse_dpi(args.value(dpiOption))))
                    return UsageError(env, dpiUsage, checkUsage);
                return Check(args.file(0), dpi, env);
            }};
}

}  // namespace tessor::cli
