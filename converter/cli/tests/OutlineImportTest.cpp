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
        {"a missing folder", {"import", sans, at("none") + "/", "--points", "8,10"}, 3,
         "tessor-cli: " + at("none") + "/: No such file or directory"},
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
