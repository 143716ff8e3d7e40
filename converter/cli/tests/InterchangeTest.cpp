// tessor-cli export and import: round trips through BDF and PSF files, XKR
// fonts in and out, and every refusal with its status, message and nothing
// written.
#include "CliFixture.h"
#include "Layouts.h"
#include "gem_loader.h"

#include <functional>

using gem::hf;

namespace {

// A monospaced font with glyphs that differ from each other.
font_builder Patterned(std::uint16_t w, std::uint16_t h, gem::byte_order order = gem::byte_order::motorola)
{
    auto b = font_builder::monospaced(0, 255, w, h, order);
    b.set_name("Patterned");
    for (std::uint32_t c = 0; c < 256; ++c)
        for (std::uint32_t x = 0; x < w; ++x)
            if ((c * 7 + x * 3) % 5 < 2)
                b.set_pixel(static_cast<std::uint16_t>(c), x, (c + x) % h);
    return b;
}

loaded_font Load(const std::string &path)
{
    loaded_font font;
    std::FILE *f = std::fopen(path.c_str(), "rb");
    EXPECT_NE(f, nullptr) << path;
    if (!f)
        return font;
    std::vector<std::string> warnings;
    const warning_sink sink{"t", [&](const std::string &line) { warnings.push_back(line); }};
    EXPECT_EQ(load_font_file(f, path, sink, font), 0);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    std::fclose(f);
    return font;
}

// The glyphs of a loaded font, '#' for ink, one block per character.
std::string Picture(const loaded_font &f)
{
    std::string s;
    for (std::size_t k = 0; k < f.info.chars.size(); ++k) {
        s += std::to_string(k) + ":";
        for (int r = 0; r < f.info.cellheight; ++r)
            for (int x = 0; x < f.info.chars[k].width; ++x)
                s += f.pixel(f.offsets[k] + static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(r)) ? '#' : '.';
        s += '\n';
    }
    return s;
}

}  // namespace

TEST_F(CliTest, ExportAndImportGiveBackTheGdosFont)
{
    const struct {
        const char *what;
        font_builder font;
        std::string out;
        std::vector<std::string> exportOptions, importOptions;
    } cases[] = {
        {"Motorola through BDF", Patterned(8, 16), "f.bdf", {}, {}},
        {"Intel through BDF", Patterned(8, 8, gem::byte_order::intel), "f.BDF", {}, {"--intel"}},
        {"6x6 through BDF named otherwise", Patterned(6, 6), "f.txt", {"--format", "bdf"}, {}},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes original = c.font.bytes();
        const std::string gdos = put("in.fnt", original);
        std::vector<std::string> exportArgs{"export", gdos, at(c.out)};
        exportArgs.insert(exportArgs.end(), c.exportOptions.begin(), c.exportOptions.end());
        const CliResult exported = run(exportArgs);
        ASSERT_EQ(exported.status, 0) << exported.err;
        EXPECT_EQ(exported.err, "");
        std::vector<std::string> importArgs{"import", at(c.out), at("back.fnt")};
        importArgs.insert(importArgs.end(), c.importOptions.begin(), c.importOptions.end());
        const CliResult imported = run(importArgs);
        ASSERT_EQ(imported.status, 0) << imported.err;
        EXPECT_EQ(imported.err, "");
        EXPECT_EQ(ReadFile(at("back.fnt")), original);
    }
}

TEST_F(CliTest, XkrFontsThroughPsfAndBdfComeBackAndConvertToTheSameGlyphs)
{
    WriteFile(start / tessor::templateFileName, LoadableTemplate());
    for (const tessor::XkrKind &kind : tessor::xkrKinds) {
        SCOPED_TRACE(kind.viewLabel);
        const std::string xkr = put("font.xkr", WithTrailer(static_cast<std::size_t>(kind.fileSize)));
        for (const char *via : {"via.psf", "via.bdf"}) {
            ASSERT_EQ(run({"export", xkr, at(via)}).status, 0);
            const CliResult r = run({"import", at(via), at("back.xkr"), "--to", "xkr"});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(ReadFile(at("back.xkr")), ReadFile(xkr)) << via;
        }
    }

    // A console font drawn elsewhere: to XKR, then to GDOS with xkr2gdos,
    // shows the glyphs of the font it came from.
    font_builder source = Patterned(8, 16);
    const std::string gdos = put("source.fnt", source.bytes());
    ASSERT_EQ(run({"export", gdos, at("console.psf")}).status, 0);
    ASSERT_EQ(run({"import", at("console.psf"), at("console.xkr"), "--to", "xkr"}).status, 0);
    const CliResult converted = run({"xkr2gdos", at("console.xkr"), at("console.fnt")});
    ASSERT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(Picture(Load(at("console.fnt"))), Picture(Load(gdos)));
}

TEST_F(CliTest, InterchangeRefusalsLeaveTheOutputAlone)
{
    font_builder proportional = Patterned(8, 8);
    proportional.offsets[1] = 5;
    const std::string propFont = put("prop.fnt", proportional.bytes());
    const std::string tall = put("tall.fnt", Patterned(8, 10).bytes());
    ASSERT_EQ(run({"export", tall, at("tall.psf")}).status, 0);
    const std::string badBdf = put("bad.bdf", Bytes{'S', 'T', 'A', 'R', 'T', 'F', 'O', 'N', 'T', ' ', '2', '.', '1', '\n',
                                                    'C', 'H', 'A', 'R', 'S', ' ', '1', '\n'});
    const std::string cutPsf = put("cut.psf", Bytes{0x36, 0x04, 0x00, 0x10, 0xFF});
    const std::string good = put("good.fnt", Patterned(8, 16).bytes());
    const std::string out = at("out");
    const struct {
        const char *what;
        std::vector<std::string> args;
        int status;
        std::string err;  // the first line
    } cases[] = {
        {"malformed BDF", {"import", badBdf, out}, 1, "tessor-cli: " + badBdf + ":3: ENDFONT missing"},
        {"truncated PSF", {"import", cutPsf, out}, 1,
         "tessor-cli: " + cutPsf + ": truncated: 256 glyphs of 16 bytes need 4100 bytes, the file has 5"},
        {"not a font", {"import", good, out}, 1, "tessor-cli: " + good + ":1: STARTFONT missing; not a BDF font"},
        {"XKR of 8x10", {"import", at("tall.psf"), out, "--to", "xkr"}, 1,
         "tessor-cli: XKR fonts are 6x6, 8x8 or 8x16 and monospaced; " + at("tall.psf") + " is 8x10"},
        {"proportional to PSF", {"export", propFont, out, "--format", "psf"}, 1,
         "tessor-cli: " + propFont + ": PSF fonts are monospaced; this font's characters differ in width"},
        {"missing input", {"import", at("none.bdf"), out}, 3,
         "tessor-cli: " + at("none.bdf") + ": No such file or directory"},
        {"directory as input", {"import", files.string(), out}, 3,
         "tessor-cli: " + files.string() + ": Is a directory"},
        {"no format", {"export", good, out}, 2,
         "tessor-cli: cannot tell the format of " + out + ": name it .bdf or .psf, or give --format bdf|psf"},
        {"unknown format", {"export", good, out, "--format", "pcf"}, 2, "tessor-cli: --format takes bdf or psf"},
        {"unknown target", {"import", at("tall.psf"), out, "--to", "pcf"}, 2, "tessor-cli: --to takes gdos or xkr"},
        {"title of 33 letters", {"import", at("tall.psf"), out, "--title", std::string(33, 'x')}, 2,
         "tessor-cli: --title holds at most 32 letters"},
        {"output is the input", {"export", good, files.string() + "/./good.fnt", "--format", "bdf"}, 2,
         "tessor-cli: " + files.string() + "/./good.fnt is the same file as the input " + good + "; nothing written"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(out, Bytes{'k', 'e', 'e', 'p'});
        const CliResult r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err);
        EXPECT_EQ(ReadFile(out), (Bytes{'k', 'e', 'e', 'p'}));
    }
    EXPECT_EQ(ReadFile(good), Patterned(8, 16).bytes());
    const CliResult full = run({"import", at("tall.psf"), "/dev/full"});
    EXPECT_EQ(full.status, 3);
    EXPECT_EQ(full.err, "tessor-cli: /dev/full: No space left on device\n");
}

TEST_F(CliTest, InterchangeNotesCountWhatTheTargetCannotHold)
{
    font_builder withTable = Patterned(8, 8);
    withTable.hor.assign(256, 0);
    withTable.h[hf::flags] |= gem::FLAG_HOR_TABLE;
    const CliResult exported = run({"export", put("hor.fnt", withTable.bytes()), at("hor.bdf")});
    EXPECT_EQ(exported.status, 0);
    EXPECT_EQ(exported.err, "tessor-cli: note: the horizontal offset table is left out\n");

    const std::string bdf =
        "STARTFONT 2.1\nSTARTPROPERTIES 2\nFONT_ASCENT 7\nFONT_DESCENT 1\nENDPROPERTIES\nCHARS 3\n"
        "STARTCHAR a\nENCODING 65\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\n"
        "STARTCHAR b\nENCODING 300\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\n"
        "STARTCHAR c\nENCODING 70000\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\nENDFONT\n";
    const std::string in = put("wide.bdf", Bytes(bdf.begin(), bdf.end()));
    const CliResult gdos = run({"import", in, at("wide.fnt")});
    EXPECT_EQ(gdos.status, 0);
    EXPECT_EQ(gdos.err, "tessor-cli: note: 1 character with codes outside 0 to 65279 left out\n");
    const CliResult xkr = run({"import", in, at("wide.xkr"), "--to", "xkr"});
    EXPECT_EQ(xkr.status, 0);
    EXPECT_EQ(xkr.err, "tessor-cli: note: 2 characters with codes outside 0 to 255 left out\n");
    EXPECT_EQ(ReadFile(at("wide.xkr")).size(), 2050u);
}

TEST_F(CliTest, ImportedFontIsNamedByTitleFontOrFile)
{
    const std::string gdos = put("named.fnt", Patterned(8, 8).bytes());
    ASSERT_EQ(run({"export", gdos, at("Console8.psf")}).status, 0);
    ASSERT_EQ(run({"export", gdos, at("named.bdf")}).status, 0);
    const struct {
        std::vector<std::string> args;
        std::string name;
    } cases[] = {
        {{"import", at("Console8.psf"), at("out.fnt")}, "Console8"},  // PSF fonts have no name
        {{"import", at("named.bdf"), at("out.fnt")}, "Patterned"},
        {{"import", at("named.bdf"), at("out.fnt"), "--title", "Neu \xC3\xBC"}, "Neu \xFC"},  // as xkr2gdos maps it
    };
    for (const auto &c : cases) {
        ASSERT_EQ(run(c.args).status, 0);
        EXPECT_STREQ(Load(at("out.fnt")).info.name, c.name.c_str());
    }
}
