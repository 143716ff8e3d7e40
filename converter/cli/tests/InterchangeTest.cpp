// tessor-cli export and import: round trips through BDF and PSF files, XKR
// fonts in and out, and every refusal with its status, message and nothing
// written.
#include "CliFixture.h"
#include "load_helper.h"
#include "Layouts.h"
#include "bitmap_font.h"
#include "charset.h"
#include "gem_loader.h"

#include <zlib.h>

#include <algorithm>
#include <functional>

using gem::hf;

namespace {

// A monospaced font with glyphs that differ from each other.
font_builder Patterned(std::uint16_t w, std::uint16_t h, gem::byte_order order = gem::byte_order::motorola)
{
    // The codes 0 to 255 matter to the tests below: they look up single codes such as 0x84 and
    // 0xE4, and count 256 characters in notes. Both byte orders get the same glyphs, so an Intel
    // and a Motorola font of one size differ in storage only.
    auto b = font_builder::monospaced(0, 255, w, h, order);
    b.set_name("Patterned");
    // A column gets at most one pixel, in row (c + x) % h. For code 0 the test on x * 3 % 5 inks
    // columns 0, 2, 5 and 7 of 8, in rows 0, 2, 5 and 7. The columns repeat every 5 codes and the
    // rows every h codes, so at height 16 two codes share a glyph when they lie a multiple of 80
    // apart. Codes compared as different glyphs must not be that far apart.
    for (std::uint32_t c = 0; c < 256; ++c)
        for (std::uint32_t x = 0; x < w; ++x)
            if ((c * 7 + x * 3) % 5 < 2)
                b.set_pixel(static_cast<std::uint16_t>(c), x, (c + x) % h);
    return b;
}

// Loads a font and fails the running test on a bad status or on a warning, so calling it is a
// check in itself even if the result is dropped. When the file can't be opened the caller gets a
// default-constructed font.
gem::loaded_font Load(const std::string &path)
{
    gem::loaded_font font;
    std::FILE *f = std::fopen(path.c_str(), "rb");
    // The ASSERT_ macros return without a value and don't compile in a function that returns a
    // font, hence EXPECT_ here and a return by hand below.
    EXPECT_NE(f, nullptr) << path;
    if (!f)
        return font;
    std::vector<std::string> warnings;
    // The sink's callback holds a reference to the vector, which therefore has to be declared
    // first and live as long as the sink.
    const gem::warning_sink sink{"t", [&](const std::string &line) { warnings.push_back(line); }};
    EXPECT_EQ(gem::load_font_file(f, path, sink, font), 0);
    // The message after << is evaluated only when the expectation fails, so front() isn't called
    // on an empty vector.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    std::fclose(f);
    return font;
}

// The glyphs of a loaded font, '#' for ink, one block per character.
std::string Picture(const gem::loaded_font &f)
{
    std::string s;
    for (std::size_t k = 0; k < f.info.chars.size(); ++k) {
        // Blocks are numbered by position in the font, not by character code: in a font that
        // starts at 0x41, the block "0:" is code 0x41. GlyphPicture subtracts first_ade to match.
        // Two fonts with different first codes can thus give equal pictures.
        s += std::to_string(k) + ":";
        // The rows follow each other without a separator, so an 8x16 glyph is a run of 128 marks
        // and the newline ends the whole block. GlyphPicture counts on that newline as the end.
        for (int r = 0; r < f.info.cellheight; ++r)
            for (int x = 0; x < f.info.chars[k].width; ++x)
                s += f.pixel(f.offsets[k] + static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(r)) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// The glyph of one character of a loaded font, as Picture draws it.
std::string GlyphPicture(const gem::loaded_font &f, int code)
{
    const std::string all = Picture(f);
    // The code has to lie between first_ade and last_ade of the font. For one outside it the
    // search below finds no block and falls back to the start of the text, which is not a glyph of
    // that code.
    const std::string key = std::to_string(code - f.info.first_ade) + ":";
    // The newline in front keeps "1:" from matching inside "11:". Block 0 has no newline before
    // it, so find gives npos, and npos + 1 wraps around to 0, which is just where block 0 starts.
    const std::size_t at = all.find("\n" + key) + 1;
    return all.substr(at + key.size(), all.find('\n', at) - at - key.size());
}

// Compresses in one call into a buffer sized beforehand, for tests that need a .gz input.
Bytes Gzipped(const Bytes &bytes)
{
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // zlib wrapper.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The single deflate call with Z_FINISH returns Z_STREAM_END only if all output fits.
    // deflateBound is asked after the stream is set up, so it reckons with the chosen settings,
    // and 32 bytes are added on top.
    Bytes out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 32);
    // next_in is a pointer to non-const bytes unless ZLIB_CONST is defined; deflate reads the
    // input and doesn't change it.
    z.next_in = const_cast<Bytef *>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // Cuts the buffer from its upper bound down to what was written; total_out must be read before
    // deflateEnd releases the stream.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string Text(const Bytes &bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

// Each case writes a GDOS font, exports it, imports the result and compares whole files, so header
// fields and byte order have to survive along with the glyphs. Export must be silent; import may
// print the one note the case names.
TEST_F(CliTest, ExportAndImportGiveBackTheGdosFont)
{
    const std::string keepCodes = "tessor-cli: note: the font does not say which characters its glyphs are; they keep their codes\n";
    // The cases mix ways of choosing the format: an extension in either case (f.bdf, f.BDF), and
    // --format where the name says nothing (f.txt, f.bin). Import gets no format option, so it has
    // to recognise f.txt and f.bin without help from the extension. The Intel fonts come back as
    // Intel either through --intel or, from BDF, through what the export recorded.
    const struct {
        const char *what;
        font_builder font;
        std::string out;
        // Appended after the input and output names, so each list holds whole option and value
        // pairs in command-line order.
        std::vector<std::string> exportOptions, importOptions;
        std::string importErr = "";  // a Windows font names no characters, so its glyphs keep their codes
    } cases[] = {
        {"Motorola through BDF", Patterned(8, 16), "f.bdf", {}, {}},
        {"Intel through BDF", Patterned(8, 8, gem::byte_order::intel), "f.BDF", {}, {"--intel"}},
        {"Intel through BDF, the order from ATARI_GEM_FLAGS", Patterned(8, 8, gem::byte_order::intel), "f.bdf", {},
         {}},
        {"Intel through BDF, --motorola overriding", Patterned(8, 8), "f.bdf", {}, {"--motorola"}},
        {"cp437 both ways", Patterned(8, 16), "f.bdf", {"--charset", "cp437"}, {"--charset", "cp437"}},
        {"6x6 through BDF named otherwise", Patterned(6, 6), "f.txt", {"--format", "bdf"}, {}},
        {"8x16 through a Windows .FNT", Patterned(8, 16), "f.FNT", {}, {}, keepCodes},
        {"Intel 8x8 through a .FON", Patterned(8, 8, gem::byte_order::intel), "f.fon", {}, {"--intel"}, keepCodes},
        {"through a .FON named otherwise", Patterned(8, 8), "f.bin", {"--format", "fon"}, {"--index", "1"},
         keepCodes},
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
        // The cases share in.fnt and back.fnt. Stopping here keeps the comparison below from
        // reading a back.fnt that an earlier case left.
        ASSERT_EQ(imported.status, 0) << imported.err;
        EXPECT_EQ(imported.err, c.importErr);
        EXPECT_EQ(ReadFile(at("back.fnt")), original);
    }
}

// Takes one font of each XKR kind through PSF and through BDF and expects the same file back, then
// follows a GDOS font the other way round into XKR and back to GDOS.
TEST_F(CliTest, XkrFontsThroughPsfAndBdfComeBackAndConvertToTheSameGlyphs)
{
    WriteFile(start / tessor::templateFileName, LoadableTemplate());
    for (const tessor::XkrKind &kind : tessor::xkrKinds) {
        SCOPED_TRACE(kind.viewLabel);
        // The file is made as long as the kind says, so adding a kind to xkrKinds brings it into
        // this test without further change, provided both formats can carry it.
        const std::string xkr = put("font.xkr", WithTrailer(static_cast<std::size_t>(kind.fileSize)));
        for (const char *via : {"via.psf", "via.bdf"}) {
            ASSERT_EQ(run({"export", xkr, at(via)}).status, 0);
            const CliResult r = run({"import", at(via), at("back.xkr"), "--to", "xkr"});
            ASSERT_EQ(r.status, 0) << r.err;
            // Whole files are compared, so bytes beyond the glyph data count as well.
            EXPECT_EQ(ReadFile(at("back.xkr")), ReadFile(xkr)) << via;
        }
    }

    // A console font drawn elsewhere: to XKR, then to GDOS with xkr2gdos,
    // shows the glyphs of the font it came from.
    font_builder source = Patterned(8, 16);
    // Three commands follow in a chain, GDOS to PSF, PSF to XKR, XKR to GDOS, each reading what
    // the one before wrote; the assertions stop at the first that fails. The source is 8x16
    // because that is one of the sizes XKR fonts can have.
    const std::string gdos = put("source.fnt", source.bytes());
    ASSERT_EQ(run({"export", gdos, at("console.psf")}).status, 0);
    ASSERT_EQ(run({"import", at("console.psf"), at("console.xkr"), "--to", "xkr"}).status, 0);
    const CliResult converted = run({"xkr2gdos", at("console.xkr"), at("console.fnt")});
    ASSERT_EQ(converted.status, 0) << converted.err;
    // Pictures are compared instead of bytes, since only the glyphs have to match here; the
    // headers of the two GDOS fonts may differ, for instance in the name.
    EXPECT_EQ(Picture(Load(at("console.fnt"))), Picture(Load(gdos)));
}

// Prepares one input per kind of refusal, then runs all cases against an output that already has
// content. The inputs that are themselves fine, good.fnt, tall.psf and good.fon, serve several
// cases whose arguments are at fault.
TEST_F(CliTest, InterchangeRefusalsLeaveTheOutputAlone)
{
    font_builder proportional = Patterned(8, 8);
    // Moves the border between the first two glyphs from 8 to 5, so their widths become 5 and 11
    // while the total stays the same. The font is still well formed but no longer monospaced,
    // which is what PSF export must refuse.
    proportional.offsets[1] = 5;
    const std::string propFont = put("prop.fnt", proportional.bytes());
    // 8x10 is fine for GDOS and PSF but is no XKR size, so tall.psf can be the input for the XKR
    // refusal as well as for the cases about options.
    const std::string tall = put("tall.fnt", Patterned(8, 10).bytes());
    ASSERT_EQ(run({"export", tall, at("tall.psf")}).status, 0);
    const std::string badBdf = put("bad.bdf", Bytes{'S', 'T', 'A', 'R', 'T', 'F', 'O', 'N', 'T', ' ', '2', '.', '1', '\n',
                                                    'C', 'H', 'A', 'R', 'S', ' ', '1', '\n'});
    // A 4-byte header that promises glyphs of 16 bytes (0x10), followed by a single byte of data.
    // 256 glyphs of 16 bytes and the header make the 4100 bytes in the message, against the 5
    // present.
    const std::string cutPsf = put("cut.psf", Bytes{0x36, 0x04, 0x00, 0x10, 0xFF});
    const std::string good = put("good.fnt", Patterned(8, 16).bytes());
    ASSERT_EQ(run({"export", good, at("good.fon")}).status, 0);
    Bytes cutFon = ReadFile(at("good.fon"));
    // The font inside good.fon ends at byte 5696 by the file's own account. Taking off 100 bytes
    // puts the end of the file before that, while the headers at the front stay whole, so the
    // refusal is about the font's range and not about an unreadable header.
    cutFon.resize(cutFon.size() - 100);
    const std::string cut = put("cut.fon", cutFon);
    // 192 bytes whose header declares a form of 240 MB: uncompressed, it
    // lies past the end of the file; compressed, its expansion and the glyph
    // image would take more than one operation may.
    font_builder huge = font_builder::monospaced(65, 65, 8, 1);
    // The width is in bytes: 4000 times 60000 rows is 240,000,000 bytes. The offsets 0 and 32000
    // make one glyph as wide as the form (4000 * 8 pixels). With 100 bytes of form present, the
    // message reports 239,999,900 bytes missing; the file is 88 bytes of header, 4 of offsets and
    // those 100, together 192.
    huge.h[hf::form_width] = 4000;
    huge.h[hf::form_height] = 60000;
    huge.offsets = {0, 32000};
    huge.form.assign(100, 0);
    const std::string hugeForm = put("huge.fnt", huge.bytes());
    // Set after the uncompressed file was written, so the two files differ in this flag and each
    // reaches its own check.
    huge.h[hf::flags] |= gem::FLAG_COMPRESSED;
    const std::string hugeCompressed = put("huge-compressed.fnt", huge.bytes());
    // A PSF 2 glyph of 8x1 that the Unicode table gives so many characters
    // that their glyphs would take more than the limit.
    const std::uint64_t characters = gem::MAX_IMAGE_BYTES / interchange::glyph_memory(8, 1) + 1;
    // The four bytes that open a PSF 2 file; with the seven 32-bit values that follow they make up
    // the 32-byte header.
    Bytes manyCharacters{0x72, 0xB5, 0x4A, 0x86};
    // Low byte first: 32 is the header's length, the next 1 switches on the Unicode table, then
    // come one glyph, 1 byte per glyph, height 1 and width 8.
    for (std::uint32_t v : {0u, 32u, 1u, 1u, 1u, 1u, 8u})
        for (int i = 0; i < 4; ++i)
            manyCharacters.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    manyCharacters.push_back(0x81);
    // The glyph's single byte was written just before, so everything from here on is its Unicode
    // table. The count is the limit divided by the memory of one glyph, rounded down, plus 1: the
    // smallest that goes over. With a limit of 100 and 8 per glyph it would be 13, or 104. The
    // same letter repeated still counts each time.
    manyCharacters.insert(manyCharacters.end(), characters, 'A');
    const std::string unicodePsf = put("many.psf", manyCharacters);
    const std::string out = at("out");
    // Built from the program's own list, in its order, so a charset added there doesn't break the
    // expected messages.
    std::string charsets;
    for (std::string_view name : interchange::charset_names())
        charsets += (charsets.empty() ? "" : ", ") + std::string(name);
    // Several values sit right at a border: 65280 is one above the last code allowed, 0x80 (128)
    // is one above 127, which also shows that codes may be hexadecimal or decimal, and the title
    // has one letter more than the 32 allowed. Giving both --intel and --motorola is reported
    // under --byte-order.
    const struct {
        const char *what;
        std::vector<std::string> args;
        // In these cases 2 means that the arguments are refused, 1 that the content of a font is,
        // and 3 that the file system said no.
        int status;
        std::string err;  // the first line after the loader's warnings
    } cases[] = {
        {"unknown charset", {"export", good, at("x.bdf"), "--charset", "latin1"}, 2,
         "tessor-cli: --charset takes one of " + charsets},
        {"unknown charset on import", {"import", at("tall.psf"), out, "--charset", "iso8859-12"}, 2,
         "tessor-cli: --charset takes one of " + charsets},
        {"first not a code", {"import", at("tall.psf"), out, "--first", "x41"}, 2,
         "tessor-cli: --first takes a code from 0 to 65279"},
        {"last beyond the codes", {"import", at("tall.psf"), out, "--last", "65280"}, 2,
         "tessor-cli: --last takes a code from 0 to 65279"},
        {"first above last", {"import", at("tall.psf"), out, "--first", "0x80", "--last", "127"}, 2,
         "tessor-cli: --first is above --last"},
        {"both byte orders", {"import", at("tall.psf"), out, "--intel", "--motorola"}, 2,
         "tessor-cli: --byte-order takes one byte order: intel or motorola"},
        {"damaged gzip", {"import", put("cut.psf.gz", Bytes{0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3, 1}), out}, 1,
         "tessor-cli: " + at("cut.psf.gz") + ": truncated gzip data"},
        {"malformed BDF", {"import", badBdf, out}, 1, "tessor-cli: " + badBdf + ":3: ENDFONT missing"},
        {"form far past the end of the file", {"export", hugeForm, out, "--format", "bdf"}, 1,
         "tessor-cli: " + hugeForm + ": the form of 4000 x 60000 bytes reaches 239999900 bytes past the end of the "
                                     "file of 192 bytes"},
        {"compressed form past the budget", {"export", hugeCompressed, out, "--format", "bdf"}, 1,
         "tessor-cli: " + hugeCompressed + ": too large for a font the viewer can show"},
        {"Unicode table of too many characters", {"import", unicodePsf, out}, 1,
         "tessor-cli: " + unicodePsf + ": the Unicode table makes " + std::to_string(characters) +
             " glyphs of 1 bytes, more than the limit of " + std::to_string(gem::MAX_IMAGE_BYTES) + " bytes"},
        {"truncated PSF", {"import", cutPsf, out}, 1,
         "tessor-cli: " + cutPsf + ": truncated: 256 glyphs of 16 bytes need 4100 bytes, the file has 5"},
        {"not a font", {"import", good, out}, 1,
         "tessor-cli: " + good +
             ": not a font of a format that import reads (BDF, PSF, Windows .FNT or .FON, TrueType, OpenType, WOFF or "
             "PCF)"},
        {"XKR of 8x10", {"import", at("tall.psf"), out, "--to", "xkr"}, 1,
         "tessor-cli: XKR fonts are 6x6, 8x8 or 8x16 and monospaced; " + at("tall.psf") + " is 8x10"},
        {"proportional to PSF", {"export", propFont, out, "--format", "psf"}, 1,
         "tessor-cli: " + propFont + ": PSF fonts are monospaced; this font's characters differ in width"},
        {"missing input", {"import", at("none.bdf"), out}, 3,
         "tessor-cli: " + at("none.bdf") + ": No such file or directory"},
        {"directory as input", {"import", files.string(), out}, 3,
         "tessor-cli: " + files.string() + ": Is a directory"},
        {"truncated .FON", {"import", cut, out}, 1,
         "tessor-cli: " + cut + ": font 1 (bytes 416 to 5696) runs past the end at " + std::to_string(cutFon.size())},
        {"no second font", {"import", at("good.fon"), out, "--index", "2"}, 1,
         "tessor-cli: " + at("good.fon") + ": there is no font 2; the file holds 1 font"},
        {"index 0", {"import", at("good.fon"), out, "--index", "0"}, 2,
         "tessor-cli: --index takes a whole number of 1 or more"},
        {"no format", {"export", good, out}, 2,
         "tessor-cli: cannot tell the format of " + out +
             ": name it .bdf, .psf, .fnt, .fon, .otb, .ttf or .woff2, or give --format"},
        {"unknown format", {"export", good, out, "--format", "pcf"}, 2,
         "tessor-cli: --format takes bdf, psf, fnt, fon, otb, ttf or woff2"},
        {"unknown target", {"import", at("tall.psf"), out, "--to", "pcf"}, 2, "tessor-cli: --to takes gdos or xkr"},
        {"title of 33 letters", {"import", at("tall.psf"), out, "--title", std::string(33, 'x')}, 2,
         "tessor-cli: --title holds at most 32 letters"},
        {"output is the input", {"export", good, files.string() + "/./good.fnt", "--format", "bdf"}, 2,
         "tessor-cli: " + files.string() + "/./good.fnt is the same file as the input " + good + "; nothing written"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so that one case that does overwrite it can't make the
        // following ones fail or pass by accident.
        WriteFile(out, Bytes{'k', 'e', 'e', 'p'});
        const CliResult r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        // A font such as huge.fnt may load with warnings ahead of the error. The loop steps over
        // lines that start with the 21 characters of the prefix and leaves first at the line to
        // compare. It relies on each warning ending in a newline; without one, find gives npos,
        // first wraps to 0 and the loop would not end.
        std::size_t first = 0;
        while (r.err.compare(first, 21, "tessor-cli: warning: ") == 0)
            first = r.err.find('\n', first) + 1;
        // Takes one line without its newline; whatever follows it, such as a hint on usage, is not
        // compared.
        EXPECT_EQ(r.err.substr(first, r.err.find('\n', first) - first), c.err);
        // The extra parentheses are needed: the commas inside the braces would otherwise split the
        // macro's arguments.
        EXPECT_EQ(ReadFile(out), (Bytes{'k', 'e', 'e', 'p'}));
    }
    // good.fnt is the input of many cases and, under another spelling of its path, the output of
    // the last one, so it is checked once more against a freshly built font.
    EXPECT_EQ(ReadFile(good), Patterned(8, 16).bytes());
    // Runs only where full_disk_path has a path to give. Unlike the cases above, the arguments and
    // the font are fine here and the failure comes from writing, hence status 3.
    if (const std::string disk = full_disk_path(); !disk.empty()) {
        const CliResult full = run({"import", at("tall.psf"), disk});
        EXPECT_EQ(full.status, 3);
        EXPECT_EQ(full.err, "tessor-cli: " + disk + ": No space left on device\n");
    }
}

// Checks which container is written by looking at its first four bytes; the glyphs are not
// examined here.
TEST_F(CliTest, ExportWritesSfntFontsByExtensionOrFormat)
{
    const std::string gdos = put("in.fnt", Patterned(8, 16).bytes());
    // .otb and .ttf share the sfnt signature, so this test can't tell one from the other; it
    // separates both from WOFF2.
    const Bytes sfnt{0x00, 0x01, 0x00, 0x00}, woff2{'w', 'O', 'F', '2'};
    const struct {
        std::string out;
        std::vector<std::string> options;
        Bytes magic;
    } cases[] = {
        {"f.otb", {}, sfnt},
        {"f.TTF", {}, sfnt},
        {"f.woff2", {}, woff2},
        {"f.font", {"--format", "ttf"}, sfnt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.out);
        std::vector<std::string> args{"export", gdos, at(c.out)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliResult r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const Bytes written = ReadFile(at(c.out));
        // Has to stop the test on a short file, because the next line reads up to begin() + 4.
        ASSERT_GE(written.size(), 4u);
        EXPECT_EQ(Bytes(written.begin(), written.begin() + 4), c.magic);
    }
}

// An sfnt font finds its glyphs by character only: with a charset every
// glyph has one, without one none can be typed, and the note says so.
TEST_F(CliTest, SfntExportSaysWhenNoTextReachesTheGlyphs)
{
    // The font holds codes 0 to 255, which is where the 256 in the note comes from.
    const std::string gdos = put("in.fnt", Patterned(8, 16).bytes());
    const std::string unreachable =
        "tessor-cli: note: 256 characters without a Unicode character can be reached by no text\n";
    // The first two cases give no --charset and still expect silence, so the default has to be a
    // charset and not "none". The status is 0 in all six: unreachable glyphs are worth a note but
    // don't make the export fail.
    const struct {
        const char *out;
        std::vector<std::string> options;
        std::string err;
    } cases[] = {
        {"f.ttf", {}, ""},
        {"f.otb", {}, ""},
        {"f.ttf", {"--charset", "cp437"}, ""},
        {"f.otb", {"--charset", "cp437"}, ""},
        {"f.ttf", {"--charset", "none"}, unreachable},
        {"f.otb", {"--charset", "none"}, unreachable},
    };
    for (const auto &c : cases) {
        // Reads the second option as the charset's name, so a case's options must be empty or hold
        // at least an option and its value.
        SCOPED_TRACE(std::string(c.out) + (c.options.empty() ? "" : " " + c.options[1]));
        std::vector<std::string> args{"export", gdos, at(c.out)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliResult r = run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(CliTest, InterchangeNotesCountWhatTheTargetCannotHold)
{
    // A horizontal offset table goes to BDF and comes back whole, without a note.
    font_builder withTable = Patterned(8, 8);
    // One entry per character, 256 for the codes 0 to 255. The flag on the next line says that the
    // table is there; both are needed for the font to count as having one.
    withTable.hor.assign(256, {0, 1});
    withTable.h[hf::flags] |= gem::FLAG_HOR_TABLE;
    const CliResult exported = run({"export", put("hor.fnt", withTable.bytes()), at("hor.bdf")});
    EXPECT_EQ(exported.status, 0);
    EXPECT_EQ(exported.err, "");
    const CliResult back = run({"import", at("hor.bdf"), at("hor-back.fnt")});
    EXPECT_EQ(back.status, 0);
    EXPECT_EQ(back.err, "");
    EXPECT_EQ(ReadFile(at("hor-back.fnt")), withTable.bytes());

    // Three characters chosen for where they fall: 65 fits both targets, 300 fits GDOS but not
    // XKR, 70000 fits neither. Ascent 7 and descent 1 give a height of 8, and with a width of 8
    // the font has a size XKR accepts. No charset is named, so the codes are kept and the note
    // about that comes first.
    const std::string bdf =
        "STARTFONT 2.1\nSTARTPROPERTIES 2\nFONT_ASCENT 7\nFONT_DESCENT 1\nENDPROPERTIES\nCHARS 3\n"
        "STARTCHAR a\nENCODING 65\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\n"
        "STARTCHAR b\nENCODING 300\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\n"
        "STARTCHAR c\nENCODING 70000\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\nENDFONT\n";
    const std::string in = put("wide.bdf", Bytes(bdf.begin(), bdf.end()));
    const CliResult gdos = run({"import", in, at("wide.fnt")});
    EXPECT_EQ(gdos.status, 0);
    const std::string keep = "tessor-cli: note: the font does not say which characters its glyphs are; they keep "
                             "their codes\n";
    // 70000 alone is above 65279, hence the singular; for XKR below, 300 and 70000 are both above
    // 255 and the note says 2 characters.
    EXPECT_EQ(gdos.err, keep + "tessor-cli: note: 1 character with codes outside 0 to 65279 left out\n");
    const CliResult xkr = run({"import", in, at("wide.xkr"), "--to", "xkr"});
    EXPECT_EQ(xkr.status, 0);
    EXPECT_EQ(xkr.err, keep + "tessor-cli: note: 2 characters with codes outside 0 to 255 left out\n");
    // 256 glyphs of 8 bytes are 2048, plus 2 more bytes. The size shows that an XKR font is
    // written in full even though one character was left to fill it.
    EXPECT_EQ(ReadFile(at("wide.xkr")).size(), 2050u);
}

// Where the name comes from, by case: the title option if given, else the name inside the font,
// else the file's name without its extensions.
TEST_F(CliTest, ImportedFontIsNamedByTitleFontOrFile)
{
    const std::string gdos = put("named.fnt", Patterned(8, 8).bytes());
    ASSERT_EQ(run({"export", gdos, at("Console8.psf")}).status, 0);
    ASSERT_EQ(run({"export", gdos, at("named.bdf")}).status, 0);
    // The file name is five letters of two UTF-8 bytes each. Its ending .psf.gz has to be taken
    // off completely, and the ten bytes before it must reach the header unchanged.
    put("\xD0\xA8\xD1\x80\xD0\xB8\xD1\x84\xD1\x82.psf.gz", Gzipped(ReadFile(at("Console8.psf"))));
    const struct {
        std::vector<std::string> args;
        std::string name;
    } cases[] = {
        {{"import", at("Console8.psf"), at("out.fnt")}, "Console8"},  // PSF fonts have no name
        {{"import", at("\xD0\xA8\xD1\x80\xD0\xB8\xD1\x84\xD1\x82.psf.gz"), at("out.fnt")},
         "\xD0\xA8\xD1\x80\xD0\xB8\xD1\x84\xD1\x82"},  // the UTF-8 of the name as it is
        {{"import", at("named.bdf"), at("out.fnt")}, "Patterned"},
        {{"import", at("named.bdf"), at("out.fnt"), "--title", "Neu \xC3\xBC"}, "Neu \xFC"},  // as xkr2gdos maps it
    };
    // All cases write the same out.fnt. The assertion on the status ends the test if an import
    // fails, so Load doesn't check the name left by the case before.
    for (const auto &c : cases) {
        ASSERT_EQ(run(c.args).status, 0);
        EXPECT_STREQ(Load(at("out.fnt")).info.name, c.name.c_str());
    }
}

// Exports say which character each code is; imports put characters on the
// codes of the target charset, whatever the source's order.
TEST_F(CliTest, ExportsNameCharactersAndImportsPlaceThem)
{
    // The one font behind this whole test. Its exports differ in what they claim about the codes,
    // and each import is judged by comparing glyphs with this original.
    const std::string gdos = put("font.fnt", Patterned(8, 16).bytes());
    const gem::loaded_font original = Load(gdos);
    ASSERT_EQ(run({"export", gdos, at("st.bdf")}).status, 0);
    const std::string st = Text(ReadFile(at("st.bdf")));
    // Without --charset the export names Unicode in the properties, and ENCODING holds characters
    // instead of codes. A code without a usable character gets 0xF000 plus the code: 0x00 becomes
    // 61440 and 0x10 becomes 61456.
    EXPECT_NE(st.find("CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n"), std::string::npos);
    EXPECT_NE(st.find("ENCODING 228\n"), std::string::npos);   // 0x84 is Ã¤
    EXPECT_NE(st.find("ENCODING 61440\n"), std::string::npos); // 0x00 has no character
    EXPECT_NE(st.find("ENCODING 61456\n"), std::string::npos); // 0x10's U+1FBF0 is beyond X fonts' 16 bits
    // 132 is 0x84 itself. It must be absent here, as that glyph now stands under 228, and present
    // in the export with --charset none below, where codes are written as they are.
    EXPECT_EQ(st.find("ENCODING 132\n"), std::string::npos);
    ASSERT_EQ(run({"export", gdos, at("codes.bdf"), "--charset", "none"}).status, 0);
    const std::string codes = Text(ReadFile(at("codes.bdf")));
    EXPECT_EQ(codes.find("CHARSET_REGISTRY"), std::string::npos);
    EXPECT_NE(codes.find("ENCODING 132\n"), std::string::npos);

    // A Latin-1 font, as a gzipped PSF with a Unicode table and as a BDF of
    // the ISO8859-1 registry: its Ã¤ (0xE4) lands on Atari's 0x84, and
    // what Atari lacks (Â¤ at 0xA4) is counted.
    ASSERT_EQ(run({"export", gdos, at("latin1.psf"), "--charset", "iso8859-1"}).status, 0);
    put("latin1.psf.gz", Gzipped(ReadFile(at("latin1.psf"))));
    ASSERT_EQ(run({"export", gdos, at("latin1.bdf"), "--charset", "none"}).status, 0);
    std::string latin1 = Text(ReadFile(at("latin1.bdf")));
    // Turns a BDF without a charset into one that claims ISO8859-1, by adding two property lines
    // at the end of the property block.
    latin1.insert(latin1.find("ENDPROPERTIES"), "CHARSET_REGISTRY \"ISO8859\"\nCHARSET_ENCODING \"1\"\n");
    const std::string count = "STARTPROPERTIES ";
    const std::size_t n = latin1.find(count) + count.size();
    // STARTPROPERTIES states how many properties follow, so its number has to grow by the two
    // lines added: a 5 would become 7.
    latin1.replace(n, latin1.find('\n', n) - n, std::to_string(std::stoi(latin1.substr(n)) + 2));
    put("latin1.bdf", Bytes(latin1.begin(), latin1.end()));
    for (const char *in : {"latin1.psf.gz", "latin1.bdf"}) {
        SCOPED_TRACE(in);
        const CliResult r = run({"import", at(in), at("st.fnt")});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("characters that atarist lacks left out"), std::string::npos) << r.err;
        const gem::loaded_font placed = Load(at("st.fnt"));
        // This proves a move because the two glyphs differ in the source font: 0xE4 and 0x84 are
        // 96 codes apart, 0xDF and 0x9E are 65, and at height 16 the pattern of Patterned repeats
        // only after 80. 0x41 is the same letter in both charsets and has to stay where it is.
        EXPECT_EQ(GlyphPicture(placed, 0x84), GlyphPicture(original, 0xE4));
        EXPECT_EQ(GlyphPicture(placed, 0x9E), GlyphPicture(original, 0xDF));  // Ã
        EXPECT_EQ(GlyphPicture(placed, 0x41), GlyphPicture(original, 0x41));
    }

    // A Windows font says its charset by GDI's byte, whatever the case of the
    // name it was made with; an import places its glyphs by character
    // unless --charset none keeps the codes.
    for (const auto &[name, gdi] : {std::pair{"CP1252", 0}, std::pair{"cp1252", 0}, std::pair{"Cp1251", 204},
                                    std::pair{"ATARIST", 255}}) {
        SCOPED_TRACE(name);
        // Each pass overwrites win.fnt, and the last file is used again further down as the font
        // whose charset byte is 255. ATARIST therefore has to stay the last entry of this list.
        ASSERT_EQ(run({"export", gdos, at("win.fnt"), "--charset", name}).status, 0);
        // Byte 85 is the charset field in the header of a Windows .FNT file. at() throws if the
        // file is too short, which fails the test instead of reading past the end.
        EXPECT_EQ(ReadFile(at("win.fnt")).at(85), gdi);
    }
    ASSERT_EQ(run({"export", gdos, at("ansi.fon"), "--charset", "cp1252"}).status, 0);
    // The two inputs differ in what their charset byte tells. ansi.fon says cp1252, so its glyph
    // at 0xE4 moves to Atari's 0x84; win.fnt, left from the ATARIST pass above, names no
    // characters, so 0xE4 stays at 0xE4.
    for (const char *in : {"ansi.fon", "win.fnt"}) {
        SCOPED_TRACE(in);
        const CliResult r = run({"import", at(in), at("from-windows.fnt")});
        ASSERT_EQ(r.status, 0) << r.err;
        const gem::loaded_font placed = Load(at("from-windows.fnt"));
        // Made into a string so that the text is compared; == on two const char pointers would
        // compare addresses.
        if (std::string(in) == "ansi.fon") {
            EXPECT_NE(r.err.find("note: character set ANSI: the glyphs are the characters of cp1252\n"),
                      std::string::npos) << r.err;
            EXPECT_EQ(GlyphPicture(placed, 0x84), GlyphPicture(original, 0xE4));  // ä
        } else {
            EXPECT_NE(r.err.find("note: the font does not say which characters"), std::string::npos) << r.err;
            EXPECT_EQ(GlyphPicture(placed, 0xE4), GlyphPicture(original, 0xE4));  // OEM: its own codes
        }
    }
    // The same ansi.fon that was rearranged above now keeps its codes, since --charset none
    // outweighs what the font says about itself.
    const CliResult own = run({"import", at("ansi.fon"), at("own.fnt"), "--charset", "none"});
    ASSERT_EQ(own.status, 0) << own.err;
    EXPECT_EQ(GlyphPicture(Load(at("own.fnt")), 0xE4), GlyphPicture(original, 0xE4));

    // Without placing, the codes stay, and a range of them can be taken.
    const CliResult kept = run({"import", at("latin1.psf.gz"), at("kept.fnt"), "--charset", "none", "--first",
                                "0x41", "--last", "0xE4"});
    ASSERT_EQ(kept.status, 0) << kept.err;
    // 0x41 to 0xE4 is 65 to 228, both ends included, which is 164 codes; of 256 that leaves 92
    // out.
    EXPECT_EQ(kept.err, "tessor-cli: note: --charset none: the glyphs keep their codes\n"
                        "tessor-cli: note: 92 characters outside codes 65 to 228 left out\n");
    // The imported font starts at 0x41, so GlyphPicture looks for 0xE4 in block 163 here and in
    // block 228 of the original.
    const gem::loaded_font range = Load(at("kept.fnt"));
    EXPECT_EQ(range.info.first_ade, 0x41);
    EXPECT_EQ(range.info.last_ade, 0xE4);
    EXPECT_EQ(GlyphPicture(range, 0xE4), GlyphPicture(original, 0xE4));
}

// Fonts that load with warnings export without blowing up, and what comes
// back from their BDF loads (or is refused with a reason).
TEST_F(CliTest, DamagedFontsExportAndComeBack)
{
    // 222 bytes: 65 characters whose offsets run backwards, each 65534
    // pixels wide, in a form of 16 columns and 4096 rows that the file cuts
    // off after 2 bytes.
    font_builder backwards;
    // 65 characters, 0 to 64, need 66 offsets, since a glyph's width is the distance to the next
    // offset. That is why the loop below runs up to and including 65.
    backwards.h[hf::first_ade] = 0;
    backwards.h[hf::last_ade] = 64;
    backwards.h[hf::top] = 10;
    backwards.h[hf::max_cell_width] = 8;
    backwards.h[hf::flags] = gem::FLAG_MOTOROLA;
    backwards.h[hf::form_width] = 2;
    backwards.h[hf::form_height] = 4096;
    backwards.form.assign(2, 0xFF);
    // In 16 bits the offsets run 0, 65534, 65532 and so on. Each is 2 less than the one before,
    // which taken modulo 65536 is a width of 65534. 65 such widths add up to the 4259710 pixels in
    // the expected message.
    for (std::uint16_t k = 0; k <= 65; ++k)
        backwards.offsets.push_back(static_cast<std::uint16_t>(-2 * k));
    Bytes damaged = backwards.bytes();
    // 88 bytes of header, 66 offsets of 2 bytes and 2 bytes of form make 222, so the cut falls
    // right behind the start of the form and leaves the offsets whole.
    damaged.resize(222);

    // A stale horizontal table offset into padding behind the form.
    Bytes stale = Patterned(8, 8).bytes();
    const std::size_t size = stale.size();
    // Zeros behind the font give the stale offset something to point at: size + 32 is inside the
    // file, in the middle of the 64 bytes, yet belongs to no part of the font.
    stale.resize(size + 64, 0);
    // Byte 68 is the header's 4-byte offset of the horizontal table. It is patched in Motorola
    // order because Patterned builds the font that way by default.
    gem::put_uint(stale, 68, 4, static_cast<std::uint32_t>(size + 32), gem::byte_order::motorola);

    const struct {
        const char *what;
        Bytes font;
        int importStatus;
        std::string importErr;
    } cases[] = {
        {"offsets past the form", damaged, 1,
         "tessor-cli: " + at("damaged.bdf") +
             ": the characters are 4259710 pixels wide together; a GEM font holds at most 65534\n"},
        {"stale hor_table", stale, 0,
         "tessor-cli: note: ATARI_GEM_HOR_TABLE " + std::to_string(size + 32) +
             " lies beyond the font and is written as 0\n"},
    };
    // Both fonts have to export with status 0; what differs is the import. The BDF carries the
    // widths and the table offset along, and it is import that refuses the first and puts a 0 in
    // place of the second.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CliResult exported = run({"export", put("damaged.fnt", c.font), at("damaged.bdf")});
        ASSERT_EQ(exported.status, 0) << exported.err;
        const CliResult imported = run({"import", at("damaged.bdf"), at("back.fnt")});
        EXPECT_EQ(imported.status, c.importStatus);
        EXPECT_EQ(imported.err, c.importErr);
        // The refused case must not get here: it writes no back.fnt. The loaded font is dropped,
        // as the checks inside Load are what counts.
        if (c.importStatus == 0)
            Load(at("back.fnt"));  // without a warning
    }
}

// A file of two chained sections: info lists the second, export carries
// its characters too.
TEST_F(CliTest, ChainedSectionsAreListedAndExported)
{
    Bytes file = Patterned(8, 8).bytes();
    // The second section follows on the first without a gap: 256 codes and then 25 more, 256 to
    // 280, give the 281 characters expected in the BDF.
    font_builder more = font_builder::monospaced(256, 280, 8, 8);
    more.set_pixel(270, 3, 3);
    const Bytes second = more.bytes();
    // Taken before the second section is appended, so it is the offset at which that section will
    // start. The name hides the fixture's at() for the rest of the test, which is why the paths
    // below are written with this->at().
    const auto at = static_cast<std::uint32_t>(file.size());
    file.insert(file.end(), second.begin(), second.end());
    // Byte 84 is the header's 4-byte link to the next section, written in the byte order of the
    // font. Without it the appended bytes would be no part of the chain.
    gem::put_uint(file, 84, 4, at, gem::byte_order::motorola);  // its tables count from its own header
    const std::string gdos = put("chained.fnt", file);

    const CliResult info = run({"info", gdos});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("section 2 at byte " + std::to_string(at) + ": codes 256 to 280\n"), std::string::npos)
        << info.out;

    // With --charset none the BDF shows the codes themselves, so a character of the second section
    // can be looked for by its own number, 270.
    const CliResult exported = run({"export", gdos, this->at("chained.bdf"), "--charset", "none"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const std::string bdf = Text(ReadFile(this->at("chained.bdf")));
    EXPECT_NE(bdf.find("CHARS 281\n"), std::string::npos);
    EXPECT_NE(bdf.find("ENCODING 270\n"), std::string::npos);

    // Without options the file comes back byte for byte, both sections.
    ASSERT_EQ(run({"export", gdos, this->at("st.bdf")}).status, 0);
    const CliResult back = run({"import", this->at("st.bdf"), this->at("back.fnt")});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.err, "");
    // Equality of the whole file means that import split the characters into the same two sections
    // again and set the link at byte 84 to the same offset.
    EXPECT_EQ(ReadFile(this->at("back.fnt")), file);
}

// Several fonts in one call: each its report or a line of result or error,
// each export the file a call of its own writes, the status the worst.
TEST_F(CliTest, InfoAndExportTakeSeveralFonts)
{
    const std::string a = put("a.fnt", Patterned(8, 16).bytes());
    const std::string b = put("b.fnt", Patterned(8, 8, gem::byte_order::intel).bytes());
    // 300 bytes are more than a GEM header needs, so the refusal comes from the header's values
    // and not from the length.
    const std::string junk = put("junk.fnt", Bytes(300, 7));
    std::filesystem::create_directories(at("out"));
    std::filesystem::create_directories(at("sub"));
    const std::string alsoA = put("sub/a.fnt", Patterned(6, 6).bytes());

    // The missing file stands between two good ones, to show that the call goes on after an error:
    // b is still reported, and the status is that of the failure.
    const CliResult info = run({"info", a, at("missing.fnt"), b});
    EXPECT_EQ(info.status, 3);
    // rfind with position 0 can match at the start only, so this says that the output begins with
    // a's report.
    EXPECT_EQ(info.out.rfind(a + ": Patterned:\n", 0), 0u) << info.out;
    EXPECT_NE(info.out.find("\n" + b + ": Patterned:\n"), std::string::npos) << info.out;
    EXPECT_EQ(info.err, "tessor-cli: " + at("missing.fnt") + ": No such file or directory\n");

    // The results go to standard output and the refusal to standard error, so the lines for a and
    // b follow each other directly although junk came between them.
    const CliResult exported = run({"export", a, junk, b, at("out/"), "--format", "bdf"});
    EXPECT_EQ(exported.status, 1);
    EXPECT_EQ(exported.out, a + ": wrote " + at("out/a.bdf") + "\n" + b + ": wrote " + at("out/b.bdf") + "\n");
    EXPECT_EQ(exported.err, "tessor-cli: " + junk + ": not a GEM font: its header fails the format's checks\n"
                            "tessor-cli: export takes GEM fonts (GDOS fonts) and XKR fonts: use `import` for BDF and "
                            "PSF fonts\n");
    for (const std::string &font : {a, b}) {
        // The letter in front of ".fnt" is the font's base name, which works because both names
        // are one letter long. A single export of the same font then has to give the same bytes as
        // the call over several.
        const std::string name = font.substr(font.size() - 5, 1);
        ASSERT_EQ(run({"export", font, at(name + ".bdf")}).status, 0);
        EXPECT_EQ(ReadFile(at("out/" + name + ".bdf")), ReadFile(at(name + ".bdf"))) << name;
    }

    // A folder named without its slash; notes name their font.
    const CliResult named = run({"export", a, at("out"), "--format", "otb", "--charset", "none"});
    EXPECT_EQ(named.status, 0);
    EXPECT_EQ(named.out, a + ": wrote " + at("out") + "/a.otb\n");
    EXPECT_EQ(named.err, "tessor-cli: note: " + a +
                             ": 256 characters without a Unicode character can be reached by no text\n");

    // info's notes name their font too: here a chain that leads nowhere.
    Bytes broken = Patterned(8, 8).bytes();
    // 100 is inside the font's own data, so the link leads to something that is no section.
    gem::put_uint(broken, 84, 4, 100, gem::byte_order::motorola);
    const std::string stale = put("stale.fnt", broken);
    const CliResult noted = run({"info", a, stale});
    EXPECT_EQ(noted.status, 0);
    EXPECT_NE(noted.err.find("tessor-cli: note: " + stale + ": "), std::string::npos) << noted.err;
    // The first note of all and the first note naming stale.fnt are at the same place, so no note
    // comes before it, for a.fnt for example. The check above has made sure that the position
    // isn't npos.
    EXPECT_EQ(noted.err.find("tessor-cli: note: " + stale + ": "), noted.err.find("tessor-cli: note: ")) << noted.err;
}

// A call over several fonts checks every output against every input and
// every other output before it writes anything: a font written must never
// replace one still to be read, nor two fonts one file. On Windows names
// that differ in case only are one file.
TEST_F(CliTest, SeveralFontsIntoAFolderAreCheckedBeforeAnyIsWritten)
{
    const std::string a = put("a.fnt", Patterned(8, 16).bytes());
    std::filesystem::create_directories(at("out"));
    std::filesystem::create_directories(at("sub"));
    std::filesystem::create_directories(at("upper"));
    // This file is both a possible input and the place where a.fnt would land in the folder.
    // Writing the first font would replace it before it was read, which is the first case below.
    const std::string outA = put("out/a.fnt", Patterned(8, 8).bytes());
    const std::string subA = put("sub/a.fnt", Patterned(6, 6).bytes());
    const std::string subUpperA = put("upper/A.FNT", Patterned(6, 6).bytes());
    const std::string psf = put("p.psf", Bytes(40, 1));  // read by no case: each is refused first
    const std::string outP = put("out/p.fnt", Bytes(40, 2));
    const std::string outDir = at("out") + "/";
    // An err that is set is the middle of the message; the loop adds the program's name in front
    // and "; nothing written" behind.
    struct Case {
        const char *what;
        std::vector<std::string> args;
        std::string err;  // empty: the call goes ahead
    };
    const Case cases[] = {
        {"an output that is a later input", {"export", a, outA, outDir, "--format", "fnt"},
         outDir + "a.fnt is the same file as the input " + outA},
        {"two fonts of one name", {"export", a, subA, outDir, "--format", "bdf"},
         a + " and " + subA + " would both be written to " + outDir + "a.bdf"},
#ifdef _WIN32
        {"two fonts whose names differ in case", {"export", a, subUpperA, outDir, "--format", "bdf"},
         a + " and " + subUpperA + " would both be written to " + outDir + "A.bdf"},
#else
        {"two fonts whose names differ in case", {"export", a, subUpperA, outDir, "--format", "bdf"}, ""},
#endif
        {"an import into its input", {"import", psf, outP, outDir}, outDir + "p.fnt is the same file as the input " + outP},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Where names that differ in case are two files, that case goes ahead and leaves .bdf
        // files in the folder. They have to go before the next case, which expects to find exactly
        // a.fnt and p.fnt.
        for (const auto &entry : std::filesystem::directory_iterator(at("out")))
            if (entry.path().extension() == ".bdf")
                std::filesystem::remove(entry.path());
        const Bytes before = ReadFile(outA), beforeP = ReadFile(outP);
        const CliResult r = run(c.args);
        if (c.err.empty()) {
            EXPECT_EQ(r.status, 0) << r.err;
            continue;
        }
        // Status 2 is also what shows the order of the checks in the import case: p.psf is no
        // valid font, and reading it first would have ended in a different error.
        EXPECT_EQ(r.status, 2);
        // An empty output means that not even the first font, whose own output may be fine, was
        // reported as written.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "tessor-cli: " + c.err + "; nothing written\n");
        EXPECT_EQ(ReadFile(outA), before);
        EXPECT_EQ(ReadFile(outP), beforeP);
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(at("out")))
            names.push_back(gem::utf8_from_path(entry.path().filename()));
        // A directory is listed in no particular order, so the names are sorted before they are
        // compared. A stray file of any name would show up here.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"a.fnt", "p.fnt"}));
    }
}

// import over several fonts: each into the folder under its own name (a
// .gz dropped) as a call of its own writes it; one refused font stops no
// other; notes name their font.
TEST_F(CliTest, ImportTakesSeveralFontsIntoAFolder)
{
    ASSERT_EQ(run({"export", put("a.fnt", Patterned(8, 16).bytes()), at("a.psf")}).status, 0);
    ASSERT_EQ(run({"export", put("b.fnt", Patterned(8, 8).bytes()), at("b.bdf")}).status, 0);
    // Has the same content as a.psf under another name, so that its output, c.fnt, shows that both
    // .psf and .gz are taken off.
    const std::string gz = put("c.psf.gz", Gzipped(ReadFile(at("a.psf"))));
    const std::string junk = put("junk.bdf", Bytes(30, 'x'));
    std::filesystem::create_directories(at("out"));

    // The refused font comes second, with good ones on both sides, so the output has to show a
    // result from before it and results from after it.
    const CliResult r = run({"import", at("a.psf"), junk, at("b.bdf"), gz, at("out"), "--charset", "none"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, at("a.psf") + ": wrote " + at("out") + "/a.fnt\n" + at("b.bdf") + ": wrote " + at("out") +
                         "/b.fnt\n" + gz + ": wrote " + at("out") + "/c.fnt\n");
    EXPECT_NE(r.err.find("tessor-cli: note: " + at("b.bdf") + ": --charset none: the glyphs keep their codes\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(junk), std::string::npos) << r.err;
    for (const char *name : {"a", "b", "c"}) {
        // Picks the input that belongs to each output: the gzipped file for c, the BDF for b and
        // the PSF for a. The single imports write over a.fnt and b.fnt, which is fine by now,
        // since the exports made from them are done.
        const std::string in = std::string(name) == "c" ? gz : at(std::string(name) + (name[0] == 'b' ? ".bdf" : ".psf"));
        ASSERT_EQ(run({"import", in, at(std::string(name) + ".fnt"), "--charset", "none"}).status, 0) << name;
        EXPECT_EQ(ReadFile(at("out/" + std::string(name) + ".fnt")), ReadFile(at(std::string(name) + ".fnt"))) << name;
    }
    // The refused font must leave no file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(at("out/junk.fnt")));

    // Into a folder only, made when it is missing (but not under a file).
    EXPECT_EQ(run({"import", at("a.psf"), at("b.bdf"), at("x.fnt")}).status, 2);
    // The slash at the end marks the name as a folder, and both missing levels, new and new/sub,
    // are made. In the call above, x.fnt has no slash and is no folder, so several fonts can't go
    // there and the arguments are refused with 2. In the one below, the parent is a plain file,
    // and the failure to make the folder gives 3.
    EXPECT_EQ(run({"import", at("a.psf"), at("b.bdf"), at("new/sub/")}).status, 0);
    EXPECT_TRUE(std::filesystem::exists(at("new/sub/b.fnt")));
    EXPECT_EQ(run({"import", at("a.psf"), at("b.bdf"), junk + "/sub/"}).status, 3);
}

// --id gives every GDOS font of the call its font id, bitmap fonts and each
// font of a folder too; an XKR font has no id to give.
TEST_F(CliTest, ImportGivesEveryFontTheIdAsked)
{
    ASSERT_EQ(run({"export", put("a.fnt", Patterned(8, 16).bytes()), at("a.psf")}).status, 0);
    ASSERT_EQ(run({"export", put("b.fnt", Patterned(8, 8).bytes()), at("b.bdf")}).status, 0);
    std::filesystem::create_directories(at("out"));
    const CliResult folder = run({"import", at("a.psf"), at("b.bdf"), at("out"), "--id", "77"});
    ASSERT_EQ(folder.status, 0) << folder.err;
    // 0 is a value like any other here and must not be taken for "no id given".
    const CliResult one = run({"import", at("b.bdf"), at("one.fnt"), "--id", "0"});
    ASSERT_EQ(one.status, 0) << one.err;
    for (const auto &[file, id] : {std::pair{"out/a.fnt", 77}, std::pair{"out/b.fnt", 77}, std::pair{"one.fnt", 0}}) {
        // Reads the id from the header of the written file, so the check doesn't depend on what
        // the program prints.
        const load_result loaded = load_bytes(ReadFile(at(file)));
        ASSERT_EQ(loaded.rc, 0) << file;
        EXPECT_EQ(loaded.font.header.value(gem::hf::font_id), id) << file;
    }
    // An option the target has no use for gives a note and status 0. An id outside the range,
    // 32768 in the last check, one more than a signed 16-bit number holds, is refused with 2.
    const CliResult xkr = run({"import", at("a.psf"), at("a.xkr"), "--to", "xkr", "--id", "5"});
    ASSERT_EQ(xkr.status, 0) << xkr.err;
    EXPECT_EQ(xkr.err, "tessor-cli: note: XKR fonts have no font id; --id is not used\n");
    EXPECT_EQ(run({"import", at("a.psf"), at("x.fnt"), "--id", "32768"}).status, 2);
}
