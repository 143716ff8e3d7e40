/*
 * Reads a keyboard file into a KeyTable. An XKR file is first turned into the bytes of a MiNT
 * table in memory, so that both kinds go through the same ReadKeyTable.
 */
#include "KeyTableFiles.h"

#include "ByteFiles.h"
#include "Interchange.h"
#include "Layouts.h"
#include "Reasons.h"

namespace tessor::cli {

namespace {

// A table with its lists is a few kilobytes at most; an XKR keyboard file
// 770 bytes.
constexpr std::size_t keyFileLimit = 64 * 1024;

}  // namespace

int ReadKeyTableFile(const std::string &path, bool russian, const Environment &env, KeyTable &table)
{
    std::vector<std::uint8_t> bytes;
    try {
        // One byte more than the limit is enough to tell that a file is too large, without reading
        // all of it.
        bytes = ReadByteFile(path, keyFileLimit + 1);
    } catch (const CommandError &error) {
        Say(env.err, path + ": " + FailureText(error));
        return exitIoError;
    }
    const auto size = static_cast<std::int32_t>(bytes.size());
    // The MiNT form is tested first, so a MiNT table that happens to have an XKR size is not
    // converted.
    const bool xkr = !MintFormOf(bytes) && (size == xkrKbdBareSize || size == xkrKbdRussianSize ||
                                            (size == xkrKbdSize && HasCrLfTrailer(bytes, size)));
    if (xkr) {
        const Layout layout = russian || size == xkrKbdRussianSize ? Layout::Russian : Layout::English;
        const Plan plan = size == xkrKbdRussianSize ? MintTableFromRussianOnlyPlan() : MintTablePlan(layout);
        Sources sources{};
        sources[static_cast<std::size_t>(Src::Input)] = bytes;
        bytes = Assemble(plan, sources);
    }
    std::string problem;
    if (bytes.size() > keyFileLimit)
        problem = "larger than a keyboard table can be";
    else if (auto read = ReadKeyTable(bytes, problem)) {
        // The caller's table is replaced only on success.
        table = std::move(*read);
        return exitDone;
    }
    Say(env.err, path + ": not a MiNT keyboard table or XKR keyboard file: " + problem);
    return exitRefused;
}

}  // namespace tessor::cli
