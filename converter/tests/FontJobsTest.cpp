// The font jobs from bytes alone, as the browser page calls them: a family
// named beside what a folder listing says it holds (including what no real
// folder in a test would hold: every free name taken), and exports of GEM
// and XKR fonts held in memory, with their refusals.
#include "FontJobs.h"

#include "Layouts.h"
#include "font_builder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace tessor;

namespace {

// Returns an empty vector when the file cannot be opened, so a caller has to check for that
// itself. Binary mode keeps Windows from translating line ends inside the font.
std::vector<std::uint8_t> ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One entry of a folder listing, holding a single face. Only the file name, the face name and the
// id differ between the cases, as these are what decides whether a file belongs to the family
// being imported.
interchange::collection_file FontFile(const std::string &name, const std::string &face, std::int32_t id)
{
    interchange::collection_file file;
    file.name = name;
    file.faces.push_back({id, 10, face, 16, gem::byte_order::intel});
    return file;
}

// Joins the file names with single spaces in the order of the result, so a comparison checks the
// order too. A result without files gives an empty string.
std::string Names(const JobResult &result)
{
    std::string names;
    for (const JobFile &file : result.files)
        names += (names.empty() ? "" : " ") + file.name;
    return names;
}

// Finds the first note that says a file is kept and passes over the others, so the cases do not
// depend on what else a job notes. Empty if there is no such note.
std::string KeptNote(const JobResult &result)
{
    for (const std::string &note : result.notes)
        if (note.find("is kept") != std::string::npos)
            return note;
    return {};
}

}  // namespace

TEST(FontJobs, AFamilyTakesNamesThatTheFolderListingLeavesFree)
{
    const std::vector<std::uint8_t> sans = ReadBytes(DEJAVU_DIR "/DejaVuSans.ttf");
    // Stops the test here if the font is not at DEJAVU_DIR, since ReadBytes reports a missing file
    // only by returning nothing.
    ASSERT_FALSE(sans.empty());
    // Every stem the family can take past its own: DEJAV2 to DEJAVZ.
    std::vector<interchange::collection_file> allMarks{FontFile("DEJAVS08.FNT", "Other", 1)};
    // The marks replace the last letter of DEJAVS, and Z must stay the last of them: the case that
    // leaves one stem free drops the final entry of this list and expects DEJAVZ.
    for (const char mark : std::string("23456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
        allMarks.push_back(FontFile(std::string("DEJAV") + mark + "08.FNT", "Other", 1));
    struct Case {
        const char *what;
        std::vector<interchange::collection_file> fonts;
        std::string otherFile;  // a file there that is no font
        std::string names;      // empty: refused
        std::string kept;       // the note on the file kept
    };
    // A file may be overwritten only when both the face name and the id match; its name is
    // compared without regard to case. The family moves as a whole: with only DEJAVS10.FNT taken,
    // the 8 point file leaves its free name as well and the pair becomes DEJAV208.FNT and
    // DEJAV210.FNT.
    const Case cases[] = {
        {"an empty folder", {}, "", "DEJAVS08.FNT DEJAVS10.FNT", ""},
        {"its own earlier import, in another case", {FontFile("dejavs10.fnt", "DejaVu Sans", 5012)}, "",
         "DEJAVS08.FNT DEJAVS10.FNT", ""},
        {"another face", {FontFile("DEJAVS10.FNT", "DejaVu Serif", 5013)}, "", "DEJAV208.FNT DEJAV210.FNT",
         "DEJAVS10.FNT holds \"DejaVu Serif\", id 5013 and is kept; this family is written as DEJAV208.FNT and "
         "the like"},
        {"the same face under another id", {FontFile("DEJAVS08.FNT", "DejaVu Sans", 5014)}, "",
         "DEJAV208.FNT DEJAV210.FNT",
         "DEJAVS08.FNT holds \"DejaVu Sans\", id 5014 and is kept; this family is written as DEJAV208.FNT and "
         "the like"},
        {"a file that is no font", {}, "DEJAVS08.FNT", "DEJAV208.FNT DEJAV210.FNT",
         "DEJAVS08.FNT holds no GEM font and is kept; this family is written as DEJAV208.FNT and the like"},
        {"every stem but the last taken", {allMarks.begin(), allMarks.end() - 1}, "", "DEJAVZ08.FNT DEJAVZ10.FNT",
         "DEJAVS08.FNT holds \"Other\", id 1 and is kept; this family is written as DEJAVZ08.FNT and the like"},
        {"every stem taken", allMarks, "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ImportJob job;
        job.in = "DejaVuSans.ttf";
        job.bytes = sans;
        job.out = "gemsys/";
        job.toFolder = true;
        // Two sizes make two files, whose names end in 08 and 10, so that the cases can show both
        // moving to one stem.
        job.points = "8,10";
        // The same id as in the case of the family's own earlier import; with another one that
        // file would count as a different font.
        job.id = "5012";
        // Counts the calls of the reader: the folder is to be read once for each job, also when
        // the job ends in a refusal.
        int reads = 0;
        // The reader fills in what the folder holds and returns a result of its own. A default
        // JobResult lets the job go on; one with a failing status ends it, as the end of this test
        // shows.
        const JobResult result = ImportFont(job, [&](FolderContents &there) {
            ++reads;
            there.fonts.files = c.fonts;
            // Asked about files that the font listing does not name, so that a file which is no
            // font still blocks its stem.
            there.holds = [&](const std::string &name) { return name == c.otherFile; };
            return JobResult{};
        });
        EXPECT_EQ(reads, 1);
        if (c.names.empty()) {
            EXPECT_EQ(result.status, jobRefused);
            // The message names the first file the family would have written, as the example of
            // the whole pattern.
            EXPECT_EQ(result.message,
                      "gemsys/: every name of DEJAVS08.FNT's pattern holds another font; nothing written");
            continue;
        }
        // Asserted, because the names and the ASSIGN.SYS text compared below mean nothing for a
        // refused job.
        ASSERT_TRUE(result.ok()) << result.message;
        EXPECT_EQ(Names(result), c.names);
        EXPECT_EQ(KeptNote(result), c.kept);
        // The ASSIGN.SYS loads the files by the names they are written as.
        const std::string first = c.names.substr(0, c.names.find(' '));
        // Looks for the name finally chosen: had the text been made before the stem moved, it
        // would still say DEJAVS08.FNT in the cases where that is taken.
        EXPECT_NE(result.assign.find(first), std::string::npos) << result.assign;
    }

    // Without a reader (the page), the folder is taken as empty; a reader's
    // failure ends the job with its status and message.
    ImportJob job;
    job.in = "DejaVuSans.ttf";
    job.bytes = sans;
    job.out = "gemsys/";
    job.toFolder = true;
    // A height in place of point sizes makes a single file, and the number in its name is that
    // height: DEJAVS16.FNT.
    job.height = "16";
    EXPECT_EQ(Names(ImportFont(job)), "DEJAVS16.FNT");
    const JobResult failed = ImportFont(job, [](FolderContents &) {
        JobResult r;
        r.status = jobIoError;
        r.message = "gemsys/: Permission denied";
        return r;
    });
    EXPECT_EQ(failed.status, jobIoError);
    EXPECT_EQ(failed.message, "gemsys/: Permission denied");
    // The font itself is good, so this shows that nothing is handed over for writing once the
    // reader has failed.
    EXPECT_TRUE(failed.files.empty());
}

TEST(FontJobs, ExportsFromBytesWithTheirRefusals)
{
    auto gem = font_builder::monospaced(32, 127, 8, 8, gem::byte_order::intel);
    gem.set_name("Tiny");
    // Gives each character one pixel on the diagonal, at column and row c % 8: character 32 has it
    // at 0,0 and character 39 at 7,7. Neighbouring characters therefore differ.
    for (std::uint16_t c = 32; c <= 127; ++c)
        gem.set_pixel(c, c % 8, c % 8);
    const std::vector<std::uint8_t> gemBytes = gem.bytes();
    // An XKR font: the 8x8 kind's size, shown through the built-in template.
    std::vector<std::uint8_t> xkr(static_cast<std::size_t>(xkrKinds[1].fileSize), 0x18);
    // The last two bytes of an XKR font are CR LF, so they replace the filler at the end and the
    // size stays that of the kind.
    xkr[xkr.size() - 2] = '\r';
    xkr[xkr.size() - 1] = '\n';
    const std::vector<std::uint8_t> empty;
    struct Case {
        const char *what;
        // A reference, so that the cases share the vectors above. The temporary in the last case
        // lives as long as the array because braces initialise an aggregate; giving Case a
        // constructor would end that and leave the reference dangling.
        const std::vector<std::uint8_t> &bytes;
        std::string out, format;
        int status;
        std::string start;  // of the file made, or of the message
    };
    // An empty format leaves the choice to the extension of the output name. The "pcf" case shows
    // that a given format goes first: tiny.bdf alone would be enough, yet the job is refused. The
    // cut font has 40 bytes where a header needs 88.
    const Case cases[] = {
        {"a GEM font, the format by name", gemBytes, "tiny.bdf", "", jobDone, "STARTFONT 2.1\nFONT -Atari-Tiny-"},
        {"an XKR font", xkr, "x.psf", "", jobDone, "\x72\xb5\x4a\x86"},
        {"no format", gemBytes, "tiny.abc", "", jobUsage,
         "cannot tell the format of tiny.abc: name it .bdf, .psf, .fnt, .fon, .otb, .ttf or .woff2, or give "
         "--format"},
        {"an unknown format", gemBytes, "tiny.bdf", "pcf", jobUsage,
         "--format takes bdf, psf, fnt, fon, otb, ttf or woff2"},
        {"no bytes", empty, "tiny.bdf", "", jobRefused, "font.fnt: empty file"},
        {"a part of a header", std::vector<std::uint8_t>(gemBytes.begin(), gemBytes.begin() + 40), "tiny.bdf", "",
         jobRefused, "font.fnt: not a GEM font: 40 bytes, shorter than a header (88)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ExportJob job;
        job.font = "font.fnt";
        job.bytes = c.bytes;
        job.out = c.out;
        job.format = c.format;
        const JobResult result = ExportFont(job);
        ASSERT_EQ(result.status, c.status) << result.message;
        if (c.status != jobDone) {
            // For a job that fails, the start is the whole message and is compared in full; only a
            // file that was made is compared by its beginning.
            EXPECT_EQ(result.message, c.start);
            // The usage flag marks mistakes in the arguments only: a font that is refused must not
            // set it.
            EXPECT_EQ(result.usage, c.status == jobUsage);
            EXPECT_TRUE(result.files.empty());
            continue;
        }
        // Asserted before the first file is indexed.
        ASSERT_EQ(result.files.size(), 1u);
        EXPECT_EQ(result.files[0].name, c.out);
        const std::string made(result.files[0].bytes.begin(), result.files[0].bytes.end());
        EXPECT_EQ(made.substr(0, c.start.size()), c.start);
    }
}
