// tessor-cli import of fonts that a rasteriser draws: a family in one call,
// loaded by our loader without a warning, and every refusal with its status,
// one line, and nothing written.
#include "CliFixture.h"
#include "load_helper.h"

using gem::hf;

namespace {

const std::string dejavu = DEJAVU_DIR;

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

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

    // The snippet: a PATH line, a device line, then exactly the files.
    const std::vector<std::string> out = Lines(r.out);
    const auto device = std::find(out.begin(), out.end(), "01p SCREEN.SYS");
    ASSERT_NE(device, out.end()) << r.out;
    ASSERT_NE(device, out.begin());
    EXPECT_EQ((device - 1)->rfind("PATH=", 0), 0u);
    EXPECT_EQ(std::vector<std::string>(device + 1, out.end()), names);
    EXPECT_NE(r.err.find("the font has no glyph for"), std::string::npos) << r.err;

    // The family made here is a sound GDOS collection: what `assign` lists
    // for it passes `check` at the resolution it was made for.
    const CliResult listed = run({"assign", gem::utf8_from_path(dir)});
    ASSERT_EQ(listed.status, 0) << listed.err;
    const std::string assign = gem::utf8_from_path(dir / "ASSIGN.SYS");
    WriteFile(dir / "ASSIGN.SYS", Bytes(listed.out.begin(), listed.out.end()));
    const CliResult checked = run({"check", assign, "--dpi", "90"});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    EXPECT_EQ(checked.err, "");

    // Without --id, the id comes from the name and is said.
    const CliResult derived = run({"import", dejavu + "/DejaVuSans.ttf", at("one.fnt"), "--height", "12"});
    ASSERT_EQ(derived.status, 0) << derived.err;
    const load_result one = load_bytes(ReadFile(at("one.fnt")));
    ASSERT_EQ(one.rc, 0);
    EXPECT_NE(derived.err.find("note: font id " + std::to_string(one.font.header.value(hf::font_id)) +
                               ", from the name \"DejaVu Sans\""),
              std::string::npos)
        << derived.err;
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
        {"a missing folder", {"import", sans, at("none") + "/", "--points", "8,10"}, 3,
         "tessor-cli: " + at("none") + "/: No such file or directory"},
        {"size options for a bitmap font", {"import", puaGem, out, "--height", "10"}, 2,
         "tessor-cli: --height is for TrueType, OpenType, WOFF and PCF fonts; " + puaGem +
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

// Every rasterised format and every drawing option imports on every
// platform: WOFF2 (our own export, which gives the font of the TrueType file
// it wraps), a gzipped PCF font and each hinting mode and a threshold.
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
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args.back());
        const CliResult r = run(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        const load_result loaded = load_bytes(ReadFile(c.args[2]));
        EXPECT_EQ(loaded.rc, 0);
        EXPECT_TRUE(loaded.warnings.empty());
    }
    EXPECT_EQ(ReadFile(at("woff2.fnt")), ReadFile(at("ttf.fnt")));
}
