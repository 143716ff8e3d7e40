/*
 * Runs the converter's buttons: shows an Atari font in an external viewer, converts fonts between
 * XKR and GDOS form, and converts keyboard layouts between an XKR file and MiNT tables. The
 * handlers that open files run inside command, which turns exceptions into Ui messages and, after
 * a normal end, moves pa to the folder of FileName1. They pick files through run, and most judge
 * the input by its size before its bytes. Steps share members: FileName1 names the input, Note and
 * noteLength hold its bytes, bb marks a missing trailer, and b holds title bytes.
 */
#include "FontMain.h"

#include "ByteFiles.h"
#include "Conversions.h"
#include "file_system.h"
#include "gem_loader.h"

#include <filesystem>

namespace fs = std::filesystem;

#ifndef TESSOR_DATA_DIR
// A build that defines this macro keeps its own value. Places::Default puts it in dataDir, the
// last folder searched for the template.
#define TESSOR_DATA_DIR ""
#endif
#ifndef TESSOR_BIN_DIR
// Becomes binDir, which is searched for the viewer after the program's own folder.
#define TESSOR_BIN_DIR ""
#endif

namespace tessor {

// Reduces the error to its text, so showFileError needs to know nothing of IoError.
void Ui::showIoError(const std::string &file, const IoError &error)
{
    showFileError(file, ErrorReportText(error.what()));
}

namespace {

// An unset folder gives an empty path. Joining it anyway would leave the bare name, which would be
// looked up in the current directory, and FindIn relies on the empty result to pass over such a
// folder.
std::string Join(const std::string &dir, const std::string &name)
{
    if (dir.empty())
        return {};
    return gem::utf8_from_path(gem::path_from_utf8(dir) / gem::path_from_utf8(name));
}

// Falls back to the path as given when the system cannot make it absolute, so a chosen file is not
// lost over that.
std::string Absolute(const std::string &path)
{
    std::error_code ec;
    const fs::path abs = fs::absolute(gem::path_from_utf8(path), ec);
    return ec ? path : gem::utf8_from_path(abs);
}

// The first of `dirs` that holds `name`, as a path; empty when none does.
std::string FindIn(std::initializer_list<const std::string *> dirs, const std::string &name)
{
    // The order of the list is the order of preference: the first folder with the file wins, and
    // later ones are not looked at.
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
    // A failed query makes is_regular_file return false, so a file that cannot be examined counts
    // as not viewable and ec needs no check of its own.
    std::error_code ec;
    if (!fs::is_regular_file(gem::path_from_utf8(path), ec))
        return false;
    gem::loaded_font font;
    return gem::load_font_path(path, gem::warning_sink{}, font) == 0;
}

// Widens each char to one UTF-16 unit without decoding, so the text must be ASCII; a UTF-8
// sequence would come out as several wrong characters.
std::u16string Latin(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Starts with a space because callers append it directly to a text that names the missing file.
const std::string missingSuffix = " directory!\r\n\r\nTo continue, please copy above file to program directory.";
const char *const fontsTmpViewerArgument = "fonts.tmp";  // relative to the viewer's working directory

}  // namespace

Places Places::Default(const std::string &programDir)
{
    Places places;
    std::error_code ec;
    // The current directory is taken once, here, so a later change of it does not move the
    // template search or the first dialog. On failure the path is empty, and FindIn then skips it.
    places.startDir = gem::utf8_from_path(fs::current_path(ec));
    places.programDir = programDir;
    places.dataDir = TESSOR_DATA_DIR;
    places.binDir = TESSOR_BIN_DIR;
    return places;
}

// pa and pah copy startDir before places is moved from. Members are initialized in the order the
// class declares them, so both must stay declared ahead of places_.
FontMain::FontMain(Ui &ui, Places places)
    : pa(places.startDir), pah(places.startDir), ui_(ui), places_(std::move(places))
{
}

std::string Places::templatePath() const
{
    // A template named explicitly is final: if it does not exist the result is empty, and the
    // folders are not searched for a substitute.
    if (!templateFile.empty())
        return FileExists(templateFile) ? templateFile : std::string();
    return FindIn({&startDir, &programDir, &dataDir}, templateFileName);
}

std::string Places::viewerPath() const
{
    if (!viewerFile.empty())
        return FileExists(viewerFile) ? viewerFile : std::string();
    // Unlike the template, the viewer is not looked for in the start directory.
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

// Wraps a handler's body so that an IoError or CommandError ends as a message. An error that knows
// its file is shown with that file, any other by its text alone.
void FontMain::command(const std::function<void()> &body)
{
    try {
        body();
        // A "return message(...)" in a body leaves only the lambda, so refused and cancelled
        // commands reach this line too. An exception skips it, and pa keeps the value it had.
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
    // The path is made absolute because the viewer may be started in another folder, where a
    // relative path would name a different file.
    if (chosen)
        *chosen = Absolute(*chosen);
    return chosen;
}

// Leaves the whole file in Note for the steps that follow. It only raises bb and does not clear
// it, so callers set bb to 0 first.
void FontMain::trailerCheck(const std::string &path, std::int32_t size)
{
    noteLength = ReadWholeFile(path, Note);
    if (!HasCrLfTrailer(Note, size))
        bb = 1;
}

// Turns a conversion's Outcome into this class's two ways of reporting: a refusal becomes a
// message and the command ends normally, while a failure is thrown for command to catch.
void FontMain::report(const Outcome &outcome)
{
    if (outcome.kind == Outcome::Kind::Refused)
        message(outcome.message);
    if (outcome.kind != Outcome::Kind::Failed)
        return;
    // A throw copies the static type of its operand. Throwing the IoError through the base would
    // slice off its file name, so it is thrown by its own type.
    if (const auto *io = dynamic_cast<const IoError *>(outcome.error.get()))
        throw *io;
    throw *outcome.error;
}

void FontMain::btnOpenClick()
{
    command([&] {
        ui_.setFontName(u"");
        const FileDialogSetup open{DialogId::OpenDialog1, pa, "Atari font files|*.fnt", "Open Atari font file", ""};
        DeleteFile(tempFontPath());
        // The viewer and the template are both required before the dialog opens, so the user does
        // not choose a file in vain. This holds for GDOS fonts too, although they are shown
        // without the template.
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
        // kind is null when the size belongs to no XKR font, and is used below only where XKR is
        // true.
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
        // Puts the XKR bitmap, which trailerCheck left in Note, into the template to form a font
        // the viewer can load. No title bytes are passed for viewing.
        BuildTempFont(ViewFontPlan(*kind), {}, noteBytes(), templatePath(), places_.workDir);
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
        // With a null kind, XkrFontProblem supplies the message for a wrong size. It is asked
        // again with the file's bytes once they have been read.
        if (!XKR)
            return message(XkrFontProblem(kind, {}));

        ui_.setFontName(std::u16string(kind->defaultTitle));

        bb = 0;
        trailerCheck(FileName1, size);
        if (const std::string problem = XkrFontProblem(kind, noteBytes()); !problem.empty())
            return message(problem);

        // The title dialog, shown a second time when its text is too long.
        TitleDialogResult shown = ui_.runTitleDialog(ui_.fontName());
        if (shown.setPressed)
            ui_.setFontName(shown.text);
        // The typed text is tested whether or not it was set. For example, with a limit of 32, a
        // text of 40 brings the second dialog; if 35 are then set, the cut below leaves 32. If
        // neither dialog is set, the field keeps the default title.
        if (shown.text.size() > titleLimit) {
            message(titleLengthMessage, MessageKind::Prompt);
            shown = ui_.runTitleDialog(shown.text);
            if (shown.setPressed)
                ui_.setFontName(shown.text);
        }
        // Still too long after the second showing: the first 32 characters are
        // the title, and the field shows the title that is used.
        if (const std::u16string title = ui_.fontName(); title.size() > titleLimit)
            ui_.setFontName(title.substr(0, titleLimit));

        // fonts.tmp is assembled before the save dialog asks where it goes.
        BtnFontNameClick();
        // Needs b filled by BtnFontNameClick just before, and Note still holding the font from
        // trailerCheck.
        const std::vector<std::uint8_t> font =
            BuildTempFont(GdosFontPlan(*kind), b.items(), noteBytes(), templatePath(), places_.workDir);

        const FileDialogSetup save{DialogId::SaveDialog1, pa, "Atari GDOS font files|*.fnt",
                                   "Save Atari XKR font file as GDOS font", "FNT"};
        const auto target = run(save);
        if (!target)
            return;  // fonts.tmp stays until the next view, conversion or Exit
        SaveTempFont(font, *target, places_.workDir);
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
        if (const std::string problem = GdosFontProblem(size); !problem.empty())
            return message(problem);

        btnGDOSTitleClick();  // shows the font's title

        // pa moves only after the body ends, so this dialog starts where the open dialog did, not
        // in the folder of the chosen font.
        const auto target = run(save);
        if (!target)
            return;
        report(GdosToXkr(FileName1, *target));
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

        // Only the full size has a CR LF trailer to check. The bare size and the other accepted
        // sizes are read later, when the first table is saved.
        if (size == xkrKbdSize) {
            bb = 0;
            trailerCheck(FileName1, size);
        }
        if (const std::string problem = KeyboardFileProblem(size, noteBytes()); !problem.empty())
            return message(problem);

        // The keyboard file is read once, before the first table is written, so
        // a save dialog naming the keyboard file itself still gets its tables.
        std::vector<std::uint8_t> kbd;
        if (size == xkrKbdSize)
            kbd.assign(Note.begin(), Note.begin() + static_cast<std::ptrdiff_t>(noteLength));
        // Reads the file at most once: the first call fills kbd if the trailer check has not, and
        // a second call reuses the bytes.
        const auto saveTable = [&](const std::string &target, Layout layout) {
            if (kbd.empty())
                kbd = On(FileName1, [&] { return ReadByteFile(FileName1, static_cast<std::size_t>(size)); });
            WriteMintTable(kbd, MintTablePlanOf(size, layout), FileName1, target);
        };

        // A lambda rather than a value, so that pa is read when it is called, after the branches
        // below have moved it to the keyboard file's folder.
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
            // The two saves are independent: cancelling the English dialog still brings up the
            // Russian one.
            if (const auto target = run(english))
                saveTable(*target, Layout::English);
            if (const auto target = run(russian))
                saveTable(*target, Layout::Russian);
        } else {
            pa = ExtractFilePath(FileName1);
            const FileDialogSetup russian = russianSetup();
            message(russianOnlyMessage, MessageKind::Prompt);
            if (const auto target = run(russian))
                saveTable(*target, Layout::Russian);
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

        // All three names are collected before anything is written, so cancelling at any dialog
        // leaves no output.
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

        report(TablesToKbd(FileName1, Filename2, *target));
    });
}

void FontMain::btnExitClick()
{
    if (FileExists(tempFontPath()))
        DeleteFile(tempFontPath());
    ui_.setFontName(u"");
    ui_.closeMainWindow();
}

// Also called by the view and GDOS conversion handlers, which must set FileName1 first. It
// replaces the contents of Note.
void FontMain::btnGDOSTitleClick()
{
    noteLength = ReadWholeFile(FileName1, Note);
    std::u16string title;
    // The index is both the offset in the file and the index in a. The array keeps every character
    // of the name field, while the displayed title stops at a NUL: A, B, NUL, C shows as AB.
    for (int i = NameField<std::u16string>::first; i <= NameField<std::u16string>::last; ++i) {
        a[i] = std::u16string(1, TitleCharOfByte(Note[static_cast<std::size_t>(i)]));
        title += a[i];
    }
    // The field takes the text up to its first NUL character.
    ui_.setFontName(title.substr(0, title.find(u'\0')));
}

// Must run after the title has its final length in the field and before the GDOS font is built,
// since b supplies the name written into it.
void FontMain::BtnFontNameClick()
{
    UpdateName = ui_.fontName();
    b.items() = NameBytesOfTitle(UpdateName);  // title bytes, then zero bytes up to 32
}

}  // namespace tessor
