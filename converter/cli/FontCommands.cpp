/*
 * Loads fonts from disk and either prints their metrics or draws them as PNG pictures.
 * ReadFontFile fetches the bytes and LoadFont turns them into a font, finding the template first
 * when the font is XKR. Info reports on the result, while Render and RenderText load through
 * LoadWholeFont, which adds the chained sections, and both end in WritePicture. Each step prints
 * its own message on failure and returns an exit status, which callers pass on without printing
 * again.
 */
#include "file_system.h"
#include "ByteFiles.h"
#include "Cli.h"
#include "Interchange.h"
#include "FontJobs.h"
#include "Checks.h"
#include "Layouts.h"

#include "font_report.h"
#include "charset_table.h"
#include "gem_loader.h"
#include "grid_render.h"
#include "utf8.h"

#include "Platform.h"
#include "GridPng.h"
#include "TextPng.h"
#include "Progress.h"
#include "Reasons.h"

#include <cerrno>
#include <cstdio>
#include <utility>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <optional>
#include <vector>

namespace tessor::cli {

namespace {

// What the metrics report leaves out: the code range, the byte order, the
// flags and the file's size, in the report's own layout.
std::string FontFacts(const std::string &path, const gem::loaded_font &font)
{
    // Pads the label to 12 characters so that the colons line up: "characters" has 10 and gets two
    // spaces after it.
    const auto line = [](const char *label, const std::string &value) {
        char head[32];
        std::snprintf(head, sizeof head, " %-12s: ", label);
        return head + value + "\n";
    };
    // The names of the set bits, joined by commas: monospaced and compressed give "monospaced,
    // compressed". An empty result is printed as "none" below.
    std::string flags;
    for (const auto &[bit, name] : {std::pair{gem::FLAG_MONOSPACED, "monospaced"},
                                    std::pair{gem::FLAG_COMPRESSED, "compressed"},
                                    std::pair{gem::FLAG_HOR_TABLE, "horizontal table"}})
        if (font.flags & bit)
            flags += (flags.empty() ? "" : ", ") + std::string(name);
    // Codes 32 to 255 read "32 to 255 (0x20 to 0xFF)". The longest text two 32-bit numbers can
    // give is 53 characters, so 64 bytes hold it.
    char range[64];
    std::snprintf(range, sizeof range, "%d to %d (0x%02X to 0x%02X)", font.info.first_ade, font.info.last_ade,
                  static_cast<unsigned>(font.info.first_ade), static_cast<unsigned>(font.info.last_ade));
    return line("characters", range) +
           line("byte order", font.order == gem::byte_order::motorola ? "Motorola" : "Intel") +
           line("flags", flags.empty() ? "none" : flags) + line("file size", SizeText(path) + " bytes") + "\n";
}

}  // namespace

// Returns the whole file, or nothing after printing the reason. `status` is written only on
// failure, so a caller must test the result and not the status.
std::optional<std::vector<std::uint8_t>> ReadFontFile(const std::string &path, const Environment &env, int &status)
{
    // Some systems open a directory for reading; none can read a font from it.
    std::error_code ec;
    // An error from is_directory itself is dropped and counts as "no directory"; a missing file is
    // then reported by the open below with its real reason.
    int err = std::filesystem::is_directory(gem::path_from_utf8(path), ec) ? EISDIR : 0;
    std::vector<std::uint8_t> bytes;
    if (!err) {
        // Cleared so that a stale value from an earlier call is not taken for the reason of this
        // one; an open that fails without setting errno counts as EIO.
        errno = 0;
        const gem::file_handle file(gem::open_file(path, "rb"));
        err = !file ? (errno ? errno : EIO) : gem::read_bounded(file.get(), gem::MAX_IMAGE_BYTES, bytes);
    }
    if (!err)
        return bytes;
    Say(env.err, path + ": " + LoadFailureReason(path, err));
    status = StatusOfError(err);
    return std::nullopt;
}

// Fills `templ` with the template file that XKR fonts need. When no template path is known it
// still returns exitDone and leaves `templ` as it was, so success does not mean that there is a
// template.
int FoundTemplate(const Environment &env, std::vector<std::uint8_t> &templ)
{
    const std::string found = env.places.templatePath();
    if (found.empty())
        return exitDone;
    if (const int status = CheckFiles({{}, {}, found}, env))
        return status;
    try {
        templ = ReadByteFile(found, templateSize);
    } catch (const CommandError &error) {
        Say(env.err, "template " + found + ": " + FailureText(error));
        return exitIoError;
    }
    return exitDone;
}

// Reads and decodes the font at `path`. `gemFile`, which may be null, receives the file's bytes
// for a GEM font only; after an XKR font it is unchanged, so callers that look for chained
// sections then pass on an empty vector.
int LoadFont(const std::string &path, const Environment &env, gem::loaded_font &font, std::vector<std::uint8_t> *gemFile,
             gem::memory_budget *budget)
{
    int status = exitDone;
    std::optional<std::vector<std::uint8_t>> bytes = ReadFontFile(path, env, status);
    if (!bytes)
        return status;
    std::vector<std::uint8_t> templ;
    // Decided from the bytes, not the extension. Only an XKR font looks for the template, so a
    // template that cannot be read does not stop a GEM font from loading.
    const bool xkr = IsXkrFont(*bytes);
    if (xkr)
        if (const int found = FoundTemplate(env, templ))
            return found;
    std::FILE *err = env.err;
    // Captures the stream pointer by value, so the sink does not depend on `env`. fputs adds no
    // line end, so a line must bring its own.
    const gem::warning_sink warnings{programName, [err](const std::string &line) {
                                    std::fputs(line.c_str(), err);
                                    std::fflush(err);
                                }};
    if (const int rc = LoadGemOrXkr(*bytes, path, templ, warnings, font, budget)) {
        Say(env.err, path + ": " + LoadFailureReason(path, rc));
        return StatusOfError(rc);
    }
    // The bytes are moved out, not copied, so this has to come after the decoding, which still
    // reads them.
    if (gemFile && !xkr)
        *gemFile = std::move(*bytes);
    return exitDone;
}

// Prints the metrics report, a line for each further section and then the facts from FontFacts to
// standard output, in that order; notes go to the error stream. A font_error from the sections
// ends the command with exitRefused after the metrics report has already been written.
int Info(const std::string &font, const Environment &env, bool notesNameTheFont)
{
    // One memory budget for the font and all its sections.
    gem::memory_budget budget;
    gem::loaded_font loaded;
    std::vector<std::uint8_t> gemFile;
    if (const int status = LoadFont(font, env, loaded, &gemFile, &budget))
        return status;
    // The name's bytes are characters of the Atari ST charset, printed in UTF-8.
    const gem::charset &atari = *gem::find_charset("atarist");
    std::string name;
    // The cast keeps bytes above 127 from turning negative where char is signed, which would look
    // up the wrong character.
    for (const char *c = loaded.info.name; *c; ++c)
        gem::append_utf8(name, atari.unicode_of(static_cast<unsigned char>(*c)));
    std::fputs(gem::metrics_report(font, loaded.info, name).c_str(), env.out);
    // A file of chained sections: each further one on a line of its own.
    interchange::notes notes;
    std::vector<interchange::gem_section> sections;
    try {
        sections = FurtherSections(gemFile, loaded, font, notes, &budget);
    } catch (const interchange::font_error &error) {
        Say(env.err, error.what());
        return exitRefused;
    }
    // The loaded font itself is section 1, and the count rises before it is printed, so the first
    // further section is "section 2".
    std::size_t number = 1;
    for (const interchange::gem_section &section : sections)
        std::fputs(("section " + std::to_string(++number) + " at byte " + std::to_string(section.at) + ": codes " +
                    std::to_string(section.font.info.first_ade) + " to " +
                    std::to_string(section.font.info.last_ade) + "\n")
                       .c_str(),
                   env.out);
    std::fputs(FontFacts(font, loaded).c_str(), env.out);
    for (const std::string &note : notes)
        Say(env.err, "note: " + (notesNameTheFont ? font + ": " : std::string()) + note);
    std::fflush(env.out);
    return exitDone;
}

namespace {

// Writes a picture of `size` as the PNG `png`; `what` names it in messages
// ("FONT at zoom 3").
int WritePicture(const std::string &png, gem::grid_size size, const std::string &what, const PictureRenderer &render,
                 const Environment &env)
{
    // Gives, for example, "FONT at zoom 3 (640 x 480 pixels)".
    const auto describe = [&] {
        return what + " (" + std::to_string(size.width) + " x " + std::to_string(size.height) + " pixels)";
    };
    // WritePicturePng clamps its piece sizes between 1 and the picture's width and height, which
    // is undefined for a size below 1, so an empty picture has to stop here.
    if (size.width <= 0 || size.height <= 0) {
        Say(env.err, "cant render font " + describe() + ": the picture is empty");
        return exitRefused;
    }
    // The largest width or height that the PNG format allows; it also keeps the casts to 32 bits
    // in WritePicturePng exact.
    constexpr std::int64_t pngMax = std::numeric_limits<std::int32_t>::max();
    if (size.width > pngMax || size.height > pngMax) {
        Say(env.err, "cant render font " + describe() + ": the picture is too large");
        return exitRefused;
    }
    // Many image viewers open nothing larger than this a side.
    constexpr std::int64_t viewerLimit = 32767;
    // Only a note: the picture is written all the same.
    if (size.width > viewerLimit || size.height > viewerLimit)
        Say(env.err, "note: " + png + " will be " + std::to_string(size.width) + " x " + std::to_string(size.height) +
               " pixels; many image viewers open no picture over 32,767 pixels a side");
    try {
        // Commit comes last, after every row has gone through the writer. A CommandError from any
        // earlier step skips it and is reported with the path of the PNG.
        ByteFileWriter file(png);
        Progress progress(env.err, "rendering " + png, IsTerminal(env.err));
        WritePicturePng(
            size, render, [&file](std::span<const std::uint8_t> bytes) { file.write(bytes); }, 1 << 20,
            [&progress](std::int64_t done, std::int64_t rows) { progress.update(done, rows); });
        file.commit();
    } catch (const CommandError &error) {
        Say(env.err, png + ": " + FailureText(error));
        return exitIoError;
    }
    return exitDone;
}

// "'ß' (U+00DF": a character as a note names it; control characters by
// their number alone.
std::string CharacterName(char32_t c)
{
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(c));
    std::string name;
    // Leaves out the quoted character for codes below 0x20 and for 0x7F, so that no control
    // character reaches the terminal; a tab gives just "(U+0009".
    if (c >= 0x20 && c != 0x7F) {
        name += '\'';
        gem::append_utf8(name, c);
        name += "' ";
    }
    // The bracket stays open on purpose: NoteMissingCharacters closes it, after adding the code
    // when the charset has one.
    name += '(';
    name += number;
    return name;
}

// Loads the font with every section chained in its file, for drawing. A
// chain that ends at a stale link loses nothing and gets no note.
int LoadWholeFont(const std::string &path, const Environment &env, gem::loaded_font &font)
{
    // One memory budget for the font and all its sections.
    gem::memory_budget budget;
    std::vector<std::uint8_t> gemFile;
    if (const int status = LoadFont(path, env, font, &gemFile, &budget))
        return status;
    // Needs the raw file as well as the font, since the chain is followed through the file's
    // bytes. It draws on the budget that LoadFont has already used, so the limit holds for the
    // font and its sections together.
    const gem::section_chain chain = gem::add_further_sections(gemFile, font, &budget);
    if (chain.error) {
        Say(env.err, path + ": " + gem::too_large_text(chain, budget.limit()));
        return exitRefused;
    }
    if (!chain.stale_link)
        for (const std::string &note : chain.notes)
            Say(env.err, "note: " + path + ": " + note);
    return exitDone;
}

// The text's characters that the font cannot draw, one note each: they are
// drawn as the font's '?', or as a box when it has none.
void NoteMissingCharacters(std::u32string_view text, const gem::charset &set, const std::string &fontName,
                           const gem::loaded_font &font, const Environment &env)
{
    // Depends on the font alone, so it is chosen once and ends each note.
    const char *drawnAs = gem::font_has_code(font, '?') ? "; it is drawn as '?'" : "; it is drawn as a box";
    std::u32string noted;
    for (const char32_t c : text) {
        // Line feeds get no note, and a character is looked at once however often it occurs: a
        // missing one used three times gives one note.
        if (c == U'\n' || noted.find(c) != std::u32string::npos)
            continue;
        noted += c;
        // Two ways to be missing: the charset has no code for the character, or it has one that
        // the font does not cover. A character that passes both tests is skipped without a note.
        const auto code = set.code_of(c);
        std::string note = "note: ";
        note += CharacterName(c);
        if (!code) {
            note += ") has no code in ";
            note += set.name;
        } else if (!gem::font_has_code(font, *code)) {
            note += ", code ";
            note += std::to_string(*code);
            note += ") is not in ";
            note += fontName;
        } else {
            continue;
        }
        note += drawnAs;
        Say(env.err, note);
    }
}

}  // namespace

// Draws the font's whole character grid. The files are checked before the font is loaded, so a
// refused output path costs no work.
int Render(const std::string &font, const std::string &png, int zoom, bool gridHidden, const Environment &env)
{
    if (const int status = CheckFiles({{font}, {png}, {}, false}, env))
        return status;
    gem::loaded_font loaded;
    if (const int status = LoadWholeFont(font, env, loaded))
        return status;
    const gem::grid_view view{zoom, gridHidden};
    return WritePicture(
        png, gem::layout_size(loaded.info, view), font + " at zoom " + std::to_string(zoom),
        [&](const gem::grid_rect &rect, std::uint8_t *rgb, std::size_t stride) {
            gem::render_grid(loaded, view, rect, rgb, stride);
        },
        env);
}

// Draws the text in each font, one band per font. `fonts` must hold at least one path, since a
// single font's path names the picture in messages. If one font fails to load, the command ends
// before the PNG is begun.
int RenderText(const std::vector<std::string> &fonts, const std::string &png, const TextRequest &request,
               const Environment &env)
{
    std::vector<std::string> inputs = fonts;
    if (const int status = CheckFiles({inputs, {png}, {}, false}, env))
        return status;
    const gem::charset &set = *request.charset;
    const bool waterfall = fonts.size() > 1;
    // Asked once outside the loop, so that several fonts do not repeat the note.
    if (request.effects & gem::EFFECT_SHADOW)
        Say(env.err, "note: " + std::string(gem::SHADOW_NOT_DRAWN));
    TextPicture picture;
    picture.zoom = request.zoom;
    // A waterfall's fonts stand a few pixels apart.
    picture.gap = waterfall ? 4 : 0;
    for (const std::string &path : fonts) {
        gem::loaded_font font;
        if (const int status = LoadWholeFont(path, env, font))
            return status;
        NoteMissingCharacters(request.text, set, path, font, env);
        std::vector<std::int32_t> codes;
        // The label and the text share one list of codes with no line break between them, so the
        // text starts right after the label.
        if (waterfall) {
            // The label, set in the font itself: its name, whose bytes are
            // codes of the font, and its size.
            for (const char *c = font.info.name; *c; ++c)
                codes.push_back(static_cast<unsigned char>(*c));
            // For a 10 point font this is " 10 pt: ". It is plain ASCII, so widening it char by
            // char below gives the right code points; it then goes through the charset, unlike the
            // name.
            std::string size = " ";
            size += std::to_string(font.info.point);
            size += " pt: ";
            for (const std::int32_t code : gem::codes_of_text(std::u32string(size.begin(), size.end()), set))
                codes.push_back(code);
        }
        for (const std::int32_t code : gem::codes_of_text(request.text, set))
            codes.push_back(code);
        picture.bands.push_back(gem::lay_out_text(font, codes, request.effects));
    }
    std::string what = waterfall ? std::to_string(fonts.size()) + " fonts" : fonts[0];
    what += " at zoom ";
    what += std::to_string(request.zoom);
    return WritePicture(
        png, picture.size(), what,
        [&](const gem::grid_rect &rect, std::uint8_t *rgb, std::size_t stride) { picture.render(rect, rgb, stride); },
        env);
}

}  // namespace tessor::cli
