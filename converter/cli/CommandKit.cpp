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
    return [command](const std::string &file) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(gem::path_from_utf8(file), ec) || IsGemFont(file))
            return std::string();
        return std::string(command) + " takes GEM fonts (GDOS fonts) and XKR fonts: use `import` for BDF and PSF fonts";
    };
}

std::function<std::string(const Parsed &)> FontHint(const char *command)
{
    return [hint = FontFileHint(command)](const Parsed &args) { return hint(args.file(0)); };
}

// A GEM title keeps one byte per character, the low byte of its UTF-16 code
// unit, so only Latin-1 comes through unchanged.
void NoteTitleCharacters(const std::string &utf8, const Environment &env)
{
    const std::u16string title = FromUtf8(utf8).substr(0, titleLimit);
    std::string list;
    for (std::size_t i = 0; i < title.size(); ++i) {
        if (title[i] <= 0xFF)
            continue;
        // The cut at titleLimit can leave a high surrogate without its partner.
        std::size_t next = i;
        const char32_t code = gem::decode_utf16(title, next).value_or(title[i]);
        const std::size_t units = std::max<std::size_t>(next - i, 1);
        char text[48];
        std::snprintf(text, sizeof text, " (U+%04X) as ", static_cast<unsigned>(code));
        list += (list.empty() ? "\"" : ", \"") + ToUtf8(title.substr(i, units)) + "\"" + text;
        for (std::size_t k = 0; k < units; ++k) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "%s0x%02X", k ? " " : "", TitleByteOfChar(title[i + k]));
            list += byte;
        }
        i += units - 1;
    }
    if (!list.empty())
        Say(env.err, "note: --title: a GEM title holds Latin-1 characters only; stored as their low bytes: " + list);
}

std::optional<long long> WholeNumber(const std::string &text, long long least)
{
    long long value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < least)
        return std::nullopt;
    return value;
}

}  // namespace tessor::cli
