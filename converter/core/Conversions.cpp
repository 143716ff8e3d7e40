/*
 * Converts fonts and keyboard layouts between the XKR files and their Atari counterparts, in both
 * directions. Each conversion reads its input into memory, asks a ...Problem function whether the
 * data is acceptable, fills the slots of a Sources array, lets Assemble build the output from a
 * Plan, and writes the result last. Unacceptable input becomes a returned Refusal, before any
 * output is written, whereas file failures are thrown inside the function given to Attempt. The
 * checks must come first, because later steps dereference lookups that are null for input the
 * checks refuse.
 */
#include "Conversions.h"

#include "FontMain.h"
#include "file_system.h"

#include <array>
#include <cstdio>
namespace tessor {

namespace {

std::string InFolder(const std::string &dir, const char *name)
{
    return gem::utf8_from_path(gem::path_from_utf8(dir) / name);
}

// The whole-file read of the converter: at most noteSize bytes.
std::vector<std::uint8_t> ReadWhole(const std::string &path)
{
    std::vector<std::uint8_t> bytes(noteSize);
    bytes.resize(ReadWholeFile(path, bytes));
    return bytes;
}

}  // namespace

// ---- XKR font to GDOS font ---------------------------------------------------

std::string XkrFontProblem(const XkrKind *kind, std::span<const std::uint8_t> bytes)
{
    // A null kind means that the file's size matched no XKR font. The trailer can be checked only
    // after this, since its place follows from the kind's file size. An empty result means no
    // problem.
    if (!kind)
        return "This is corrupted XKR-font";
    if (!HasCrLfTrailer(bytes, kind->fileSize))
        return std::string(kind->corruptedMessage);
    return {};
}

// Builds the GDOS font from the template, the title and the input file's bytes, leaves a copy in
// the work folder and returns the same bytes, so the caller need not read the copy back.
std::vector<std::uint8_t> BuildTempFont(const Plan &plan, std::span<const std::uint8_t> title,
                                        std::span<const std::uint8_t> bitmap, const std::string &templateFile,
                                        const std::string &workDir)
{
    const std::vector<std::uint8_t> templ = On(templateFile, [&] { return ReadByteFile(templateFile, templateSize); });
    Sources sources{};
    sources[static_cast<std::size_t>(Src::Template)] = templ;
    sources[static_cast<std::size_t>(Src::Title)] = title;
    sources[static_cast<std::size_t>(Src::Input)] = bitmap;
    std::vector<std::uint8_t> font = On(templateFile, [&] { return Assemble(plan, sources); });
    // Tested only after the font is assembled, so a template that cannot be read is reported ahead
    // of a missing work folder.
    if (workDir.empty())
        throw CommandError("Cannot make a temporary folder for fonts.tmp");
    const std::string temp = InFolder(workDir, tempFontName);
    On(temp, [&] { WriteByteFile(temp, font); });
    return font;
}

// Writes the font from memory and then removes the copy BuildTempFont made. The copy goes last:
// when the target cannot be written, the exception leaves it in the work folder.
void SaveTempFont(std::span<const std::uint8_t> font, const std::string &target, const std::string &workDir)
{
    On(target, [&] { WriteByteFile(target, font); });
    DeleteFile(InFolder(workDir, tempFontName));
}

Outcome XkrToGdos(const XkrToGdosJob &job)
{
    return Attempt([&](std::vector<std::string> &notes) {
        const XkrKind *kind = XkrKindOfSize(GetFileSize(job.input));
        // Nothing is read when the size is already wrong; XkrFontProblem then refuses on the null
        // kind without looking at the empty bytes.
        const std::vector<std::uint8_t> xkr = kind ? ReadWhole(job.input) : std::vector<std::uint8_t>();
        if (std::string problem = XkrFontProblem(kind, xkr); !problem.empty())
            return Outcome::Refusal(std::move(problem));
        // Checked before BuildTempFont, so a title that is too long leaves no temporary file
        // behind.
        if (job.title.size() > titleLimit)
            return Outcome::Refusal(std::string(titleLengthMessage));
        const std::vector<std::uint8_t> font =
            BuildTempFont(GdosFontPlan(*kind), NameBytesOfTitle(job.title), xkr, job.templateFile, job.workDir);
        SaveTempFont(font, job.output, job.workDir);
        return Outcome{Outcome::Kind::Done, {}, std::move(notes), nullptr};
    });
}

// ---- GDOS font to XKR font ---------------------------------------------------

std::string GdosFontProblem(std::int32_t size)
{
    // A 16x32 font is a valid GDOS font without an XKR counterpart, so it gets its own message
    // before the general size test. The size is the only thing judged here; the contents are not
    // looked at.
    if (size == gdos16x32Size)
        return "This is 16x32 Atari GDOS font.\r\n\r\nFor the moment relevant XKR-family font is not exist.";
    if (!IsGdos256Size(size))
        return "This is corrupted Atari GDOS font.";
    return {};
}

Outcome GdosToXkr(const std::string &input, const std::string &output)
{
    return Attempt([&](std::vector<std::string> &notes) {
        const std::int32_t size = GetFileSize(input);
        if (std::string problem = GdosFontProblem(size); !problem.empty())
            return Outcome::Refusal(std::move(problem));
        const std::vector<std::uint8_t> gdos = ReadWhole(input);
        Sources sources{};
        sources[static_cast<std::size_t>(Src::Input)] = gdos;
        // The dereference relies on GdosFontProblem having refused sizes without a matching XKR
        // kind. An 8x16 font of 4698 bytes, for example, becomes an XKR font of 4098 bytes.
        const std::vector<std::uint8_t> xkr =
            On(input, [&] { return Assemble(XkrFontPlan(*XkrKindOfGdosSize(size)), sources); });
        On(output, [&] { WriteByteFile(output, xkr); });
        return Outcome{Outcome::Kind::Done, {}, std::move(notes), nullptr};
    });
}

// ---- XKR keyboard file to MiNT tables ----------------------------------------

std::string KeyboardFileProblem(std::int32_t size, std::span<const std::uint8_t> bytes)
{
    // Only a file of xkrKbdSize is tested for the CR LF trailer. For the other sizes the bytes are
    // not examined, which is why KbdToTables may pass an empty vector for them.
    if (!IsXkrKbdSize(size) || (size == xkrKbdSize && !HasCrLfTrailer(bytes, size)))
        return "This is corrupted XKR Keyboard layout file!";
    return {};
}

Plan MintTablePlanOf(std::int32_t size, Layout layout)
{
    // A Russian-only file holds one layout, so its size decides the plan and the layout argument
    // is ignored.
    return size == xkrKbdRussianSize ? MintTableFromRussianOnlyPlan() : MintTablePlan(layout);
}

void WriteMintTable(std::span<const std::uint8_t> keyboard, const Plan &plan, const std::string &source,
                    const std::string &target)
{
    Sources sources{};
    sources[static_cast<std::size_t>(Src::Input)] = keyboard;
    // The table is complete in memory before the target is touched, so a failed assembly leaves an
    // existing target as it was.
    const std::vector<std::uint8_t> table = On(source, [&] { return Assemble(plan, sources); });
    On(target, [&] { WriteByteFile(target, table); });
}

Outcome KbdToTables(const KbdToTablesJob &job)
{
    return Attempt([&](std::vector<std::string> &notes) {
        const std::int32_t size = GetFileSize(job.input);
        const std::vector<std::uint8_t> whole = size == xkrKbdSize ? ReadWhole(job.input) : std::vector<std::uint8_t>();
        if (std::string problem = KeyboardFileProblem(size, whole); !problem.empty())
            return Outcome::Refusal(std::move(problem));
        // The full-size file was read for the trailer check, and those same bytes are converted.
        // Other accepted sizes are read here for the first time, with the size as the limit.
        const std::vector<std::uint8_t> kbd =
            size == xkrKbdSize ? whole
                               : On(job.input, [&] { return ReadByteFile(job.input, static_cast<std::size_t>(size)); });
        if (size == xkrKbdRussianSize)
            notes.emplace_back(russianOnlyMessage);
        // An empty target name means that table is not wanted. For a Russian-only file the English
        // table is skipped even when asked for; the note added above tells the user, and the
        // outcome is still Done.
        if (!job.english.empty() && size != xkrKbdRussianSize)
            WriteMintTable(kbd, MintTablePlanOf(size, Layout::English), job.input, job.english);
        if (!job.russian.empty())
            WriteMintTable(kbd, MintTablePlanOf(size, Layout::Russian), job.input, job.russian);
        return Outcome{Outcome::Kind::Done, {}, std::move(notes), nullptr};
    });
}

// ---- MiNT tables to XKR keyboard file ----------------------------------------

std::string MintTableProblem(std::span<const std::uint8_t> table, const std::string &path, const char *layout)
{
    std::string quoted = "\"";
    quoted.append(gem::utf8_from_path(gem::path_from_utf8(path).filename())).append("\"");
    const MintForm *form = MintFormOf(table);
    if (!form)
        return std::string("This is not Atari MiNT ") + layout + " keyboard file!\r\n\r\n" + quoted +
               " does not start with " + MintMagicWords() + ", the marks of MiNT keyboard tables.";
    // A table may be longer than its form needs, but not shorter: exactly keyMapsEnd() bytes are
    // enough.
    if (table.size() < form->keyMapsEnd()) {
        char magic[8];
        std::snprintf(magic, sizeof magic, "0x%04X", form->magic);
        return std::string("This is corrupted Atari MiNT ") + layout + " keyboard file!\r\n\r\n" + quoted +
               " is marked " + magic + " and so needs " + std::to_string(form->keyMapsEnd()) + " bytes, but has " +
               std::to_string(table.size()) + ".";
    }
    return {};
}

Outcome TablesToKbd(const std::string &english, const std::string &russian, const std::string &output)
{
    return Attempt([&](std::vector<std::string> &notes) {
        const std::vector<std::uint8_t> englishTable = On(english, [&] { return ReadByteFile(english, mintReadLimit); });
        const std::vector<std::uint8_t> russianTable = On(russian, [&] { return ReadByteFile(russian, mintReadLimit); });
        // Pointers keep the tables from being copied into the tuples. English comes first, so when
        // both tables are bad its message is the one returned.
        for (const auto &[table, path, layout] : {std::tuple{&englishTable, &english, "English"},
                                                  std::tuple{&russianTable, &russian, "Russian"}})
            if (std::string problem = MintTableProblem(*table, *path, layout); !problem.empty())
                return Outcome::Refusal(std::move(problem));

        Sources sources{};
        sources[static_cast<std::size_t>(Src::Input)] = englishTable;
        sources[static_cast<std::size_t>(Src::Russian)] = russianTable;
        // Both lookups succeed here, because MintTableProblem has refused tables without a known
        // form. Each table brings its own form, so the two need not be of the same one.
        const Plan plan = XkrKbdPlan(*MintFormOf(englishTable), *MintFormOf(russianTable));
        const std::vector<std::uint8_t> kbd = Assemble(plan, sources);
        On(output, [&] { WriteByteFile(output, kbd); });
        return Outcome{Outcome::Kind::Done, {}, std::move(notes), nullptr};
    });
}

}  // namespace tessor
