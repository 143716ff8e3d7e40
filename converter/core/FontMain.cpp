#include "FontMain.h"

#include "ByteFiles.h"
#include "file_system.h"
#include "gem_loader.h"

#include <cstdio>
#include <filesystem>
#include <tuple>

namespace fs = std::filesystem;

#ifndef TESSOR_DATA_DIR
#define TESSOR_DATA_DIR ""
#endif
#ifndef TESSOR_BIN_DIR
#define TESSOR_BIN_DIR ""
#endif

namespace tessor {

void Ui::showIoError(const std::string &file, const IoError &error)
{
    showFileError(file, ErrorReportText(error.what()));
}

namespace {

std::string Join(const std::string &dir, const std::string &name)
{
    if (dir.empty())
        return {};
    return gem::utf8_from_path(gem::path_from_utf8(dir) / gem::path_from_utf8(name));
}

std::string Absolute(const std::string &path)
{
    std::error_code ec;
    const fs::path abs = fs::absolute(gem::path_from_utf8(path), ec);
    return ec ? path : gem::utf8_from_path(abs);
}

// The first of `dirs` that holds `name`, as a path; empty when none does.
std::string FindIn(std::initializer_list<const std::string *> dirs, const std::string &name)
{
    for (const std::string *dir : dirs) {
        const std::string path = Join(*dir, name);
        if (!path.empty() && FileExists(path))
            return path;
    }
    return {};
}

// A GEM font that the viewer's loader accepts, tried quietly. Only a
// regular file is tried: opening a pipe could wait for ever.
bool IsViewableGemFont(const std::string &path)
{
    std::error_code ec;
    if (!fs::is_regular_file(gem::path_from_utf8(path), ec))
        return false;
    gem::loaded_font font;
    return gem::load_font_path(path, gem::warning_sink{}, font) == 0;
}

std::u16string Latin(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Runs `operation`; an I/O error it throws leaves naming `file`.
template <class Operation>
auto On(const std::string &file, Operation &&operation)
{
    try {
        return operation();
    } catch (IoError &error) {
        if (error.file().empty())
            error.setFile(file);
        throw;
    }
}

// Why a MiNT keyboard table cannot be joined, as a message; empty when it can.
// `layout` is "English" or "Russian", as the open dialogs name the tables.
std::string MintTableProblem(std::span<const std::uint8_t> table, const std::string &path, const char *layout)
{
    const std::string quoted = "\"" + gem::utf8_from_path(gem::path_from_utf8(path).filename()) + "\"";
    const MintForm *form = MintFormOf(table);
    if (!form)
        return std::string("This is not Atari MiNT ") + layout + " keyboard file!\r\n\r\n" + quoted +
               " does not start with 0x2771, 0x2772 or 0x2773, the marks of MiNT keyboard tables.";
    if (table.size() < form->keyMapsEnd()) {
        char magic[8];
        std::snprintf(magic, sizeof magic, "0x%04X", form->magic);
        return std::string("This is corrupted Atari MiNT ") + layout + " keyboard file!\r\n\r\n" + quoted +
               " is marked " + magic + " and so needs " + std::to_string(form->keyMapsEnd()) + " bytes, but has " +
               std::to_string(table.size()) + ".";
    }
    return {};
}

const std::string missingSuffix = " directory!\r\n\r\nTo continue, please copy above file to program directory.";
const char *const fontsTmpViewerArgument = "fonts.tmp";  // relative to the viewer's working directory

}  // namespace

Places Places::Default(const std::string &programDir)
{
    Places places;
    std::error_code ec;
    places.startDir = gem::utf8_from_path(fs::current_path(ec));
    places.programDir = programDir;
    places.dataDir = TESSOR_DATA_DIR;
    places.binDir = TESSOR_BIN_DIR;
    return places;
}

FontMain::FontMain(Ui &ui, Places places)
    : pa(places.startDir), pah(places.startDir), ui_(ui), places_(std::move(places))
{
}

std::string Places::templatePath() const
{
    if (!templateFile.empty())
        return FileExists(templateFile) ? templateFile : std::string();
    return FindIn({&startDir, &programDir, &dataDir}, templateFileName);
}

std::string Places::viewerPath() const
{
    if (!viewerFile.empty())
        return FileExists(viewerFile) ? viewerFile : std::string();
    return FindIn({&programDir, &binDir}, viewerFileName);
}

std::string FontMain::templatePath() const
{
    return places_.templatePath();
}

std::string FontMain::viewerPath() const
{
    return places_.viewerPath();
}

std::string FontMain::tempFontPath() const
{
    return Join(places_.workDir, tempFontName);
}

void FontMain::command(const std::function<void()> &body)
{
    try {
        body();
        pa = ExtractFilePath(FileName1);  // the last step of every command
    } catch (const IoError &error) {
        if (error.file().empty())
            ui_.showError(ErrorReportText(error.what()));
        else
            ui_.showIoError(error.file(), error);
    } catch (const CommandError &error) {
        ui_.showError(ErrorReportText(error.what()));
    }
}

void FontMain::message(std::string_view text, MessageKind kind)
{
    ui_.showMessage(std::string(text), kind);
}

std::optional<std::string> FontMain::run(const FileDialogSetup &setup)
{
    auto chosen = ui_.runFileDialog(setup);
    if (chosen)
        *chosen = Absolute(*chosen);
    return chosen;
}

void FontMain::trailerCheck(const std::string &path, std::int32_t size)
{
    noteLength = ReadWholeFile(path, Note);
    if (!HasCrLfTrailer(Note, size))
        bb = 1;
}

std::vector<std::uint8_t> FontMain::buildTempFont(const Plan &plan, std::span<const std::uint8_t> title)
{
    const std::string templateFile = templatePath();
    const std::vector<std::uint8_t> templ = On(templateFile, [&] { return ReadByteFile(templateFile, templateSize); });
    Sources sources{};
    sources[static_cast<std::size_t>(Src::Template)] = templ;
    sources[static_cast<std::size_t>(Src::Title)] = title;
    sources[static_cast<std::size_t>(Src::Input)] = noteBytes();
    std::vector<std::uint8_t> font = On(templateFile, [&] { return Assemble(plan, sources); });
    if (places_.workDir.empty())
        throw CommandError("Cannot make a temporary folder for fonts.tmp");
    On(tempFontPath(), [&] { WriteByteFile(tempFontPath(), font); });
    return font;
}

void FontMain::btnOpenClick()
{
    command([&] {
        ui_.setFontName(u"");
        const FileDialogSetup open{DialogId::OpenDialog1, pa, "Atari font files|*.fnt", "Open Atari font file", ""};
        DeleteFile(tempFontPath());
        const std::string viewer = viewerPath();
        if (viewer.empty())
            return message("File \"" + std::string(viewerFileName) + "\" is missing in program" + missingSuffix);
        if (templatePath().empty())
            return message("File \"8.qtv\" is missing in program" + missingSuffix);

        bb = 0;
        const auto chosen = run(open);
        if (!chosen)
            return message("No any font files were chosen!");
        FileName1 = *chosen;

        const std::int32_t size = GetFileSize(FileName1);
        const XkrKind *kind = XkrKindOfSize(size);
        XKR = kind != nullptr;
        GDOS = IsGdosSize(size);
        if (!XKR && !GDOS) {
            // GEM fonts come in many more sizes (proportional, compressed,
            // other ranges); one that the viewer can load is shown like any.
            GDOS = IsViewableGemFont(FileName1);
            if (!GDOS)
                return message("This is not Atari font file!");
        }

        if (XKR)
            ui_.setFontName(Latin(kind->viewLabel));
        if (!XKR) {
            // A GDOS font goes to the viewer as it is, with its title shown.
            btnGDOSTitleClick();
            ui_.startProgram(viewer, FileName1, pah);
            return;
        }

        bb = 0;
        trailerCheck(FileName1, size);
        if (bb)
            return message(kind->corruptedMessage);
        buildTempFont(ViewFontPlan(*kind), {});
        // The viewer runs in the folder that holds fonts.tmp, so it is
        // still handed the bare name.
        ui_.startProgram(viewer, fontsTmpViewerArgument, places_.workDir);
    });
}

void FontMain::btnXKR2GDOSClick()
{
    command([&] {
        ui_.setFontName(u"");
        const FileDialogSetup open{DialogId::OpenDialog1, pa, "Atari XKR font files|*.fnt", "Open Atari XKR font file", ""};
        DeleteFile(tempFontPath());
        if (templatePath().empty())
            return message("File \"8.qtv\" is missing in progran" + missingSuffix);

        const auto chosen = run(open);
        if (!chosen)
            return message("No any XKR-font files were chosen!");
        FileName1 = *chosen;

        const std::int32_t size = GetFileSize(FileName1);
        const XkrKind *kind = XkrKindOfSize(size);
        XKR = kind != nullptr;
        if (!XKR)
            return message("This is corrupted XKR-font");

        ui_.setFontName(std::u16string(kind->defaultTitle));

        bb = 0;
        trailerCheck(FileName1, size);
        if (bb)
            return message(kind->corruptedMessage);

        // The title dialog, shown a second time when its text is too long.
        TitleDialogResult shown = ui_.runTitleDialog(ui_.fontName());
        if (shown.setPressed)
            ui_.setFontName(shown.text);
        if (shown.text.size() > titleLimit) {
            message("Font title length is limited to 32 letters.\r\nPlease enter it again!", MessageKind::Prompt);
            shown = ui_.runTitleDialog(shown.text);
            if (shown.setPressed)
                ui_.setFontName(shown.text);
        }
        // Still too long after the second showing: the first 32 characters are
        // the title, and the field shows the title that is used.
        if (const std::u16string title = ui_.fontName(); title.size() > titleLimit)
            ui_.setFontName(title.substr(0, titleLimit));

        BtnFontNameClick();
        const std::vector<std::uint8_t> font = buildTempFont(GdosFontPlan(*kind), b.items());

        const FileDialogSetup save{DialogId::SaveDialog1, pa, "Atari GDOS font files|*.fnt",
                                   "Save Atari XKR font file as GDOS font", "FNT"};
        const auto target = run(save);
        if (!target)
            return;  // fonts.tmp stays until the next view, conversion or Exit
        On(*target, [&] { WriteByteFile(*target, font); });
        DeleteFile(tempFontPath());
    });
}

void FontMain::btnGDOS2XKRClick()
{
    command([&] {
        ui_.setFontName(u"");
        const FileDialogSetup open{DialogId::OpenDialog1, pa, "Atari GDOS font files|*.fnt", "Open Atari GDOS font file", ""};
        const FileDialogSetup save{DialogId::SaveDialog1, pa, "Atari XKR font files|*.fnt",
                                   "Save Atari GDOS font file as XKR font", "FNT"};

        const auto chosen = run(open);
        if (!chosen)
            return message("No any GDOS font files were chosen!");
        FileName1 = *chosen;

        const std::int32_t size = GetFileSize(FileName1);
        GDOS = IsGdos256Size(size);
        if (size == gdos16x32Size)
            return message("This is 16x32 Atari GDOS font.\r\n\r\nFor the moment relevant XKR-family font is not exist.");
        if (!GDOS)
            return message("This is corrupted Atari GDOS font.");

        btnGDOSTitleClick();  // reads the whole font into Note

        const auto target = run(save);
        if (!target)
            return;
        Sources sources{};
        sources[static_cast<std::size_t>(Src::Input)] = noteBytes();
        const std::vector<std::uint8_t> xkr = On(FileName1, [&] { return Assemble(XkrFontPlan(*XkrKindOfGdosSize(size)), sources); });
        On(*target, [&] { WriteByteFile(*target, xkr); });
    });
}

void FontMain::btnKbdToTblClick()
{
    command([&] {
        ui_.setFontName(u"");
        const FileDialogSetup open{DialogId::OpenDialog1, pa, "Atari XKR keyboard files|*.kbd|All files|*.*",
                                   "Open Atari XKR keyboard file", ""};
        const auto chosen = run(open);
        if (!chosen)
            return message("No any keyboard layout files were chosen!");

        FileName1 = *chosen;
        const std::int32_t size = GetFileSize(FileName1);
        XKRKBD = IsXkrKbdSize(size);

        if (size == xkrKbdSize) {
            bb = 0;
            trailerCheck(FileName1, size);
            if (bb)
                return message("This is corrupted XKR Keyboard layout file!");
        }
        if (!XKRKBD)
            return message("This is corrupted XKR Keyboard layout file!");

        // The keyboard file is read once, before the first table is written, so
        // a save dialog naming the keyboard file itself still gets its tables.
        std::vector<std::uint8_t> kbd;
        if (size == xkrKbdSize)
            kbd.assign(Note.begin(), Note.begin() + static_cast<std::ptrdiff_t>(noteLength));
        const auto saveTable = [&](const std::string &target, const Plan &plan) {
            if (kbd.empty())
                kbd = On(FileName1, [&] { return ReadByteFile(FileName1, static_cast<std::size_t>(size)); });
            Sources sources{};
            sources[static_cast<std::size_t>(Src::Input)] = kbd;
            const std::vector<std::uint8_t> table = On(FileName1, [&] { return Assemble(plan, sources); });
            On(target, [&] { WriteByteFile(target, table); });
        };

        const auto russianSetup = [&] {
            return FileDialogSetup{DialogId::SaveDialog2, pa, "MiNT TBL Russian keyboard file|*.tbl",
                                   "Save Russian part of XKR keyboard layout file as MiNT TBL file", "TBL"};
        };

        if (size == xkrKbdSize || size == xkrKbdBareSize) {
            pa = ExtractFilePath(FileName1);
            const FileDialogSetup english{DialogId::SaveDialog1, pa, "MiNT TBL English keyboard file|*.tbl",
                                          "Save English part of XKR keyboard layout file as MiNT TBL file", "TBL"};
            const FileDialogSetup russian = russianSetup();
            message("XKR keyboard file contain English and Russian  parts.\r\n"
                    "So please set names to save both parts in separate *.tbl files!",
                    MessageKind::Prompt);
            if (const auto target = run(english))
                saveTable(*target, MintTablePlan(Layout::English));
            if (const auto target = run(russian))
                saveTable(*target, MintTablePlan(Layout::Russian));
        } else {
            pa = ExtractFilePath(FileName1);
            const FileDialogSetup russian = russianSetup();
            message("Attention! This special XKR keyboard file contains only Russian part.", MessageKind::Prompt);
            if (const auto target = run(russian))
                saveTable(*target, MintTableFromRussianOnlyPlan());
        }
    });
}

void FontMain::btnMiNTToXKRClick()
{
    command([&] {
        ui_.setFontName(u"");
        message("To create XKR keyboard layout files\r\nwe need to combine English *.tbl and Russian *.tbl files.",
                MessageKind::Prompt);
        const FileDialogSetup english{DialogId::OpenDialog1, pa, "Atari MiNT keyboard files|*.tbl",
                                      "Open Atari MiNT English keyboard file", ""};
        // The later dialogs start in the directory of the earlier command's file.
        pa = ExtractFilePath(FileName1);
        const FileDialogSetup russian{DialogId::OpenDialog2, pa, "Atari MiNT keyboard files|*.tbl",
                                      "Open Atari MiNT Russian keyboard file", ""};
        const FileDialogSetup save{DialogId::SaveDialog1, pa, "XKR keyboard file|*.kbd",
                                   "Save English and Russian MiNT TBL files as XKR keyboard layout file", "KBD"};

        const auto englishFile = run(english);
        if (!englishFile)
            return message("No any MiNT English keyboard files were chosen!");
        FileName1 = *englishFile;
        const auto russianFile = run(russian);
        if (!russianFile)
            return message("No any MiNT Russian keyboard files were chosen!");
        Filename2 = *russianFile;
        const auto target = run(save);
        if (!target)
            return;

        // Both tables are read and checked before the keyboard file is
        // written, so the save dialog may name one of them and a table that
        // is refused leaves the target as it was.
        const std::vector<std::uint8_t> englishTable = On(FileName1, [&] { return ReadByteFile(FileName1, mintReadLimit); });
        const std::vector<std::uint8_t> russianTable = On(Filename2, [&] { return ReadByteFile(Filename2, mintReadLimit); });
        for (const auto &[table, path, layout] : {std::tuple{&englishTable, &FileName1, "English"},
                                                  std::tuple{&russianTable, &Filename2, "Russian"}})
            if (const std::string problem = MintTableProblem(*table, *path, layout); !problem.empty())
                return message(problem);

        Sources sources{};
        sources[static_cast<std::size_t>(Src::Input)] = englishTable;
        sources[static_cast<std::size_t>(Src::Russian)] = russianTable;
        const Plan plan = XkrKbdPlan(*MintFormOf(englishTable), *MintFormOf(russianTable));
        const std::vector<std::uint8_t> kbd = Assemble(plan, sources);
        On(*target, [&] { WriteByteFile(*target, kbd); });
    });
}

void FontMain::btnExitClick()
{
    if (FileExists(tempFontPath()))
        DeleteFile(tempFontPath());
    ui_.setFontName(u"");
    ui_.closeMainWindow();
}

void FontMain::btnGDOSTitleClick()
{
    noteLength = ReadWholeFile(FileName1, Note);
    std::u16string title;
    for (int i = NameField<std::u16string>::first; i <= NameField<std::u16string>::last; ++i) {
        a[i] = std::u16string(1, TitleCharOfByte(Note[static_cast<std::size_t>(i)]));
        title += a[i];
    }
    // The field takes the text up to its first NUL character.
    ui_.setFontName(title.substr(0, title.find(u'\0')));
}

void FontMain::BtnFontNameClick()
{
    UpdateName = ui_.fontName();
    b.items() = NameBytesOfTitle(UpdateName);  // title bytes, then zero bytes up to 32
}

}  // namespace tessor
