#include "Batch.h"

#include "Cli.h"
#include "Reasons.h"
#include "file_system.h"
#include "font_files.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>

namespace tessor::cli {

namespace {

void Hint(const FontHintFn &hint, const std::string &font, int status, const Environment &env)
{
    if (status != exitRefused || !hint)
        return;
    if (const std::string line = hint(font); !line.empty())
        Say(env.err, line);
}

// The file's name without its folder and its last extension.
std::string Stem(const std::string &path)
{
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0)
        name.resize(dot);
    return name;
}

}  // namespace

int InfoEach(const std::vector<std::string> &fonts, const Environment &env, const FontHintFn &hint)
{
    int worst = exitDone;
    for (const std::string &font : fonts) {
        const int status = Info(font, env);
        Hint(hint, font, status, env);
        worst = WorseStatus(worst, status);
    }
    return worst;
}

bool IsFolderName(const std::string &out)
{
    std::error_code ec;
    return (!out.empty() && (out.back() == '/' || out.back() == '\\')) ||
           std::filesystem::is_directory(gem::path_from_utf8(out), ec);
}

int ExportEach(const std::vector<std::string> &fonts, const std::string &folder, const ExportRequest &base,
               const Environment &env, const FontHintFn &hint)
{
    const auto format = interchange::format_named(base.format);
    if (!format)
        return UsageError(env,
                          base.format.empty() ? "exporting into a folder needs --format"
                                              : "--format takes bdf, psf, fnt, fon, otb, ttf or woff2",
                          exportUsage);
    const interchange::charset *charset = nullptr;
    if (const int status = ChooseCharset(base.charset, exportUsage, env, charset))
        return status;
    std::error_code ec;
    if (!std::filesystem::is_directory(gem::path_from_utf8(folder), ec)) {
        Say(env.err, folder + ": " + gem::error_text(ENOENT));
        return exitIoError;
    }

    const bool slash = folder.back() == '/' || folder.back() == '\\';
    int worst = exitDone;
    std::set<std::string> written;
    for (const std::string &font : fonts) {
        ExportRequest request = base;
        request.font = font;
        request.out = folder + (slash ? "" : "/") + Stem(font) + "." + base.format;
        request.notesNameTheFont = true;
        int status = exitDone;
        // Two fonts of one name would write one file.
        if (!written.insert(request.out).second) {
            Say(env.err, font + ": " + request.out + " is the output of an earlier font; not written");
            status = exitUsage;
        } else {
            status = Export(request, env);
        }
        if (status == exitDone) {
            std::fprintf(env.out, "%s: wrote %s\n", font.c_str(), request.out.c_str());
            std::fflush(env.out);
        }
        Hint(hint, font, status, env);
        worst = WorseStatus(worst, status);
    }
    return worst;
}

}  // namespace tessor::cli
