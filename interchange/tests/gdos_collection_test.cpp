// GDOS collections: ASSIGN.SYS read and written, the faults of a collection
// of GEM fonts found, and header fields edited in place.
#include "fixtures.h"
#include "gdos_assign.h"
#include "gdos_collection.h"
#include "gem_header_edit.h"
#include "file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

using gem::byte_order;
using gem::hf;
using interchange::finding_kind;

namespace {

// Stands in for the caller's way of wording a failed read. It leaves out the path and gives the
// bare number, so the expected texts can be built from errno constants and do not depend on the
// platform's messages.
std::string reason(const std::string &, int err) { return "error " + std::to_string(err); }

// Gives a test a directory of its own to fill. Names are UTF-8 and relative to it, and may contain
// a sub-folder.
struct folder {
    gem::temporary_directory tmp{"gdos-collection-test-"};
    std::string put(const std::string &name, const std::vector<std::uint8_t> &bytes)
    {
        const std::filesystem::path path = tmp.path() / gem::path_from_utf8(name);
        // Needed for names such as "gemsys/ATSS10.FNT", whose folder does not exist yet when the
        // first font is written.
        std::filesystem::create_directories(path.parent_path());
        write_file(gem::utf8_from_path(path), bytes);
        return gem::utf8_from_path(path);
    }
    // Only builds the path and creates nothing, so it also serves to name files and folders that
    // are meant to be missing.
    std::string at(const std::string &name) const { return gem::utf8_from_path(tmp.path() / gem::path_from_utf8(name)); }
};

// Keeps the order of the findings, so comparisons with this list also fix the order in which they
// are reported.
std::vector<std::string> texts(const interchange::check_result &r)
{
    std::vector<std::string> out;
    for (const auto &f : r.findings)
        out.push_back(f.text);
    return out;
}

}  // namespace

// One file with every form of line: CR LF and LF, tabs, comments, any case,
// flags on devices and before fonts, a DOS end-of-file mark; each line that
// is none of these is kept with its number and reason.
TEST(AssignSys, ReadsLinesLenientlyAndKeepsWhatItSkips)
{
    // The numbers at the right are the line numbers that the parser must report. The end-of-file
    // mark is a literal of its own because a hex escape takes in every hex digit after it: joined
    // to "after", it would swallow the a and the f.
    const std::string text =
        "; GDOS fonts\r\n"                  // 1
        "path =\tC:\\GEMSYS\\  ; fonts\r\n"  // 2
        "loose.fnt\r\n"                     // 3
        "01p screen.sys\r\n"                // 4
        "ATSS10.FNT\n"                      // 5
        "\tatss12.fnt ; twelve\r\n"         // 6
        "p ATTR10.FNT\r\n"                  // 7
        "junk junk junk\r\n"                // 8
        "21 r FX80.SYS\r\n"                 // 9
        "ATSS10EP.FNT\r\n"                  // 10
        "123 three.sys\r\n"                 // 11
        "00 none.sys\r\n"                   // 12
        "31\r\n"                            // 13
        "PATH = D:\\\r\n"                   // 14
        "Path=\r\n"                         // 15
        "11 a.sys b.sys\r\n"                // 16
        "Font=\"x\"\r\n"                    // 17
        "12pt.fnt\r\n"                      // 18
        "r 12pt\r\n"                        // 19
        "\x1A"
        "after.fnt\r\n";                    // past the end-of-file mark: not read
    const interchange::assign_sys a = interchange::parse_assign(text);
    EXPECT_EQ(a.path, "C:\\GEMSYS\\");
    ASSERT_EQ(a.loose.size(), 1u);
    EXPECT_EQ(a.loose[0].file, "loose.fnt");
    EXPECT_EQ(a.loose[0].line, 3u);
    ASSERT_EQ(a.devices.size(), 2u);
    EXPECT_EQ(a.devices[0].number, 1);
    // The flag may be joined to the number, as here in 01p, or stand as a word of its own, as in
    // "21 r FX80.SYS"; both end up in `flags`.
    EXPECT_EQ(a.devices[0].flags, "p");
    EXPECT_EQ(a.devices[0].driver, "screen.sys");
    std::vector<std::pair<std::string, std::size_t>> fonts;
    for (const auto &f : a.devices[0].fonts)
        fonts.emplace_back(f.file, f.line);
    EXPECT_EQ(fonts, (std::vector<std::pair<std::string, std::size_t>>{{"ATSS10.FNT", 5}, {"atss12.fnt", 6}, {"ATTR10.FNT", 7}}));
    EXPECT_EQ(a.devices[1].number, 21);
    EXPECT_EQ(a.devices[1].flags, "r");
    EXPECT_EQ(a.devices[1].driver, "FX80.SYS");
    ASSERT_EQ(a.devices[1].fonts.size(), 2u);
    EXPECT_EQ(a.devices[1].fonts[1].file, "12pt.fnt");
    // A driver name that is only an end-of-file mark is no driver.
    EXPECT_TRUE(interchange::parse_assign("05\t\x1A\t").devices.empty());
    // Nor is a control character: written back, the line's end would swallow it.
    const interchange::assign_sys control = interchange::parse_assign("9 \x1f \n");
    // A line like this must not become a device with an odd driver name; it goes to `skipped` with
    // its reason instead.
    EXPECT_TRUE(control.devices.empty());
    ASSERT_EQ(control.skipped.size(), 1u);
    EXPECT_EQ(control.skipped[0].why, "\"\x1f\" is no driver name");

    // Each entry is flattened to "number text: reason", so one comparison covers all three fields.
    // The text is the line without its line end.
    std::vector<std::string> skipped;
    for (const auto &s : a.skipped)
        skipped.push_back(std::to_string(s.line) + " " + s.text + ": " + s.why);
    EXPECT_EQ(skipped, (std::vector<std::string>{
                           "8 junk junk junk: neither a PATH, a device nor a font file",
                           "11 123 three.sys: a device number has one or two digits",
                           "12 00 none.sys: there is no device 0",
                           "13 31: the device line names no driver",
                           "14 PATH = D:\\: a second PATH line; the first is used",
                           "15 Path=: PATH names no folder",
                           "16 11 a.sys b.sys: more than a driver after the device number",
                           "17 Font=\"x\": \"Font=\"x\"\" is no file name",
                           "19 r 12pt: \"12pt\" is no file name",
                       }));
}

// Files converted twice end their lines in CR CR LF, others keep a control
// character at the end: the names are the same, and a line that is skipped
// is printed without its control characters.
TEST(AssignSys, ControlCharactersAtLineEndsAreNoPartOfTheNames)
{
    // Lines end at LF alone, so CR CR LF does not count as two and the bad line is number 5.
    // Control characters are taken off the end of a line, with or without a blank before them; the
    // CR inside "bad\rname" is not at the end and stays.
    const interchange::assign_sys a =
        interchange::parse_assign("01 SCREEN.SYS\r\r\nA.FNT\r\r\nB.FNT\x04\r\nC.FNT \x1B\nbad\rname here\r\r\n");
    ASSERT_EQ(a.devices.size(), 1u);
    EXPECT_EQ(a.devices[0].driver, "SCREEN.SYS");
    std::vector<std::string> names;
    for (const auto &f : a.devices[0].fonts)
        names.push_back(f.file);
    EXPECT_EQ(names, (std::vector<std::string>{"A.FNT", "B.FNT", "C.FNT"}));
    ASSERT_EQ(a.skipped.size(), 1u);

    interchange::collection c;
    // Only the listing is filled in and no folder is read. The three listed fonts then give no
    // finding, which leaves the skipped line as the single one.
    c.listing = a;
    const auto r = interchange::check_collection(c, std::nullopt);
    ASSERT_EQ(r.findings.size(), 1u);
    // The CR is printed in caret notation: code 13 plus 64 is 77, the letter M. Printed raw, it
    // would send a terminal back to the start of the line and garble the message.
    EXPECT_EQ(r.findings[0].text, "ASSIGN.SYS:5: skipped \"bad^Mname here\": neither a PATH, a device nor a font file");
}

// The names `assign` can write: 8.3, no blanks, nothing the reader refuses.
TEST(AssignSys, FileNamesItCanHold)
{
    // The limits are tried from both sides: ABCDEFGH fits with 8 letters and ABCDEFGHI does not
    // with 9. A semicolon would start a comment when read back, and a bare "12" would be taken for
    // a device line.
    const struct {
        const char *name;
        bool fits;
    } cases[] = {{"ATSS10.FNT", true}, {"a.fnt", true}, {"ABCDEFGH.FNT", true}, {"NOEXT", true},
                 {"my font.fnt", false}, {"ABCDEFGHI.FNT", false}, {"A.FNTX", false}, {"A.B.FNT", false},
                 {".FNT", false}, {"12", false}, {"A=B.FNT", false}, {"A;B.FNT", false}, {"\x01A.FNT", false}};
    for (const auto &c : cases)
        EXPECT_EQ(interchange::is_assign_file_name(c.name), c.fits) << c.name;
}

TEST(AssignSys, WrittenTextReadsBackTheSame)
{
    interchange::assign_sys a;
    a.path = "C:\\GEMSYS\\";
    // The zeros are line numbers, which have no meaning in a listing that was not read from a
    // file; the written text does not depend on them.
    a.devices.push_back({1, "p", "SCREEN.SYS", 0, {{"A.FNT", 0}, {"B.FNT", 0}}});
    a.devices.push_back({21, "", "FX80.SYS", 0, {{"C.FNT", 0}}});
    const std::string text = interchange::assign_text(a);
    // Device 1 is written with two digits and its flag joined on. Without flags the driver follows
    // the number after one blank. Lines end in CR LF.
    EXPECT_EQ(text, "PATH = C:\\GEMSYS\\\r\n01p SCREEN.SYS\r\nA.FNT\r\nB.FNT\r\n21 FX80.SYS\r\nC.FNT\r\n");
    // The fields are compared one by one, since reading fills in real line numbers where the
    // listing above has zeros.
    const interchange::assign_sys back = interchange::parse_assign(text);
    EXPECT_EQ(back.path, a.path);
    ASSERT_EQ(back.devices.size(), 2u);
    EXPECT_EQ(back.devices[0].fonts.size(), 2u);
    EXPECT_EQ(back.devices[1].fonts[0].file, "C.FNT");
    // Had the writer produced a line that the reader refuses, or a font ahead of its device, it
    // would turn up in one of these two lists.
    EXPECT_TRUE(back.skipped.empty() && back.loose.empty());
}

TEST(GdosCollection, FaceNamesSetSizeWordsAside)
{
    // Digits count as a size only as a word of their own or with a unit, so Font1 and Font2 stay
    // apart. In "8859-2" the 2 hangs on a hyphen; split off there, it would look like a size, and
    // ISO 8859-2 and 8859-5 would fall into one face.
    const struct {
        const char *a, *b;
        bool same;
    } cases[] = {
        {"6x6 system font", "8x16 system font", true},
        {"Swiss 10", "SWISS 12pt", true},
        {"Dutch 10 pt", "Dutch 24 point", true},
        {"DejaVu Sans Bold 10", "DejaVu Sans Bold 10.5", true},
        {"DejaVu Sans 10", "DejaVu Sans Bold 10", false},
        {"Font1", "Font2", false},
        {"MiNT ISO 8859-2", "MiNT ISO 8859-5", false},
        // Blanks, hyphens and case are the makers' spelling, not the face.
        {"MiNT ISO 8859-2", "MiNT ISO-8859-2", true},
        {"DejaVuSans", "dejavu sans", true},
        {"DejaVu Sans", "DejaVu Serif", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(interchange::face_of(c.a) == interchange::face_of(c.b), c.same) << c.a << " / " << c.b;
    // The key itself: the size word 8x16 is gone, letters are in lower case, and the blanks and
    // the tab are removed, those between words as well. It serves for comparing, not for showing.
    EXPECT_EQ(interchange::face_of("  8x16  System\tFont "), "systemfont");
}

TEST(GdosCollection, ResolutionsAndTheCellHeightsThatFitThem)
{
    // One number stands for both directions; two are horizontal, then vertical, joined by an x of
    // either case. Zero, a missing half and trailing letters are refused.
    const struct {
        const char *text;
        int h, v;  // 0: refused
    } dpis[] = {{"90", 90, 90}, {"90x45", 90, 45}, {"300X300", 300, 300}, {"0", 0, 0},
                {"90x", 0, 0},  {"x90", 0, 0},     {"9o", 0, 0},          {"", 0, 0}};
    for (const auto &c : dpis) {
        const auto r = interchange::parse_dpi(c.text);
        EXPECT_EQ(r.has_value(), c.h != 0) << c.text;
        if (r) {
            EXPECT_EQ(std::pair(r->horizontal, r->vertical), std::pair(c.h, c.v)) << c.text;
        }
    }
    // point x dpi / 72 is the em; a cell holds 2/3 to 3/2 of it, a pixel more each way.
    const struct {
        // Ten point at 90 dpi is an em of 12.5 pixels: 2/3 of it less 1 is 7.33, rounded down to
        // 7, and 3/2 of it plus 1 is 19.75, rounded up to 20. One point at 10 dpi would give a
        // least height below zero, which is raised to 1.
        int point, dpi, least, most;
    } heights[] = {{10, 90, 7, 20}, {10, 45, 3, 11}, {36, 90, 29, 69}, {9, 72, 5, 15}, {1, 10, 1, 2}};
    for (const auto &c : heights) {
        const auto r = interchange::cell_heights_for(c.point, c.dpi);
        EXPECT_EQ(std::pair(r.least, r.most), std::pair(c.least, c.most)) << c.point << " at " << c.dpi;
    }
}

// A folder's own faults: a family of both byte orders, a size too tall for
// the resolution, a font that loads with a warning, a .FNT that is no font;
// files of other names that are no fonts are only noted, and a chained
// font's sections are one font.
TEST(GdosCollection, FolderFindingsNameTheirFiles)
{
    // Each file carries one peculiarity and an id of its own, except for the two Swiss fonts,
    // which share id 2 to form a family. That way no finding can come from an unintended clash.
    folder dir;
    dir.put("SWISS10.FNT", gdos_font(2, 10, "Swiss 10", 12).bytes());
    dir.put("swiss12.fnt", gdos_font(2, 12, "Swiss 12", 15, byte_order::intel).bytes());
    dir.put("TALL.FNT", gdos_font(3, 10, "Tall", 40).bytes());
    auto gap = gdos_font(4, 10, "Gap", 12);
    // Eight bytes that the header does not account for before the data: the font still loads, but
    // with a warning.
    gap.gap = 8;
    dir.put("GAP.FNT", gap.bytes());
    // Neither this file nor README.TXT is a font. The extension .FNT promises one, so this becomes
    // a finding, while the text file is just mentioned in a note.
    dir.put("BROKEN.FNT", std::vector<std::uint8_t>(300, 0xFF));
    dir.put("README.TXT", bytes_of("not a font"));
    // A second section with the upper codes but the same id, size and name. Counted as a font of
    // its own, it would be reported as a duplicate of the first.
    auto more = font_builder::monospaced(128, 255, 8, 12);
    more.h[hf::font_id] = 5;
    more.h[hf::point] = 10;
    more.set_name("Chain");
    dir.put("CHAIN.VGA", chained(gdos_font(5, 10, "Chain", 12), more));

    interchange::collection c;
    ASSERT_EQ(interchange::read_folder(gem::utf8_from_path(dir.tmp.path()), reason, c), 0);
    EXPECT_EQ(c.notes, std::vector<std::string>{"1 file is no GEM font: README.TXT"});
    // At 90 dpi the Swiss fonts, 12 and 15 pixels high, lie within the range for 10 and 12 point,
    // so only the 40 pixels of TALL.FNT stand out.
    const auto r = interchange::check_collection(c, interchange::resolution{90, 90});
    EXPECT_EQ(texts(r), (std::vector<std::string>{
                            "BROKEN.FNT: cannot be loaded: error " + std::to_string(EINVAL),
                            "GAP.FNT: loads with a warning: gap of 8 bytes before data",
                            "TALL.FNT: 10 point at 90 dpi wants a cell 7 to 20 pixels high; this one is 40",
                        }));
    // GDOS reads each font in its own order: a family of both is worth a note only.
    EXPECT_EQ(r.notes, std::vector<std::string>{
                           "id 2 (\"Swiss\") mixes byte orders: Motorola in SWISS10.FNT; Intel in swiss12.fnt"});
    // Rows are ordered by id, with the sizes and files of a family gathered in one row. BROKEN.FNT
    // has no row, as nothing could be read from it; GAP.FNT has one in spite of its warning.
    EXPECT_EQ(interchange::collection_table(r.rows),
              "id  name   sizes   byte order  files\n"
              "2   Swiss  10, 12  both        SWISS10.FNT, swiss12.fnt\n"
              "3   Tall   10      Motorola    TALL.FNT\n"
              "4   Gap    10      Motorola    GAP.FNT\n"
              "5   Chain  10      Motorola    CHAIN.VGA\n");
    // Without a resolution sizes are not judged.
    EXPECT_EQ(interchange::check_collection(c, std::nullopt).findings.size(), 2u);

    EXPECT_EQ(interchange::read_folder(dir.at("no such folder"), reason, c), ENOENT);
}

// What real installations hold is no fault: the screen's and the printer's
// font of one size side by side (one id and point size, other cell
// heights), a next_font left pointing into the Atari's memory, one face
// spelt two ways. One size twice at one height is, and so is one face
// under two ids (a family half written over an older one).
TEST(GdosCollection, RealInstallationsAreJudgedAsGdosUsesThem)
{
    // The first two fonts share id and point size and differ in height, 12 against 40; the ISO2A
    // pair shares an id under two spellings of the name.
    folder dir;
    dir.put("SCRN10.FNT", gdos_font(2, 10, "Swiss", 12).bytes());
    dir.put("PRN10.FNT", gdos_font(2, 10, "Swiss", 40).bytes());
    auto stale = gdos_font(7, 6, "MiNT ISO 8859-2", 6);
    // Far beyond the end of so small a file, so the link cannot lead to a section. It must end up
    // as a note and not among the findings.
    stale.h[hf::next_font] = 538526;
    dir.put("ISO2A-6.FNT", stale.bytes());
    dir.put("ISO2A-8.FNT", gdos_font(7, 8, "MiNT ISO-8859-2", 8).bytes());

    interchange::collection c;
    ASSERT_EQ(interchange::read_folder(gem::utf8_from_path(dir.tmp.path()), reason, c), 0);
    auto r = interchange::check_collection(c, std::nullopt);
    EXPECT_EQ(texts(r), std::vector<std::string>{});
    ASSERT_EQ(r.notes.size(), 1u);
    // rfind with position 0 can match at the start only, so this asks whether the note begins with
    // the text; what follows is left open.
    EXPECT_EQ(r.notes[0].rfind("ISO2A-6.FNT: the link to a further section, byte 538526, lies outside the file", 0), 0u)
        << r.notes[0];
    // One row for id 2 and one for id 7: the two spellings did not split the family.
    EXPECT_EQ(r.rows.size(), 2u);

    // Same id, size and height as SCRN10.FNT, so these two clash, while PRN10.FNT with its 40
    // pixels stays out of the finding. The next font brings the name Swiss under a second id.
    dir.put("SCRN10B.FNT", gdos_font(2, 10, "Swiss", 12).bytes());
    dir.put("SWISS12.FNT", gdos_font(12, 12, "Swiss", 15).bytes());
    // Emptied before the folder is read again, so that nothing from the first reading can be
    // counted with the second.
    c = {};
    ASSERT_EQ(interchange::read_folder(gem::utf8_from_path(dir.tmp.path()), reason, c), 0);
    r = interchange::check_collection(c, std::nullopt);
    EXPECT_EQ(texts(r), (std::vector<std::string>{
                            "id 2 at 10 point and 12 pixels high is in 2 fonts: SCRN10.FNT, SCRN10B.FNT",
                            "\"Swiss\" is one face under 2 ids: id 2 in PRN10.FNT, SCRN10.FNT, SCRN10B.FNT; id 12 in SWISS12.FNT",
                        }));
}

// An ASSIGN.SYS finds its fonts by PATH where that is a folder here, else
// beside itself; sizes are compared per device, faces across all.
TEST(GdosCollection, AssignSysListsFontsPerDevice)
{
    // The second case needs the Atari path reduced to its last folder and matched without regard
    // to case, as the folder on disk is spelt gemsys. In the third nothing matches, and the search
    // falls back to the folder of ASSIGN.SYS with a note.
    const struct {
        const char *what;
        std::string path_line;
        std::string fonts_in;   // sub-folder of the fonts
        std::vector<std::string> notes;
    } cases[] = {
        {"no PATH", "", "", {}},
        {"PATH of an Atari drive, its folder beside", "PATH = C:\\GEMSYS\\\r\n", "gemsys", {}},
        {"PATH not here", "PATH = C:\\NOWHERE\\\r\n", "", {"PATH C:\\NOWHERE\\ is no folder here; the fonts are looked for beside ASSIGN.SYS, in "}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        folder dir;
        const std::string fonts = c.fonts_in.empty() ? "" : c.fonts_in + "/";
        // The names in ASSIGN.SYS are spelt in other cases than these on purpose: they must be
        // found on a file system that tells case apart, too.
        dir.put(fonts + "ATSS10.FNT", gdos_font(2, 10, "Swiss", 12).bytes());
        dir.put(fonts + "ATSS10EP.FNT", gdos_font(2, 10, "Swiss", 40).bytes());
        dir.put(fonts + "ATSS10B.FNT", gdos_font(2, 10, "Swiss", 13).bytes());
        // On disk but in no line of ASSIGN.SYS. GONE.FNT is the reverse, listed but not written.
        dir.put(fonts + "SPARE.FNT", gdos_font(9, 10, "Spare", 12).bytes());
        const std::string assign = dir.put("ASSIGN.SYS", bytes_of(c.path_line +
                                                                 "first.fnt\r\n"
                                                                 "01p screen.sys\r\n"
                                                                 "atss10.fnt\r\n"
                                                                 "21 fx80.sys\r\n"
                                                                 "ATSS10EP.FNT\r\n"
                                                                 "AtSs10B.fnt\r\n"
                                                                 "GONE.FNT\r\n"));
        interchange::collection col;
        ASSERT_EQ(interchange::read_assign(assign, reason, col), 0);
        // An assertion rather than an expectation, because notes[0] is read next and must exist.
        ASSERT_EQ(col.notes.size(), c.notes.size());
        if (!c.notes.empty()) {
            // The note ends with the name of the temporary folder, which differs from run to run,
            // so only its beginning is compared.
            EXPECT_EQ(col.notes[0].rfind(c.notes[0], 0), 0u) << col.notes[0];
        }
        // No trailing separator: Windows' stat finds no folder "dir\".
        const std::filesystem::path where = c.fonts_in.empty() ? dir.tmp.path() : dir.tmp.path() / c.fonts_in;
        // Asks whether both paths lead to the same folder instead of comparing their text, which
        // may differ in case or separators.
        EXPECT_TRUE(std::filesystem::equivalent(gem::path_from_utf8(col.folder), where)) << col.folder;
        // The line numbers are counted without a PATH line; where a case has one, it comes first
        // and moves the others down by 1.
        const auto line = [&c](int n) { return ":" + std::to_string(n + (c.path_line.empty() ? 0 : 1)) + ": "; };
        const auto r = interchange::check_collection(col, std::nullopt);
        // ATSS10.FNT has the same id and size but belongs to device 1, so it is not counted for
        // device 21. Within one device the height makes no difference: the two fonts named are 40
        // and 13 pixels high and still clash. The file names appear as ASSIGN.SYS spells them.
        EXPECT_EQ(texts(r), (std::vector<std::string>{
                                assign + line(1) + "first.fnt is listed before the first device line, under no device",
                                assign + line(7) + "GONE.FNT, listed under device 21, is not in " + col.folder,
                                "SPARE.FNT: in " + col.folder + " but listed nowhere in " + assign,
                                "id 2 at 10 point is in 2 fonts of device 21: ATSS10EP.FNT, AtSs10B.fnt",
                            }));
    }
    folder empty;
    interchange::collection col;
    EXPECT_EQ(interchange::read_assign(empty.at("ASSIGN.SYS"), reason, col), ENOENT);
}

// Each header edit changes exactly its field's bytes, in the file's order,
// in every section, and the font loads with the same glyphs.
TEST(GemHeaderEdit, ChangesOnlyTheAskedBytesInEverySection)
{
    // Moves the codes to 128 to 223 and leaves id 7 and 10 point alone, so the checks below can
    // expect the same values in both sections.
    const auto second = [](byte_order order) {
        auto b = gdos_font(7, 10, "Seven", 12, order);
        b.h[hf::first_ade] = 128;
        b.h[hf::last_ade] = 223;
        return b;
    };
    const struct {
        const char *what;
        std::vector<std::uint8_t> file;
        byte_order order;
        // Byte offsets of the headers in the file. The second section starts where the first font
        // ends; the Intel case uses the length of the Motorola font, as byte order does not change
        // the size.
        std::vector<std::size_t> headers;
    } cases[] = {
        {"Motorola", gdos_font(7, 10, "Seven 10", 12).bytes(), byte_order::motorola, {0}},
        {"Intel", gdos_font(7, 10, "Seven 10", 12, byte_order::intel).bytes(), byte_order::intel, {0}},
        {"Motorola, chained",
         chained(gdos_font(7, 10, "Seven", 12), second(byte_order::motorola)), byte_order::motorola,
         {0, gdos_font(7, 10, "Seven", 12).bytes().size()}},
        {"Intel, chained",
         chained(gdos_font(7, 10, "Seven", 12, byte_order::intel), second(byte_order::intel)), byte_order::intel,
         {0, gdos_font(7, 10, "Seven", 12).bytes().size()}},
    };
    const struct {
        interchange::header_edit edit;
        // Offsets from the start of a header. The id has bytes 0 and 1, the point size 2 and 3,
        // the name those from 4 on. "Other" is shorter than "Seven 10", so bytes 9 to 11 must be
        // cleared as well. A name of 31 letters ends at byte 34, and the zero after it stays as it
        // was.
        std::vector<std::size_t> bytes;  // header bytes that may change
    } edits[] = {
        {{5012, std::nullopt, std::nullopt}, {0, 1}},
        {{std::nullopt, 24, std::nullopt}, {2, 3}},
        {{std::nullopt, std::nullopt, "Other"}, {4, 5, 6, 7, 8, 9, 10, 11}},
        {{300, 9, std::string(31, 'N')}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                           20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34}},
    };
    for (const auto &c : cases)
        for (const auto &e : edits) {
            SCOPED_TRACE(std::string(c.what) + ", name " + e.edit.name.value_or("-"));
            const load_result before = load_bytes(c.file);
            ASSERT_EQ(before.rc, 0);
            std::vector<std::uint8_t> file = c.file;
            std::string problem;
            // The loaded font tells the editor where the sections are, so it must come from the
            // same bytes as `file`. The result is the number of headers changed, one for each
            // section.
            EXPECT_EQ(interchange::edit_headers(file, before.font, e.edit, problem), c.headers.size());
            EXPECT_EQ(problem, "");
            ASSERT_EQ(file.size(), c.file.size());
            for (std::size_t i = 0; i < file.size(); ++i) {
                // A byte may change if it lies at a listed offset from one of the headers. The
                // test for i >= at comes first to keep the unsigned difference from wrapping
                // round.
                const bool may = std::any_of(c.headers.begin(), c.headers.end(), [&](std::size_t at) {
                    return i >= at && std::find(e.bytes.begin(), e.bytes.end(), i - at) != e.bytes.end();
                });
                if (!may) {
                    ASSERT_EQ(file[i], c.file[i]) << "byte " << i;
                }
            }
            for (const std::size_t at : c.headers) {
                // The loop above shows that nothing else changed; this shows that the asked fields
                // did, read in the order of the file. 5012 is 13 94 in hex, so swapped bytes would
                // give another number. Fields not asked for must still hold 7 and 10.
                const gem::header h = gem::read_header(std::span(file).subspan(at), c.order);
                EXPECT_EQ(h[hf::font_id], static_cast<std::uint32_t>(e.edit.font_id.value_or(7))) << at;
                EXPECT_EQ(h[hf::point], static_cast<std::uint32_t>(e.edit.point.value_or(10))) << at;
            }
            const load_result after = load_bytes(file);
            ASSERT_EQ(after.rc, 0);
            EXPECT_TRUE(after.warnings.empty());
            // Guards the parts that the headers describe: an edit that disturbed offsets or form
            // data would show in the pictures.
            EXPECT_EQ(glyph_picture(after.font), glyph_picture(before.font));
            if (e.edit.name) {
                EXPECT_EQ(std::string(after.font.info.name), *e.edit.name);
            }
        }
}

TEST(GemHeaderEdit, RefusesWhatItCannotWriteAndLeavesTheFile)
{
    // Shared by the cases through a pointer and copied for each, so the original is there to
    // compare with afterwards.
    const std::vector<std::uint8_t> font = gdos_font(7, 10, "Seven", 12).bytes();
    std::vector<std::uint8_t> broken_chain = font;
    // Byte 100 lies inside the file but holds no header that loads. Unlike a link that points past
    // the end, this one stops the edit, since a section that cannot be read cannot be changed
    // along with the first.
    gem::put_uint(broken_chain, gem::desc(hf::next_font).offset, 4, 100, byte_order::motorola);
    const struct {
        interchange::header_edit edit;
        const std::vector<std::uint8_t> *file;
        std::string problem;
    } cases[] = {
        {{std::nullopt, std::nullopt, std::string(32, 'N')}, &font,
         "a GEM font's name holds at most 31 characters; this one has 32"},
        {{32768, std::nullopt, std::nullopt}, &font, "a font id is 0 to 32767"},
        {{std::nullopt, 0, std::nullopt}, &font, "a point size is 1 to 767"},
        {{std::nullopt, 768, std::nullopt}, &font, "a point size is 1 to 767"},
        {{1, std::nullopt, std::nullopt}, &broken_chain,
         "the section at byte 100 cannot be loaded; it and any after it are left out"},
    };
    for (const auto &c : cases) {
        std::vector<std::uint8_t> file = *c.file;
        const load_result loaded = load_bytes(file);
        // Even the font with the broken chain loads, as its first section is intact, so the
        // refusal comes from the edit and not from loading.
        ASSERT_EQ(loaded.rc, 0);
        std::string problem;
        EXPECT_EQ(interchange::edit_headers(file, loaded.font, c.edit, problem), 0u);
        EXPECT_EQ(problem, c.problem);
        // A refusal must come before the first byte is written; a file edited in part would differ
        // here.
        EXPECT_EQ(file, *c.file);
    }
}
