// File sizes, error texts and safe writes.
#include "ByteFiles.h"
#include "CommandFixture.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <cerrno>
#include <csignal>
#include <functional>
#include <iostream>
#include <optional>
#include <unistd.h>

namespace {

using namespace tessor;

TEST(GetFileSizeTest, SizesAndFailures)
{
    TempDir dir;
    WriteFile(dir.path() / "empty", {});
    WriteFile(dir.path() / "xkr", Bytes(4098, 1));
    EXPECT_EQ(GetFileSize((dir.path() / "empty").string()), 0);
    EXPECT_EQ(GetFileSize((dir.path() / "xkr").string()), 4098);
    EXPECT_EQ(GetFileSize((dir.path() / "absent").string()), -1);
    EXPECT_EQ(GetFileSize(dir.str()), -1) << "a directory";
#ifndef _WIN32
    ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(GetFileSize((dir.path() / "pipe").string()), -1) << "a pipe, without blocking";
#endif
}

struct CodeCase {
    int err;
    int code;
    const char *report;  // what the error report shows
};

TEST(IoErrors, CodesAndReportTexts)
{
    const CodeCase cases[] = {
        {ENOENT, 2, "File not found."},          {ENAMETOOLONG, 3, "Invalid filename."},
        {EMFILE, 4, "Too many open files."},     {EACCES, 5, "File access denied."},
        {EISDIR, 5, "File access denied."},      {ENOSPC, 101, "Disk full."},
        {EFBIG, 101, "Disk full."},              {EIO, EIO, "I/O error 5."},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IoCodeFromErrno(c.err), c.code) << c.err;
        EXPECT_EQ(ErrorReportText(IoErrorFromErrno(c.err).what()), c.report) << c.err;
    }
    EXPECT_EQ(ErrorReportText(IoError(100).what()), "Read beyond end of file.");
    EXPECT_EQ(ErrorReportText(IoError(106).what()), "Invalid numeric input.");
    EXPECT_EQ(ErrorReportText(IoError(999).what()), "I/O error 999.");
    // The full stop comes only after a character above '.' (46).
    EXPECT_EQ(ErrorReportText("Done."), "Done.");
    EXPECT_EQ(ErrorReportText("Stop!"), "Stop!");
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
    EXPECT_EQ(ReadWholeFile((dir.path() / "f").string(), buffer), 16u);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), Slice(Pattern(40, 1), 0, 16));
}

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
    EXPECT_EQ(CodeOfWrite(target, Pattern(10, 2)), 0) << "an existing file is replaced";
    EXPECT_EQ(ReadFile(target), Pattern(10, 2));
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"out.fnt"});

    EXPECT_EQ(CodeOfWrite((dir.path() / "no dir" / "x").string(), {1}), 2);
    EXPECT_EQ(CodeOfWrite(dir.str(), {1}), 5) << "a directory";
    EXPECT_EQ(CodeOfWrite("", {1}), 3);
#ifndef _WIN32
    EXPECT_EQ(CodeOfWrite("/dev/full", Pattern(4698, 3)), 101) << "a device is written in place";
#endif
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"out.fnt"});
}

#ifndef _WIN32
// A write that fails half way (here at a file size limit) leaves the old
// file as it was and no partial file beside it.
TEST(SafeWrite, FailureLeavesTheTargetUntouched)
{
    TempDir dir;
    const std::string target = (dir.path() / "font.fnt").string();
    WriteFile(target, Pattern(3000, 4));

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 1000;
    auto *previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int code = CodeOfWrite(target, Pattern(4698, 5));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(code, 101);
    EXPECT_EQ(ReadFile(target), Pattern(3000, 4));
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"font.fnt"});
}
#endif

#ifndef _WIN32
// Runs a piece of a test as an ordinary user: root may write any file, so
// a test of refused writes drops to "nobody" for a while when it runs as root.
class AsOrdinaryUser {
public:
    AsOrdinaryUser() : root_(geteuid() == 0)
    {
        ok_ = !root_ || (setegid(65534) == 0 && seteuid(65534) == 0);
    }
    ~AsOrdinaryUser()
    {
        if (root_) {
            [[maybe_unused]] const int u = seteuid(0);
            [[maybe_unused]] const int g = setegid(0);
        }
    }
    bool ok() const { return ok_; }

private:
    bool root_;
    bool ok_ = false;
};

// Every kind of target the shared writer meets: it writes what a plain
// write would write, refuses what a plain write would refuse, and where it
// succeeds the old bytes are replaced completely.
TEST(SafeWrite, TargetsAsAPlainWriteWouldTreatThem)
{
    namespace fs = std::filesystem;
    const Bytes oldBytes = Pattern(300, 1), newBytes = Pattern(200, 2);
    struct TargetCase {
        const char *what;
        std::function<fs::path(const fs::path &dir)> prepare;  // returns the path written to
        bool asUser;
        int code;
        std::function<void(const fs::path &dir)> check;
    };
    const TargetCase cases[] = {
        {"missing", [](const fs::path &dir) { return dir / "new.fnt"; }, false, 0,
         [&](const fs::path &dir) {
             EXPECT_EQ(ReadFile(dir / "new.fnt"), newBytes);
             EXPECT_EQ(ListDir(dir), std::vector<std::string>{"new.fnt"});
         }},
        {"existing, its permissions kept",
         [&](const fs::path &dir) {
             WriteFile(dir / "old.fnt", oldBytes);
             fs::permissions(dir / "old.fnt", fs::perms(0640));
             return dir / "old.fnt";
         },
         false, 0,
         [&](const fs::path &dir) {
             EXPECT_EQ(ReadFile(dir / "old.fnt"), newBytes);
             EXPECT_EQ(fs::status(dir / "old.fnt").permissions(), fs::perms(0640));
             EXPECT_EQ(ListDir(dir), std::vector<std::string>{"old.fnt"});
         }},
        {"read-only, in a folder we may write",
         [&](const fs::path &dir) {
             WriteFile(dir / "ro.fnt", oldBytes);
             fs::permissions(dir / "ro.fnt", fs::perms(0444));
             return dir / "ro.fnt";
         },
         true, ioAccessDenied,
         [&](const fs::path &dir) {
             EXPECT_EQ(ReadFile(dir / "ro.fnt"), oldBytes);
             EXPECT_EQ(ListDir(dir), std::vector<std::string>{"ro.fnt"});
         }},
        {"writable, in a folder we may not add to",
         [&](const fs::path &dir) {
             fs::create_directory(dir / "locked");
             WriteFile(dir / "locked" / "w.fnt", oldBytes);
             fs::permissions(dir / "locked" / "w.fnt", fs::perms(0666));
             fs::permissions(dir / "locked", fs::perms(0555));
             return dir / "locked" / "w.fnt";
         },
         true, 0,
         [&](const fs::path &dir) {
             EXPECT_EQ(ReadFile(dir / "locked" / "w.fnt"), newBytes);
             EXPECT_EQ(ListDir(dir / "locked"), std::vector<std::string>{"w.fnt"});
             fs::permissions(dir / "locked", fs::perms(0755));
         }},
        {"symbolic link to a file",
         [&](const fs::path &dir) {
             WriteFile(dir / "real.fnt", oldBytes);
             fs::create_symlink("real.fnt", dir / "link.fnt");
             return dir / "link.fnt";
         },
         false, 0,
         [&](const fs::path &dir) {
             EXPECT_TRUE(fs::is_symlink(dir / "link.fnt"));
             EXPECT_EQ(ReadFile(dir / "real.fnt"), newBytes);
             EXPECT_EQ(ListDir(dir), (std::vector<std::string>{"link.fnt", "real.fnt"}));
         }},
        {"symbolic link to a file not made yet",
         [&](const fs::path &dir) {
             fs::create_directory(dir / "sub");
             fs::create_symlink("sub/made.fnt", dir / "link.fnt");
             return dir / "link.fnt";
         },
         false, 0,
         [&](const fs::path &dir) {
             EXPECT_TRUE(fs::is_symlink(dir / "link.fnt"));
             EXPECT_EQ(ReadFile(dir / "sub" / "made.fnt"), newBytes);
             EXPECT_EQ(ListDir(dir / "sub"), std::vector<std::string>{"made.fnt"});
         }},
        {"symbolic links in a loop",
         [&](const fs::path &dir) {
             fs::create_symlink("b", dir / "a");
             fs::create_symlink("a", dir / "b");
             return dir / "a";
         },
         false, ELOOP,
         [&](const fs::path &dir) { EXPECT_EQ(ListDir(dir), (std::vector<std::string>{"a", "b"})); }},
        {"the input under another name (a hard link)",
         [&](const fs::path &dir) {
             WriteFile(dir / "in.fnt", oldBytes);
             fs::create_hard_link(dir / "in.fnt", dir / "other.fnt");
             return dir / "other.fnt";
         },
         false, 0,
         [&](const fs::path &dir) {
             EXPECT_EQ(ReadFile(dir / "in.fnt"), newBytes);
             EXPECT_EQ(ReadFile(dir / "other.fnt"), newBytes);
             EXPECT_EQ(ListDir(dir), (std::vector<std::string>{"in.fnt", "other.fnt"}));
         }},
        {"a directory", [](const fs::path &dir) { return dir; }, false, ioAccessDenied,
         [](const fs::path &dir) { EXPECT_TRUE(ListDir(dir).empty()); }},
        {"a device", [](const fs::path &) { return fs::path("/dev/null"); }, false, 0, [](const fs::path &) {}},
        {"a full device", [](const fs::path &) { return fs::path("/dev/full"); }, false, ioDiskFull,
         [](const fs::path &) {}},
    };
    for (const TargetCase &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::permissions(dir.path(), fs::perms(0777));  // an ordinary user may write here
        const fs::path target = c.prepare(dir.path());
        int code = -1;
        {
            std::optional<AsOrdinaryUser> user;
            if (c.asUser)
                user.emplace();
            if (user && !user->ok()) {
                std::cout << "skipped (cannot run as an ordinary user): " << c.what << "\n";
                continue;
            }
            code = CodeOfWrite(target.string(), newBytes);
        }
        EXPECT_EQ(code, c.code);
        c.check(dir.path());
    }
}

#endif

TEST(Paths, DefaultExt)
{
    EXPECT_EQ(WithDefaultExt("/d/name", "TBL"), "/d/name.TBL");
    EXPECT_EQ(WithDefaultExt("/d/name.tbl", "TBL"), "/d/name.tbl");
    EXPECT_EQ(WithDefaultExt("/d.x/name", "KBD"), "/d.x/name.KBD");
    EXPECT_EQ(WithDefaultExt("/d/.hidden", "FNT"), "/d/.hidden.FNT");
}

// ---- Exit -----------------------------------------------------------------------

using ExitCommand = CommandTest;

TEST_F(ExitCommand, DeletesFontsTmpAndCloses)
{
    WriteFile(start / "fonts.tmp", {2});  // the user's own
    for (bool leftover : {true, false}) {
        if (leftover)
            WriteFile(tempFont(), {1});
        ui.setFontName(u"shown");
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
