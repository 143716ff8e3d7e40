/*
 * Builds a MiNT keyboard table from a named XKB layout. The arguments are settled first: layout
 * and variant, character set, code-set number and country code. Then the layout is read, fitted to
 * the character set and written. Doubts that do not stop the work, such as an unknown country or
 * characters the set lacks, are reported as notes. A build without XKB still checks the arguments,
 * then refuses.
 */
#include "Command.h"

#include "Checks.h"
#include "Interchange.h"
#include "KeyTable.h"
#include "PcLayout.h"
#include "utf8.h"
#ifdef TESSOR_HAVE_XKB
#include "XkbLayout.h"
#endif

#include <cstdio>

namespace tessor::cli {

namespace {

const Option akpOption{"akp", true};
const char *const xkbUsage = "tessor-cli xkb2tbl LAYOUT[(VARIANT)] OUT.tbl [--charset NAME] [--akp N]";

int Xkb2Tbl(const Parsed &args, const Environment &env)
{
    const std::string &name = args.file(0), &out = args.file(1);
    std::string layout = name, variant;
    // For de(nodeadkeys) the bracket is at 2 and the length is 14, so the variant is the 14 - 2 -
    // 2 = 10 characters between the brackets. A name without a bracket is all layout and leaves
    // the variant empty.
    if (const std::size_t open = name.find('('); open != std::string::npos) {
        if (name.back() != ')' || open == 0)
            return UsageError(env, "a layout is written as de or de(nodeadkeys)", xkbUsage);
        layout = name.substr(0, open);
        variant = name.substr(open + 1, name.size() - open - 2);
    }
    const gem::charset *charset = gem::find_charset("atarist");
    if (args.isSet(charsetOption)) {
        if (const int status = ChooseCharset(args.value(charsetOption), xkbUsage, env, charset))
            return status;
        // ChooseCharset can succeed and still leave no character set; the code below dereferences
        // the pointer, so that case has to end here.
        if (!charset)
            return UsageError(env, "--charset none names no characters for a table", xkbUsage);
    }
    PcTableRequest request{charset, std::nullopt, 0};
    // For atarist the code set stays unset. Any other set must have a number, since the table has
    // to name it.
    if (charset->name != "atarist") {
        request.codeSet = CodeSetOfCharsetName(charset->name);
        if (!request.codeSet)
            return UsageError(env, "--charset " + std::string(charset->name) +
                                       " has no code-set number a table can name: take an ISO 8859 part or a code page",
                              xkbUsage);
    }
    if (args.isSet(akpOption)) {
        const auto akp = WholeNumber(args.value(akpOption), 0);
        // The range is tested before the cast to 16 bits, which would turn 65536 into 0.
        if (!akp || *akp > 0xFFFF)
            return UsageError(env, "--akp takes a country code from 0 to 65535", xkbUsage);
        request.akp = static_cast<std::uint16_t>(*akp);
    } else if (const auto akp = AkpOfLayout(layout, variant)) {
        request.akp = *akp;
    }
    // Worked out here but told only after the layout has been read, so a layout that XKB does not
    // know gets its own message and no note about a country code.
    const bool akpUnknown = !args.isSet(akpOption) && !AkpOfLayout(layout, variant);
    if (const int status = CheckFiles({{}, {out}, {}}, env))
        return status;
#ifdef TESSOR_HAVE_XKB
    std::string problem;
    const auto pc = ReadXkbLayout(layout, variant, *charset, problem);
    if (!pc) {
        Say(env.err, name + ": " + problem);
        return static_cast<int>(exitRefused);
    }
    if (akpUnknown)
        Say(env.err, "note: no AKP country code is known for layout " + layout + "; the table has 0 (USA): give --akp");
    std::u32string missing;
    const KeyTable table = TableOfPcLayout(*pc, request, missing);
    if (!missing.empty()) {
        std::string list;
        for (const char32_t c : missing) {
            // Room for the longest case: eight hex digits with the blank, brackets and U+ make 13
            // characters and the final zero.
            char code[16];
            std::snprintf(code, sizeof code, " (U+%04X)", static_cast<unsigned>(c));
            list += (list.empty() ? "" : ", ") + gem::utf8_of(c) + code;
        }
        Say(env.err, "note: " + std::string(charset->name) + " lacks these characters of " + name +
                         "; their keys give 0 there: " + list);
    }
    return WriteOutput(out, KeyTableBytes(table), env);
#else
    // Windows keeps its layouts in DLLs that only its own keyboard driver
    // reads as a whole, and a browser has no layout files at all; tables
    // are made from XKB's data only, on Linux.
    (void)request;
    (void)akpUnknown;
    Say(env.err, "xkb2tbl needs the XKB keyboard data and libxkbcommon, which this build does not have; "
                 "make the table on Linux");
    return static_cast<int>(exitRefused);
#endif
}

}  // namespace

Command Xkb2TblCommand()
{
    return {"xkb2tbl", xkbUsage,
            "MiNT keyboard table from a PC keyboard layout of XKB (de, fr, ch(fr), ...),\n"
            "            its characters in --charset (atarist by default; another makes a\n"
            "            0x2773 table naming it); --akp defaults to the layout's country",
            2, {&charsetOption, &akpOption}, Xkb2Tbl};
}

}  // namespace tessor::cli
