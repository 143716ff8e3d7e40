/*
 * Wording shared by the commands' hints and notes; FontHint adapts FontFileHint's per-file hint to
 * the parsed arguments that Run passes after a refusal.
 */
#include "Command.h"

#include "Reasons.h"
#include "Title.h"
#include "file_system.h"
#include "gem_loader.h"
#include "utf8.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>

namespace tessor::cli {

std::string HasBytes(const std::string &file)
{
    return file + " has " + SizeText(file) + " bytes";
}

bool IsGemFont(const std::string &file)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(gem::path_from_utf8(file), ec))
        return false;
    // One too large to load is a GEM font all the same.
    gem::loaded_font font;
    const int rc = gem::load_font_path(file, gem::warning_sink{}, font);
    return rc == 0 || rc == ENOMEM;
}

FontHintFn FontFileHint(const char *command)
{
    // Only the pointer is captured, so the text of `command` must outlive the returned function.
    return [command](const std::string &file) {
        std::error_code ec;
        // A missing file or a GEM font gets no hint, since pointing to `import` would not help
        // there.
        if (!std::filesystem::is_regular_file(gem::path_from_utf8(file), ec) || IsGemFont(file))
            return std::string();
        return std::string(command) + " takes GEM fonts (GDOS fonts) and XKR fonts: use `import` for BDF and PSF fonts";
    };
}

std::function<std::string(const Parsed &)> FontHint(const char *command)
{
    // file(0) is not bounds-checked: a command using this hint needs `files` of at least 1.
    return [hint = FontFileHint(command)](const Parsed &args) { return hint(args.file(0)); };
}

void NoteTitleCharacters(const std::string &utf8, const Environment &env)
{
    if (const std::string note = TitleCharactersNote(utf8); !note.empty())
        Say(env.err, "note: " + note);
}

}  // namespace tessor::cli
