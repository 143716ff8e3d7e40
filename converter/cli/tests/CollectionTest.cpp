// tessor-cli check, set and assign: a GDOS font collection checked, mended
// and listed.
#include "CliFixture.h"

#include "gem_loader.h"

using gem::byte_order;
using gem::hf;

namespace {

// Builds a one-section font in memory and hands back the raw file bytes, so a test can write them,
// keep them for comparison or take their length. Motorola order is the default; tests that want a
// PC font pass intel.
Bytes GdosFont(std::int32_t id, std::int32_t point, const std::string &name, std::uint16_t height,
               byte_order order = byte_order::motorola)
{
    return gdos_font(id, point, name, height, order).bytes();
}

// Keeps every byte, zeros included, so a fixed-length field compares together with its padding
// instead of stopping at the first NUL.
std::string Text(const Bytes &bytes) { return {bytes.begin(), bytes.end()}; }

// Loads a font that must be flawless: a warning fails the test through ADD_FAILURE just as a
// non-zero result does. Both failures are non-fatal, so the caller still gets a font back and runs
// on.
gem::loaded_font Loaded(const std::string &path)
{
    gem::loaded_font font;
    EXPECT_EQ(gem::load_font_path(path, gem::warning_sink{"", [](const std::string &w) { ADD_FAILURE() << w; }}, font), 0);
    return font;
}

}  // namespace

// A collection with each fault once gives exactly those findings and
// status 1; mended with set and a corrected ASSIGN.SYS it gives none and 0.
TEST_F(CliTest, CheckNamesEachFaultOnceAndPassesTheMendedCollection)
{
    put("ATSS10.FNT", GdosFont(2, 10, "Swiss 10", 12));
    put("ATSS12.FNT", GdosFont(2, 12, "Swiss 12", 15));
    put("ATTR10.FNT", GdosFont(2, 10, "Dutch 10", 12));  // Swiss's id, and Swiss 10's size
    put("MONO10.FNT", GdosFont(3, 10, "Mono", 12));      // listed nowhere
    put("BROKEN.FNT", Bytes(300, 0xFF));
    // Written empty first only to learn its path; the listing follows through WriteFile once it is
    // put together.
    const std::string assign = put("ASSIGN.SYS", Bytes{});
    const std::string listing = "PATH = C:\\GEMSYS\\\r\n"
                                "01p screen.sys\r\n"
                                "ATSS10.FNT\r\n"
                                "ATSS12.FNT\r\n"
                                "ATTR10.FNT\r\n"
                                "BROKEN.FNT\r\n"
                                "ATTR12.FNT\r\n"
                                "fonts go here\r\n";
    WriteFile(assign, Bytes(listing.begin(), listing.end()));
    const std::string here = gem::utf8_from_path(files);

    const CliResult bad = run({"check", assign});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "BROKEN.FNT: cannot be loaded: not a GEM font: its header fails the format's checks\n" +
                           assign + ":8: skipped \"fonts go here\": neither a PATH, a device nor a font file\n" +
                           assign + ":7: ATTR12.FNT, listed under device 01, is not in " + here + "\n"
                           "MONO10.FNT: in " + here + " but listed nowhere in " + assign + "\n"
                           "id 2 names different faces: \"Dutch\" in ATTR10.FNT; \"Swiss\" in ATSS10.FNT, ATSS12.FNT\n"
                           "id 2 at 10 point is in 2 fonts of device 01: ATSS10.FNT, ATTR10.FNT\n"
                           "\n"
                           "id  name   sizes   byte order  files\n"
                           "2   Dutch  10      Motorola    ATTR10.FNT\n"
                           "2   Swiss  10, 12  Motorola    ATSS10.FNT, ATSS12.FNT\n");
    // The unusable PATH is a note on the error stream, not one of the findings on standard output.
    EXPECT_EQ(bad.err, "tessor-cli: note: PATH C:\\GEMSYS\\ is no folder here; the fonts are looked for beside "
                       "ASSIGN.SYS, in " + here + "\n");

    // Dutch gets an id of its own, the broken font goes, the listing is mended.
    const CliResult set = run({"set", at("ATTR10.FNT"), "--id", "14"});
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.out, at("ATTR10.FNT") + ": id 14\n");
    put("ATTR12.FNT", GdosFont(14, 12, "Dutch 12", 15));
    std::filesystem::remove(at("BROKEN.FNT"));
    // Without the PATH line the note disappears as well, so the error stream must now be empty.
    // MONO10.FNT gains its entry, and ATTR12.FNT, just created with Dutch's new id, backs the line
    // that had no file.
    const std::string mended = "01p screen.sys\r\nATSS10.FNT\r\nATSS12.FNT\r\nATTR10.FNT\r\nATTR12.FNT\r\nMONO10.FNT\r\n";
    WriteFile(assign, Bytes(mended.begin(), mended.end()));
    const CliResult good = run({"check", assign});
    EXPECT_EQ(good.status, 0) << good.out;
    EXPECT_EQ(good.out, "id  name   sizes   byte order  files\n"
                        "2   Swiss  10, 12  Motorola    ATSS10.FNT, ATSS12.FNT\n"
                        "3   Mono   10      Motorola    MONO10.FNT\n"
                        "14  Dutch  10, 12  Motorola    ATTR10.FNT, ATTR12.FNT\n");
    EXPECT_EQ(good.err, "");

    // The folder itself, at a resolution its fonts do not fit.
    const CliResult folder = run({"check", at(""), "--dpi", "90x45"});
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.out.find("ATSS12.FNT: 12 point at 45 dpi vertically wants a cell 4 to 13 pixels high; this one is 15\n"),
              std::string::npos)
        << folder.out;
    // Given a folder, check looks at each file in it, so the listing itself is counted as no font.
    // BROKEN.FNT was removed above, which keeps the count at 1.
    EXPECT_EQ(folder.err, "tessor-cli: note: 1 file is no GEM font: ASSIGN.SYS\n");
}

TEST_F(CliTest, CheckRefusesWhatItCannotRead)
{
    const std::string font = put("font.fnt", GdosFont(2, 10, "Swiss", 12));
    // The statuses tell the kinds of failure apart: 1 for a file that was read but does not serve,
    // 2 for a bad command line, followed by the usage text, and 3 for a path that cannot be
    // opened.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"check", font}, 1,
         "tessor-cli: " + font + ": not an ASSIGN.SYS: it is no text; check takes a folder of fonts or an ASSIGN.SYS\n"},
        {{"check", at("missing")}, 3, "tessor-cli: " + at("missing") + ": No such file or directory\n"},
        {{"check", at(""), "--dpi", "ninety"}, 2,
         "tessor-cli: --dpi takes dots per inch from 1 to 9999, as 90 or 90x45 (across x down)\nUsage: tessor-cli check DIR|ASSIGN.SYS [--dpi H[xV]]\n"},
        {{"check"}, 2, "tessor-cli: missing arguments\nUsage: tessor-cli check DIR|ASSIGN.SYS [--dpi H[xV]]\n"},
    };
    for (const auto &c : cases) {
        const CliResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back();
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

// set changes exactly the asked bytes, in the file's order, in every section,
// and the font loads with the same glyphs; what it refuses it leaves alone.
TEST_F(CliTest, SetEditsHeadersInPlace)
{
    // A second section for codes 128 to 200, chained behind a first one that ends at 127. Its id
    // is set by hand because this builder call takes none.
    auto second = font_builder::monospaced(128, 200, 8, 12, byte_order::intel);
    second.h[hf::font_id] = 2;
    // The headers are the byte offsets at which each section's header starts. For the chained font
    // the second offset is the length of a GdosFont of the same height, so it holds only while
    // that font is as long as the first section; the name does not matter, being a fixed-length
    // field.
    const struct {
        const char *name;
        Bytes bytes;
        std::vector<std::size_t> headers;
    } fonts[] = {
        {"st.fnt", GdosFont(2, 10, "Swiss 10", 12), {0}},
        {"pc.fnt", GdosFont(2, 10, "Swiss 10", 12, byte_order::intel), {0}},
        {"Шрифт.VGA",
         chained(font_builder::monospaced(32, 127, 8, 12, byte_order::intel), second),
         {0, GdosFont(2, 10, "", 12).size()}},
    };
    for (const auto &f : fonts) {
        SCOPED_TRACE(f.name);
        const std::string path = put(f.name, f.bytes);
        // Loaded before the edit, since set rewrites the file in place. It supplies the glyphs to
        // compare with and the byte order for reading the edited headers.
        const gem::loaded_font before = Loaded(path);
        const CliResult r = run({"set", path, "--name", "Zürich", "--points", "12", "--id", "5012"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, path + ": id 5012, 12 point, name \"Zürich\"" +
                             (f.headers.size() > 1 ? std::string(" in all 2 sections") : std::string()) + "\n");
        // The name is UTF-8, not the ANSI code page a std::string means to a path on Windows.
        const Bytes after = ReadFile(gem::path_from_utf8(path));
        // Must stop the test on a mismatch, because the loop below indexes the old bytes by
        // positions in the new ones.
        ASSERT_EQ(after.size(), f.bytes.size());
        const byte_order order = before.order;
        for (std::size_t i = 0; i < after.size(); ++i) {
            // The three edited fields fill the first 36 bytes of a header: id and point size in 4,
            // the name in 32. With a header at 0, bytes 0 to 35 may change and byte 36 is the
            // first that must not.
            const auto header = std::find_if(f.headers.begin(), f.headers.end(),
                                             [i](std::size_t at) { return i >= at && i < at + 36; });
            if (header == f.headers.end()) {
                ASSERT_EQ(after[i], f.bytes[i]) << "byte " << i;
                continue;
            }
            const std::size_t at = *header;
            const gem::header h = gem::read_header(std::span(after).subspan(at), order);
            EXPECT_EQ(h[hf::font_id], 5012u);
            EXPECT_EQ(h[hf::point], 12u);
            // The ü given as two UTF-8 bytes is stored as the single Latin-1 byte FC, so the name
            // takes 6 bytes and 26 zeros fill the 32. The zeros matter: the old "Swiss 10" is two
            // characters longer, and its "10" would otherwise remain behind the new name.
            EXPECT_EQ(Text(Bytes(after.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                 after.begin() + static_cast<std::ptrdiff_t>(at + 36))),
                      std::string("Z\xFCrich") + std::string(26, '\0'));
        }
        const gem::loaded_font loaded = Loaded(path);
        EXPECT_EQ(loaded.glyph_bitmap, before.glyph_bitmap);
        EXPECT_EQ(loaded.offsets, before.offsets);
    }

    const std::string font = put("keep.fnt", GdosFont(2, 10, "Keep", 12));
    const std::string xkr = put("xkr.fnt", WithTrailer(2050));
    const std::string usage = "Usage: tessor-cli set FONT... [--id N] [--name TEXT] [--points N]\n";
    // Numbers are refused at two stages. 40000 and a point size of 0 are understood but out of
    // range, giving status 1 and no usage text; 70000, too large for 16 bits, and "ten" count as
    // bad arguments, giving status 2 with it. The name of 32 letters is one too many for a 32-byte
    // field that keeps a closing zero.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } refusals[] = {
        {{"set", font, "--name", std::string(32, 'N')}, 1,
         "tessor-cli: a GEM font's name holds at most 31 characters; this one has 32\n"},
        {{"set", font, "--name", "Шрифт"}, 1, "tessor-cli: --name: a GEM font's name holds Latin-1 characters only\n"},
        {{"set", font, "--id", "40000"}, 1, "tessor-cli: a font id is 0 to 32767\n"},
        {{"set", font, "--points", "0"}, 1, "tessor-cli: a point size is 1 to 767\n"},
        {{"set", font, "--points", "ten"}, 2, "tessor-cli: --points takes a point size from 1 to 767\n" + usage},
        {{"set", font, "--id", "70000"}, 2, "tessor-cli: --id takes a font id from 0 to 32767\n" + usage},
        {{"set", font}, 2, "tessor-cli: name a field to set: --id, --name or --points\n" + usage},
        {{"set", xkr, "--id", "3"}, 1, "tessor-cli: " + xkr + ": not a GEM font: its header fails the format's checks\n"},
        {{"set", at("missing.fnt"), "--id", "3"}, 3, "tessor-cli: " + at("missing.fnt") + ": No such file or directory\n"},
        {{"set", at(""), "--id", "3"}, 3, "tessor-cli: " + at("") + ": Is a directory\n"},
    };
    // Taken before the refusals and compared once after all of them, so a write by any one of
    // these runs shows up.
    const Bytes keep = ReadFile(font), keepXkr = ReadFile(xkr);
    for (const auto &c : refusals) {
        const CliResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1];
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(ReadFile(font), keep);
    EXPECT_EQ(ReadFile(xkr), keepXkr);
}

// A GDOS family (one id and name, a file per size) listed by assign passes
// check, at the resolution it was made for too; the device line as asked.
TEST_F(CliTest, AssignListsAFamilyThatCheckPasses)
{
    // A folder of its own, so that assign and check meet no fonts but this family's.
    const std::string family = at("family");
    std::filesystem::create_directories(family);
    // Given out of order, while the listing below must come out ascending from DVS08.FNT to
    // DVS24.FNT.
    const struct {
        const char *file;
        int point, height;
    } sizes[] = {{"DVS14.FNT", 14, 20}, {"DVS08.FNT", 8, 11}, {"DVS10.FNT", 10, 14}, {"DVS24.FNT", 24, 34},
                 {"DVS09.FNT", 9, 13},  {"DVS12.FNT", 12, 17}, {"DVS18.FNT", 18, 25}};
    for (const auto &s : sizes)
        put(std::string("family/") + s.file,
            GdosFont(5012, s.point, "DejaVu Sans " + std::to_string(s.point), static_cast<std::uint16_t>(s.height),
                     byte_order::intel));

    const CliResult listed = run({"assign", family});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // Without options the device line is 01 SCREEN.SYS and no PATH is written. Lines end in CR LF,
    // as in the listings written by hand above.
    EXPECT_EQ(listed.out, "01 SCREEN.SYS\r\nDVS08.FNT\r\nDVS09.FNT\r\nDVS10.FNT\r\nDVS12.FNT\r\nDVS14.FNT\r\nDVS18.FNT\r\n"
                          "DVS24.FNT\r\n");
    EXPECT_EQ(listed.err, "");
    // The output is saved unchanged as the listing, beside the fonts because it has no PATH, so
    // check reads exactly what assign printed.
    const std::string assign = put("family/ASSIGN.SYS", Bytes(listed.out.begin(), listed.out.end()));
    for (const std::vector<std::string> &args : {std::vector<std::string>{"check", assign},
                                                 std::vector<std::string>{"check", assign, "--dpi", "90"}}) {
        const CliResult checked = run(args);
        EXPECT_EQ(checked.status, 0) << checked.out;
        EXPECT_EQ(checked.out, "id    name         sizes                     byte order  files\n"
                               "5012  DejaVu Sans  8, 9, 10, 12, 14, 18, 24  Intel       DVS08.FNT, DVS09.FNT, "
                               "DVS10.FNT, DVS12.FNT, DVS14.FNT, DVS18.FNT, DVS24.FNT\n");
        EXPECT_EQ(checked.err, "");
    }

    const std::string assignUsage =
        "Usage: tessor-cli assign DIR [--device \"NN[flags] [DRIVER]\"] [--path ATARI-DIR]\n";
    // Device 01 may omit its driver and gets SCREEN.SYS, its flag p kept; device 21 is no screen
    // and must name one. Each row needs at least two options, as the second labels a failure.
    const struct {
        std::vector<std::string> options;
        int status;
        std::string head, err;
    } devices[] = {
        {{"--device", "21 FX80.SYS", "--path", "C:\\GEMSYS\\"}, 0, "PATH = C:\\GEMSYS\\\r\n21 FX80.SYS\r\n", ""},
        {{"--device", "01p"}, 0, "01p SCREEN.SYS\r\n", ""},
        {{"--device", "21"}, 2, "",
         "tessor-cli: --device 21 is no screen: name its driver, as \"21 DRIVER.SYS\"\n" + assignUsage},
        {{"--device", "printer"}, 2, "",
         "tessor-cli: --device takes a device number of 1 to 99, flags and a driver: \"01\", \"21 FX80.SYS\"\n" +
             assignUsage},
    };
    for (const auto &c : devices) {
        std::vector<std::string> args{"assign", family};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliResult r = run(args);
        EXPECT_EQ(r.status, c.status) << c.options[1];
        // Only the opening lines are compared, the font lines being covered above. The folder now
        // holds ASSIGN.SYS too, which assign passes over without a note.
        EXPECT_EQ(r.out.substr(0, c.head.size()), c.head);
        EXPECT_EQ(r.err, c.err);
    }
    // A name ASSIGN.SYS cannot hold (blanks, longer than 8.3) is left out and named.
    std::filesystem::create_directories(at("odd"));
    put("odd/my font.fnt", GdosFont(7, 10, "Odd", 14, byte_order::intel));
    put("odd/LONGNAMED.FNT", GdosFont(7, 12, "Odd", 17, byte_order::intel));
    put("odd/ODD14.FNT", GdosFont(7, 14, "Odd", 20, byte_order::intel));
    // Leaving files out does not fail the run: the status stays 0, the notes go to the error
    // stream, and the output remains a usable listing. LONGNAMED has nine letters where eight fit;
    // "my font" is short enough but has a blank.
    const CliResult odd = run({"assign", at("odd")});
    EXPECT_EQ(odd.status, 0);
    EXPECT_EQ(odd.out, "01 SCREEN.SYS\r\nODD14.FNT\r\n");
    const std::string leftOut = " left out: ASSIGN.SYS takes file names of 8.3 letters without blanks\n";
    EXPECT_EQ(odd.err, "tessor-cli: note: LONGNAMED.FNT" + leftOut + "tessor-cli: note: my font.fnt" + leftOut);

    // A folder that does not exist gives 3, like other paths that cannot be opened; one that
    // exists but has no loadable font gives 1.
    const CliResult none = run({"assign", at("nothing")});
    EXPECT_EQ(none.status, 3);
    std::filesystem::create_directories(at("empty"));
    const CliResult empty = run({"assign", at("empty")});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "tessor-cli: " + at("empty") + " holds no GEM font that loads\n");
}
