// File sizes, error texts and the run time's codes of failed writes (the
// safe write itself is tested with the file layer).
#include "ByteFiles.h"
#include "CommandFixture.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cerrno>
#include <string>

namespace {

using namespace tessor;

// An empty file has size 0 and a failure gives -1, so callers can tell the two apart.
TEST(GetFileSizeTest, SizesAndFailures)
{
    TempDir dir;
    WriteFile(dir.path() / "empty", {});
    WriteFile(dir.path() / "xkr", Bytes(4098, 1));
    EXPECT_EQ(GetFileSize((dir.path() / "empty").string()), 0);
    EXPECT_EQ(GetFileSize((dir.path() / "xkr").string()), 4098);
    EXPECT_EQ(GetFileSize((dir.path() / "absent").string()), -1);
    EXPECT_EQ(GetFileSize(dir.str()), -1) << "a directory";
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)  // node's file system under emscripten makes no pipes
    // The pipe has no writer, so a plain blocking open for reading would hang the test here.
    ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(GetFileSize((dir.path() / "pipe").string()), -1) << "a pipe, without blocking";
#endif
}

struct CodeCase {
    int err;
    int code;
    std::string report;  // what the error report shows
};

// Each row is checked twice: errno to run-time code, then the exception's text as the report shows
// it. Several errno values share a code, such as EACCES and EISDIR with 5.
TEST(IoErrors, CodesAndReportTexts)
{
    const CodeCase cases[] = {
        {ENOENT, 2, "File not found."},          {ENAMETOOLONG, 3, "Invalid filename."},
        {EMFILE, 4, "Too many open files."},     {EACCES, 5, "File access denied."},
        {EISDIR, 5, "File access denied."},      {ENOSPC, 101, "Disk full."},
        {EFBIG, 101, "Disk full."},
        // Any other error is reported by its own number (5 on Linux).
        {EIO, EIO, "I/O error " + std::to_string(EIO) + "."},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IoCodeFromErrno(c.err), c.code) << c.err;
        EXPECT_EQ(ErrorReportText(IoErrorFromErrno(c.err).what()), c.report) << c.err;
    }
    EXPECT_EQ(ErrorReportText(IoError(100).what()), "Read beyond end of file.");
    EXPECT_EQ(ErrorReportText(IoError(106).what()), "Invalid numeric input.");
    // A code without a text of its own falls back to its number.
    EXPECT_EQ(ErrorReportText(IoError(999).what()), "I/O error 999.");
    // The full stop comes only after a character above '.' (46).
    EXPECT_EQ(ErrorReportText("Done."), "Done.");
    EXPECT_EQ(ErrorReportText("Stop!"), "Stop!");
    // The quote (34), like the blank (32) and the exclamation mark (33), lies below 46 and gets no
    // full stop; the slash (47) gets one.
    EXPECT_EQ(ErrorReportText("quoted \""), "quoted \"");
    EXPECT_EQ(ErrorReportText("blank "), "blank ");
    EXPECT_EQ(ErrorReportText("a/"), "a/.");
}

TEST(WholeFileRead, CannotOpen)
{
    TempDir dir;
    std::array<std::uint8_t, 16> buffer{};
    const std::string path = (dir.path() / "absent.fnt").string();
    try {
        ReadWholeFile(path, buffer);
        // Reached only when nothing was thrown. An exception of another type passes the handler
        // below and fails the test too.
        FAIL() << "no error";
    } catch (const CommandError &e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + path + "\". No such file or directory");
    }
}

TEST(WholeFileRead, ReadsAtMostTheBuffer)
{
    TempDir dir;
    WriteFile(dir.path() / "f", Pattern(40, 1));
    std::array<std::uint8_t, 16> buffer{};
    // The file holds 40 bytes and the buffer 16: the result is the count read, and the remaining
    // 24 bytes are no error.
    EXPECT_EQ(ReadWholeFile((dir.path() / "f").string(), buffer), 16u);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), Slice(Pattern(40, 1), 0, 16));
}

// Turns the outcome of a write into a number the tests can compare: 0 for success, else the code
// of the IoError. Other exceptions pass through.
int CodeOfWrite(const std::string &path, const Bytes &bytes)
{
    try {
        WriteByteFile(path, bytes);
        return 0;
    } catch (const IoError &e) {
        return e.code();
    }
}

TEST(SafeWrite, ReplacesCreatesAndFails)
{
    TempDir dir;
    const std::string target = (dir.path() / "out.fnt").string();
    EXPECT_EQ(CodeOfWrite(target, Pattern(100, 1)), 0);
    EXPECT_EQ(ReadFile(target), Pattern(100, 1));
    // The second content is shorter than the first, so leftover bytes of the old 100 would show in
    // the comparison.
    EXPECT_EQ(CodeOfWrite(target, Pattern(10, 2)), 0) << "an existing file is replaced";
    EXPECT_EQ(ReadFile(target), Pattern(10, 2));
    // The listing must hold the target alone, which proves that no helper file stays behind after
    // a successful write.
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"out.fnt"});

    // The parent folder does not exist, which is reported as code 2, file not found.
    EXPECT_EQ(CodeOfWrite((dir.path() / "no dir" / "x").string(), {1}), 2);
    EXPECT_EQ(CodeOfWrite(dir.str(), {1}), 5) << "a directory";
    EXPECT_EQ(CodeOfWrite("", {1}), 3);
#ifndef _WIN32
    // On Linux this device refuses each write with ENOSPC, which maps to 101.
    EXPECT_EQ(CodeOfWrite("/dev/full", Pattern(4698, 3)), 101) << "a device is written in place";
#endif
    // The failed writes must leave no new entries in the folder either.
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"out.fnt"});
}

TEST(Paths, DefaultExt)
{
    EXPECT_EQ(WithDefaultExt("/d/name", "TBL"), "/d/name.TBL");
    // An extension already typed is kept as it is, even in another case.
    EXPECT_EQ(WithDefaultExt("/d/name.tbl", "TBL"), "/d/name.tbl");
    // Only the last path component counts: the dot in the folder name is no extension, nor is the
    // leading dot of a hidden file below.
    EXPECT_EQ(WithDefaultExt("/d.x/name", "KBD"), "/d.x/name.KBD");
    EXPECT_EQ(WithDefaultExt("/d/.hidden", "FNT"), "/d/.hidden.FNT");
}

// ---- Exit -----------------------------------------------------------------------

using ExitCommand = CommandTest;

TEST_F(ExitCommand, DeletesFontsTmpAndCloses)
{
    // Lies in the start folder, while tempFont() is in the work folder, so Exit must leave it
    // alone.
    WriteFile(start / "fonts.tmp", {2});  // the user's own
    // The second pass runs without a temporary font: deleting a file that is not there must raise
    // no message or error.
    for (bool leftover : {true, false}) {
        if (leftover)
            WriteFile(tempFont(), {1});
        ui.setFontName(u"shown");
        // Reset because both passes share one scripted Ui, and the first pass has already set it.
        ui.closed = false;
        main().btnExitClick();
        EXPECT_FALSE(std::filesystem::exists(tempFont()));
        EXPECT_EQ(ui.field, u"");
        EXPECT_TRUE(ui.closed);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_TRUE(ui.errors.empty());
    }
    EXPECT_EQ(ReadFile(start / "fonts.tmp"), Bytes{2});
}

}  // namespace
