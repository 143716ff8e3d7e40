// tessor-cli import of fonts that a rasteriser draws: a family in one call,
// loaded by our loader without a warning, and every refusal with its status,
// one line, and nothing written.
#include "CliFixture.h"
#include "load_helper.h"
#include "outline_raster.h"

#include <csignal>

#ifndef _WIN32
#include <sys/resource.h>
#endif

using gem::hf;

namespace {

const std::string dejavu = DEJAVU_DIR;

}  // namespace

TEST_F(CliTest, OutlineFamilyFilesShareIdAndNameGrowAndAreAssigned)
{
    const std::filesystem::path dir = files / "family";
    std::filesystem::create_directories(dir);
    const CliResult r = run({"import", dejavu + "/DejaVuSans.ttf", gem::utf8_from_path(dir) + "/", "--points",
                             "8,10,12,14", "--dpi", "90", "--id", "5012", "--assign"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> names = {"DEJAVS08.FNT", "DEJAVS10.FNT", "DEJAVS12.FNT", "DEJAVS14.FNT"};
    EXPECT_EQ(filesIn(dir), names);

    const int points[] = {8, 10, 12, 14};
    std::uint32_t lastHeight = 0, lastWidth = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const load_result loaded = load_bytes(ReadFile(dir / names[i]), names[i]);
        ASSERT_EQ(loaded.rc, 0);
        EXPECT_TRUE(loaded.warnings.empty());
        const gem::header &h = loaded.font.header;
        EXPECT_EQ(h.value(hf::font_id), 5012);
        EXPECT_EQ(h.value(hf::point), points[i]);
        EXPECT_EQ(std::string(loaded.font.info.name), "DejaVu Sans");
        EXPECT_GT(h[hf::form_height], lastHeight);
        EXPECT_GT(h[hf::form_width], lastWidth);
        lastHeight = h[hf::form_height];
        lastWidth = h[hf::form_width];
    }

    // Standard output holds the ASSIGN.SYS alone, as `assign` writes it for
    // these files (with that PATH line); the files written are told on the
    // error stream. Redirected into the folder, it passes `check`.
    EXPECT_EQ(r.out.find("wrote"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("wrote " + gem::utf8_from_path(dir) + "/DEJAVS08.FNT\n"), std::string::npos) << r.err;
    const CliResult listed = run({"assign", gem::utf8_from_path(dir), "--path", "C:\\GEMSYS\\"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(r.out, listed.out);
    EXPECT_EQ(r.out, "PATH = C:\\GEMSYS\\\r\n01 SCREEN.SYS\r\nDEJAVS08.FNT\r\nDEJAVS10.FNT\r\nDEJAVS12.FNT\r\n"
                     "DEJAVS14.FNT\r\n");
    EXPECT_NE(r.err.find("the font has no glyph for"), std::string::npos) << r.err;
    const std::string assign = gem::utf8_from_path(dir / "ASSIGN.SYS");
    WriteFile(dir / "ASSIGN.SYS", Bytes(r.out.begin(), r.out.end()));
    const CliResult checked = run({"check", assign, "--dpi", "90"});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    // Its PATH names the Atari's folder, which is not here.
    EXPECT_EQ(checked.err.rfind("tessor-cli: note: PATH C:\\GEMSYS\\ is no folder here", 0), 0u) << checked.err;

    // Without --id, the id comes from the name and is said.
    const CliResult derived = run({"import", dejavu + "/DejaVuSans.ttf", at("one.fnt"), "--height", "12"});
    ASSERT_EQ(derived.status, 0) << derived.err;
    const load_result one = load_bytes(ReadFile(at("one.fnt")));
    ASSERT_EQ(one.rc, 0);
    EXPECT_NE(derived.err.find("note: font id " + std::to_string(one.font.header.value(hf::font_id)) +
                               ", from the name \"DejaVu Sans\""),
              std::string::npos)
        << derived.err;
    // Several fonts drawn in one call: each note names its font.
    const CliResult both = run({"import", dejavu + "/DejaVuSans.ttf", dejavu + "/DejaVuSerif.ttf", at("both/"),
                                "--height", "12"});
    ASSERT_EQ(both.status, 0) << both.err;
    EXPECT_NE(both.err.find("note: " + dejavu + "/DejaVuSerif.ttf: font id "), std::string::npos) << both.err;
}

TEST_F(CliTest, OutlineImportRefusalsWriteNothing)
{
    const std::string sans = dejavu + "/DejaVuSans.ttf";
    // An OpenType header over bytes that are no tables.
    Bytes broken = {'O', 'T', 'T', 'O', 0, 1, 0, 0, 0, 0, 0, 0};
    const Bytes junk = Pattern(16, 9);
    broken.insert(broken.end(), junk.begin(), junk.end());
    const std::string brokenFont = put("broken.otf", broken);
    // Our own TrueType export of a font whose characters are all in the
    // Private Use Area: the Atari ST charset finds none of them.
    auto pua = font_builder::monospaced(0, 255, 8, 8);
    pua.set_pixel('A', 1, 1);
    const std::string puaGem = put("pua.fnt", pua.bytes());
    ASSERT_EQ(run({"export", puaGem, at("pua.ttf"), "--charset", "none"}).status, 0);
    ASSERT_EQ(run({"export", puaGem, at("pua.bdf"), "--charset", "none"}).status, 0);

    // A collection whose fonts lie past its end.
    const std::string cutCollection =
        put("cut.ttc", Bytes{'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 1, 0, 0, 0, 2, 0});
    const std::string junkFile = put("junk.ttf", Pattern(64, 3));

    const std::string out = at("out.fnt");
    const std::filesystem::path dir = files / "sizes";
    std::filesystem::create_directories(dir);
    const std::string folder = gem::utf8_from_path(dir) + "/";
    const struct {
        const char *what;
        std::vector<std::string> args;
        int status;
        std::string err;  // the first line, or its start when it ends in "..."
    } cases[] = {
        {"a font the rasteriser refuses", {"import", brokenFont, out, "--height", "10"}, 1,
         "tessor-cli: " + brokenFont + ": ..."},
        {"no glyph for any code", {"import", at("pua.ttf"), out, "--height", "10"}, 1,
         "tessor-cli: " + at("pua.ttf") + ": the font has no glyph for any character of charset atarist"},
        {"no size", {"import", sans, out}, 2,
         "tessor-cli: " + sans + " is an outline font: give --height PX or --points P"},
        {"height 0", {"import", sans, out, "--height", "0"}, 2, "tessor-cli: --height takes pixels from 1 to 767"},
        {"height over the limit", {"import", sans, out, "--height", "768"}, 2,
         "tessor-cli: --height takes pixels from 1 to 767"},
        {"points with junk", {"import", sans, folder, "--points", "8,x,10"}, 2,
         "tessor-cli: --points takes point sizes from 1 to 767, separated by commas (8,10,12)"},
        {"an empty point", {"import", sans, folder, "--points", "8,,10"}, 2,
         "tessor-cli: --points takes point sizes from 1 to 767, separated by commas (8,10,12)"},
        {"a point twice", {"import", sans, folder, "--points", "8,10,8"}, 2, "tessor-cli: --points names 8 twice"},
        {"points too large at the resolution", {"import", sans, out, "--points", "600", "--dpi", "300"}, 2,
         "tessor-cli: 600 points at 300x300 dpi are 2500 pixels; a GDOS font is drawn at most 767 pixels high"},
        {"a height beyond the point field", {"import", sans, out, "--height", "600", "--dpi", "24"}, 2,
         "tessor-cli: 600 pixels at 24 dpi down are 1800 points; a GDOS font's point size is 1 to 767"},
        {"a height below a point", {"import", sans, out, "--height", "2", "--dpi", "300"}, 2,
         "tessor-cli: 2 pixels at 300 dpi down are 0 points; a GDOS font's point size is 1 to 767"},
        {"a font the file does not have", {"import", sans, out, "--height", "10", "--index", "2"}, 1,
         "tessor-cli: " + sans + ": there is no font 2; the file holds 1 font"},
        {"a collection cut short", {"import", cutCollection, out, "--height", "10"}, 1,
         "tessor-cli: " + cutCollection + ": the font file is cut short or damaged ..."},
        {"size options for a file of no known format", {"import", junkFile, out, "--height", "10"}, 1,
         "tessor-cli: " + junkFile + ": not a font of a format that import reads ..."},
        {"a cell of no XKR size", {"import", sans, out, "--to", "xkr", "--cell", "9x9"}, 2,
         "tessor-cli: --cell takes an XKR cell: 6x6, 8x8 or 8x16"},
        {"a cell for a GDOS font", {"import", sans, out, "--cell", "8x16"}, 2,
         "tessor-cli: --cell is for XKR fonts: give --to xkr"},
        {"a cell and a size", {"import", sans, out, "--to", "xkr", "--cell", "8x16", "--height", "16"}, 2,
         "tessor-cli: --cell chooses the size itself; it excludes --height and --points"},
        {"an unknown byte order", {"import", sans, out, "--height", "10", "--byte-order", "big"}, 2,
         "tessor-cli: --byte-order takes intel or motorola"},
        {"height and points", {"import", sans, out, "--height", "10", "--points", "10"}, 2,
         "tessor-cli: --height and --points exclude each other"},
        {"bad resolution", {"import", sans, out, "--points", "10", "--dpi", "90y45"}, 2,
         "tessor-cli: --dpi takes dots per inch from 1 to 9999, as 90 or 90x45 (across x down)"},
        {"unknown charset", {"import", sans, out, "--height", "10", "--charset", "latin1"}, 2,
         "tessor-cli: --charset takes one of ..."},
        {"no charset", {"import", sans, out, "--height", "10", "--charset", "none"}, 2,
         "tessor-cli: --charset none: a drawn font has characters, not codes; name a charset"},
        {"unknown hinting", {"import", sans, out, "--height", "10", "--hinting", "strong"}, 2,
         "tessor-cli: --hinting takes none, light or full"},
        {"threshold 0", {"import", sans, out, "--height", "10", "--threshold", "0"}, 2,
         "tessor-cli: --threshold takes a coverage from 1 to 255"},
        {"id out of range", {"import", sans, out, "--height", "10", "--id", "40000"}, 2,
         "tessor-cli: --id takes a font id from 0 to 32767"},
        {"several sizes into a file", {"import", sans, out, "--points", "8,10"}, 2,
         "tessor-cli: several sizes are written into a folder: name one last (DIR/)"},
        {"an ASSIGN.SYS for an XKR font", {"import", sans, out, "--to", "xkr", "--cell", "8x16", "--assign"}, 2,
         "tessor-cli: --assign lists GDOS fonts; --to xkr writes an XKR font"},
        {"a folder that cannot be made", {"import", sans, out + "/sub/", "--points", "8,10"}, 3,
         "tessor-cli: " + out + "/sub/: Not a directory"},
        {"size options for a bitmap font", {"import", at("pua.bdf"), out, "--height", "10"}, 2,
         "tessor-cli: --height is for TrueType, OpenType, WOFF and PCF fonts; " + at("pua.bdf") +
             " is a bitmap font of its own sizes"},
        // The second size is too wide for one GEM font: the first is not written either.
        {"one size of a family fails", {"import", sans, folder, "--points", "8,500", "--dpi", "100"}, 1,
         "tessor-cli: " + sans + ": the characters are ..."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(out, Bytes{'k', 'e', 'e', 'p'});
        const CliResult r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        const std::string first = r.err.substr(0, r.err.find('\n'));
        if (c.err.size() > 3 && c.err.compare(c.err.size() - 3, 3, "...") == 0)
            EXPECT_EQ(first.substr(0, c.err.size() - 3), c.err.substr(0, c.err.size() - 3)) << r.err;
        else
            EXPECT_EQ(first, c.err) << r.err;
        EXPECT_EQ(ReadFile(out), (Bytes{'k', 'e', 'e', 'p'}));
        EXPECT_TRUE(filesIn(dir).empty());
    }
}

// Calls that ask for the same font in other words write the same bytes: a
// height on non-square pixels is the points it makes there (10 pixels down
// at 45 dpi are 16 points), and the byte order is Intel's unless asked,
// --intel and --motorola being the older names of --byte-order.
TEST_F(CliTest, OutlineImportSameFontInOtherWords)
{
    const std::string sans = dejavu + "/DejaVuSans.ttf";
    using Args = std::vector<std::string>;
    const struct {
        const char *what;
        Args one, other;
        gem::byte_order order;
    } cases[] = {
        {"height on non-square pixels", {"--height", "10", "--dpi", "90x45"}, {"--points", "16", "--dpi", "90x45"},
         gem::byte_order::intel},
        {"Intel by default", {"--height", "12"}, {"--height", "12", "--byte-order", "intel"}, gem::byte_order::intel},
        {"--intel", {"--height", "12", "--intel"}, {"--height", "12", "--byte-order", "intel"}, gem::byte_order::intel},
        {"--motorola", {"--height", "12", "--motorola"}, {"--height", "12", "--byte-order", "motorola"},
         gem::byte_order::motorola},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Args one{"import", sans, at("one.fnt")}, other{"import", sans, at("other.fnt")};
        one.insert(one.end(), c.one.begin(), c.one.end());
        other.insert(other.end(), c.other.begin(), c.other.end());
        ASSERT_EQ(run(one).status, 0);
        ASSERT_EQ(run(other).status, 0);
        EXPECT_EQ(ReadFile(at("one.fnt")), ReadFile(at("other.fnt")));
        const load_result loaded = load_bytes(ReadFile(at("one.fnt")));
        ASSERT_EQ(loaded.rc, 0);
        EXPECT_EQ(loaded.font.order, c.order);
    }
    // The pixels' shape tells: the same height on square pixels is half as wide.
    ASSERT_EQ(run({"import", sans, at("square.fnt"), "--height", "10"}).status, 0);
    ASSERT_EQ(run({"import", sans, at("wide.fnt"), "--height", "10", "--dpi", "90x45"}).status, 0);
    const gem::header square = load_bytes(ReadFile(at("square.fnt"))).font.header;
    const gem::header wide = load_bytes(ReadFile(at("wide.fnt"))).font.header;
    EXPECT_EQ(square[hf::form_height], wide[hf::form_height]);
    EXPECT_GT(wide[hf::form_width], square[hf::form_width] * 3 / 2);
}

// An outline font drawn into an XKR cell: every glyph within it (nothing
// clipped), centred, standing on the baseline the template's block of the
// cell has.
TEST_F(CliTest, OutlineImportFitsXkrCells)
{
    const struct {
        const char *cell;
        std::size_t w, h, baseline;  // the template's top
    } cases[] = {{"6x6", 6, 6, 4}, {"8x8", 8, 8, 6}, {"8x16", 8, 16, 13}};
    for (const char *font : {"DejaVuSans.ttf", "DejaVuSansMono.ttf"})
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(font) + " " + c.cell);
            const CliResult r = run({"import", dejavu + "/" + font, at("f.xkr"), "--to", "xkr", "--cell", c.cell});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err.find("clipped"), std::string::npos) << r.err;
            const Bytes xkr = ReadFile(at("f.xkr"));
            ASSERT_EQ(xkr.size(), 32 * c.w * c.h + 2);
            const auto ink = [&](std::size_t code, std::size_t x, std::size_t row) {
                const std::size_t col = code * c.w + x;
                return (xkr[row * 32 * c.w + col / 8] >> (7 - col % 8)) & 1;
            };
            // "H": its lowest ink on the baseline row, as wide a margin left as right (or one less).
            std::size_t lowest = 0, left = c.w, right = 0;
            for (std::size_t row = 0; row < c.h; ++row)
                for (std::size_t x = 0; x < c.w; ++x)
                    if (ink('H', x, row)) {
                        lowest = row;
                        left = std::min(left, x);
                        right = std::max(right, x + 1);
                    }
            EXPECT_EQ(lowest, c.baseline);
            ASSERT_LT(left, right);
            EXPECT_LE(left, c.w - right);
            EXPECT_GE(left + 1, c.w - right);
        }
}

// A family goes into its folder whole or not at all: when the disk takes
// no more before the last size is written (here a file size limit), the
// folder is as it was, an earlier import of the face included.
#ifndef _WIN32
TEST_F(CliTest, OutlineFamilyIsWrittenWholeOrNotAtAll)
{
    const std::string sans = dejavu + "/DejaVuSans.ttf";
    const std::filesystem::path probe = files / "probe", dir = files / "gemsys";
    ASSERT_EQ(run({"import", sans, gem::utf8_from_path(probe) + "/", "--points", "8,10,24", "--id", "5012"}).status, 0);
    // An earlier import of the first size, at another resolution.
    ASSERT_EQ(run({"import", sans, gem::utf8_from_path(dir) + "/", "--points", "8", "--dpi", "90", "--id", "5012"}).status,
              0);
    const Bytes older = ReadFile(dir / "DEJAVS08.FNT");
    ASSERT_NE(older, ReadFile(probe / "DEJAVS08.FNT"));
    const auto largest = std::max(std::filesystem::file_size(probe / "DEJAVS08.FNT"),
                                  std::filesystem::file_size(probe / "DEJAVS10.FNT"));
    ASSERT_LT(largest, std::filesystem::file_size(probe / "DEJAVS24.FNT"));

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = largest;
    auto *previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const CliResult r = run({"import", sans, gem::utf8_from_path(dir) + "/", "--points", "8,10,24", "--id", "5012"});
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("DEJAVS24.FNT: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("; nothing written"), std::string::npos) << r.err;
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"DEJAVS08.FNT"});
    EXPECT_EQ(ReadFile(dir / "DEJAVS08.FNT"), older);
}
#endif

// Two faces whose 8.3 names come out the same keep each other's files: the
// second takes free names and says so. The same face and id imported again
// replaces its own files; the same face under another id is kept apart too,
// and `check` then names the face split over two ids.
TEST_F(CliTest, OutlineFamiliesNeverReplaceAnotherFacesFiles)
{
    const std::filesystem::path dir = files / "new" / "gemsys";  // made as mkdir -p makes it
    const std::string folder = gem::utf8_from_path(dir) + "/";
    const CliResult sans = run({"import", dejavu + "/DejaVuSans.ttf", folder, "--points", "8,10", "--id", "5012"});
    ASSERT_EQ(sans.status, 0) << sans.err;
    const Bytes sans10 = ReadFile(dir / "DEJAVS10.FNT");

    const CliResult serif = run({"import", dejavu + "/DejaVuSerif.ttf", folder, "--points", "8,10", "--id", "5013"});
    ASSERT_EQ(serif.status, 0) << serif.err;
    EXPECT_NE(serif.err.find("note: DEJAVS08.FNT holds \"DejaVu Sans\", id 5012 and is kept; this family is "
                             "written as DEJAV208.FNT and the like"),
              std::string::npos)
        << serif.err;
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"DEJAV208.FNT", "DEJAV210.FNT", "DEJAVS08.FNT", "DEJAVS10.FNT"}));
    EXPECT_EQ(ReadFile(dir / "DEJAVS10.FNT"), sans10);
    const load_result serif10 = load_bytes(ReadFile(dir / "DEJAV210.FNT"));
    ASSERT_EQ(serif10.rc, 0);
    EXPECT_EQ(std::string(serif10.font.info.name), "DejaVu Serif");

    const CliResult again = run({"import", dejavu + "/DejaVuSans.ttf", folder, "--points", "10", "--id", "5012"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err.find("is kept"), std::string::npos) << again.err;
    EXPECT_EQ(filesIn(dir).size(), 4u);
    EXPECT_EQ(run({"check", gem::utf8_from_path(dir)}).status, 0);

    const CliResult otherId = run({"import", dejavu + "/DejaVuSans.ttf", folder, "--points", "10", "--id", "5014"});
    ASSERT_EQ(otherId.status, 0) << otherId.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "DEJAV310.FNT"));
    EXPECT_EQ(ReadFile(dir / "DEJAVS10.FNT"), sans10);
    const CliResult checked = run({"check", gem::utf8_from_path(dir)});
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.out.find("\"DejaVu Sans\" is one face under 2 ids: id 5012 in DEJAVS08.FNT, DEJAVS10.FNT; "
                               "id 5014 in DEJAV310.FNT"),
              std::string::npos)
        << checked.out;
}

// Every rasterised format and every drawing option imports on every
// platform: WOFF2 (our own export, which gives the font of the TrueType file
// it wraps; a build without brotli's decoder refuses it, saying why), a
// gzipped PCF font and each hinting mode and a threshold.
TEST_F(CliTest, EveryRasterisedFormatAndDrawingOptionImports)
{
    auto font = font_builder::monospaced(32, 126, 8, 16);
    for (std::uint16_t c = 33; c <= 126; ++c)
        for (std::uint32_t y = 2; y < 2 + c % 11u; ++y)
            font.set_pixel(c, c % 7u, y);
    const std::string gdos = put("in.fnt", font.bytes());
    ASSERT_EQ(run({"export", gdos, at("in.ttf")}).status, 0);
    ASSERT_EQ(run({"export", gdos, at("in.woff2")}).status, 0);
    const std::string mono = dejavu + "/DejaVuSansMono.ttf";
    const struct {
        std::vector<std::string> args;
    } cases[] = {
        {{"import", at("in.ttf"), at("ttf.fnt"), "--height", "16"}},
        {{"import", at("in.woff2"), at("woff2.fnt"), "--height", "16"}},
        {{"import", std::string(X11_MISC_DIR) + "/6x13.pcf.gz", at("pcf.fnt")}},
        {{"import", mono, at("none.fnt"), "--height", "12", "--hinting", "none"}},
        {{"import", mono, at("light.fnt"), "--height", "12", "--hinting", "light"}},
        {{"import", mono, at("full.fnt"), "--height", "12", "--hinting", "full"}},
        {{"import", mono, at("threshold.fnt"), "--height", "12", "--threshold", "100"}},
    };
    const bool woff2 = interchange::reads_woff2();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args.back());
        const CliResult r = run(c.args);
        if (!woff2 && c.args[1] == at("in.woff2")) {
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find(at("in.woff2") + ": WOFF2 fonts are not read by this build: the brotli decoder it "
                                 "could be built with lacks Debian's security fix (1.0.9-2+deb12u1)\n"),
                      std::string::npos)
                << r.err;
            EXPECT_FALSE(std::filesystem::exists(c.args[2]));
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.err;
        const load_result loaded = load_bytes(ReadFile(c.args[2]));
        EXPECT_EQ(loaded.rc, 0);
        EXPECT_TRUE(loaded.warnings.empty());
    }
    if (woff2) {
        EXPECT_EQ(ReadFile(at("woff2.fnt")), ReadFile(at("ttf.fnt")));
    }
}
