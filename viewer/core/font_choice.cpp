/*
 * Loads a font together with the sections chained behind it, first from the command-line argument
 * and then from dialog choices until one loads. Both routes in choose_font go through load_path,
 * whose return code alone decides success. Trouble in the chained sections becomes warning text
 * and leaves that code 0, so the first section is still shown.
 */
#include "font_choice.h"

#include "file_system.h"
#include "font_sections.h"
#include "view_args.h"

namespace gem {

int load_path(const std::string &path, std::FILE *err, loaded_font &out)
{
    const warning_sink warnings{PROGRAM, [err](const std::string &line) {
                                    std::fputs(line.c_str(), err);
                                    std::fflush(err);
                                }};
    // One memory budget for the font and every section chained behind it.
    memory_budget budget;
    // Keeps the file's bytes past the first load, since the further sections are read from them.
    std::vector<std::uint8_t> file;
    if (const int rc = load_font_path(path, warnings, out, &budget, &file))
        return rc;
    const section_chain chain = add_further_sections(file, out, &budget);
    // A stale link loses nothing and is no warning here.
    std::string lines;
    // Dropping every note is enough: load_sections stops at its first note, so a stale link's note
    // is the only one.
    for (const std::string &note : chain.stale_link ? std::vector<std::string>{} : chain.notes)
        lines += std::string(PROGRAM) + ": warning: " + path + ": " + note + "\n";
    if (chain.error)
        lines += std::string(PROGRAM) + ": warning: " + path + ": " + too_large_text(chain, budget.limit()) +
                 "; they are left out\n";
    if (!lines.empty())
        warnings.emit(lines);
    return 0;
}

std::optional<chosen_font> choose_font(const std::optional<std::string> &arg, const choice_io &io)
{
    chosen_font chosen;
    if (arg) {
        chosen.path = font_path_from_arg(*arg);
        const int rc = load_path(chosen.path, io.err, chosen.font);
        if (rc == 0)
            return chosen;
        std::fprintf(io.err, "%s: cant load font %s: %s\n", PROGRAM, chosen.path.c_str(), error_text(rc).c_str());
        std::fflush(io.err);
    }
    // The dialog starts empty and keeps the last choice between passes.
    std::string last;
    for (;;) {
        std::optional<std::string> picked = io.open_dialog(last);
        if (!picked)
            return std::nullopt;
        last = *picked;
        chosen.path = *picked;
        // Each pass starts from an empty font, so nothing from a failed attempt, the argument's
        // included, stays in it.
        chosen.font = loaded_font{};
        const int rc = load_path(chosen.path, io.err, chosen.font);
        if (rc == 0)
            return chosen;
        io.failure_box("cant load font " + chosen.path + ": " + error_text(rc));
    }
}

}  // namespace gem
