// The file layer: files opened by UTF-8 name, byte for byte, error texts
// that read the same on every platform, same-file identity, private
// temporary directories and the safe write.
#include "file_system.h"
#include "font_builder.h"
#include "gem_loader.h"
#include "safe_write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace gem;
namespace fs = std::filesystem;

namespace {

using bytes = std::vector<std::uint8_t>;

// A directory of its own for one test or one table row, so that a listing shows just what that
// case made. The temporary_directory member removes it with its contents at the end of the scope,
// also when an ASSERT returns early.
class scratch_dir {
public:
    scratch_dir() : dir_("gemfont-fs-")
    {
        // Throws because gtest's ASSERT macros return from the function, which a constructor does
        // not allow. The exception fails the test before it can work on an empty path.
        if (dir_.path().empty())
            throw std::runtime_error("no temporary directory: " + error_text(dir_.error()));
    }
    const fs::path &path() const { return dir_.path(); }
    // Goes through path_from_utf8 because a path built straight from a narrow string would be read
    // in the platform's own encoding, which on Windows need not be UTF-8.
    std::string file(const std::string &utf8_name) const { return utf8_from_path(path() / path_from_utf8(utf8_name)); }

private:
    temporary_directory dir_;
};

// Test bytes that can be told apart by seed: pattern(3, 1) is 31, 38, 45 and pattern(3, 2) starts
// with 62. Sums wrap at 256, and since 31 is odd, two different seeds differ at every index.
bytes pattern(std::size_t n, std::uint8_t seed)
{
    bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(seed * 31 + i * 7);
    return b;
}

void put(const fs::path &path, const bytes &b)
{
    write_file(utf8_from_path(path), b);
}

// A file that cannot be opened reads as empty, so a missing target fails a comparison with
// non-empty bytes instead of throwing.
bytes slurp(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sorted, because a directory iterator promises no order. Tests compare the whole list, which is
// how a temporary file left behind gets noticed.
std::vector<std::string> names_in(const fs::path &dir)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir))
        names.push_back(utf8_from_path(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// Bytes a text-mode stream would change: CR LF pairs, a lone LF, a 0x1A
// (the end of a text file to the Windows C library) and what follows it.
const std::vector<std::uint8_t> awkward = {'A', 0x0D, 0x0A, 0x1A, 'B', 0x0A, 0x00, 0xFF, 0x0D, 0x0A};

TEST(FileSystem, NamesOutsideAsciiRoundTripByteForByte)
{
    scratch_dir dir;
    for (const char *name : {"plain.fnt", "Шрифт кириллица.fnt", "größe ü.fnt", "字体.fnt"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        std::FILE *out = open_file(path, "wb");
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(std::fwrite(awkward.data(), 1, awkward.size(), out), awkward.size());
        ASSERT_EQ(std::fclose(out), 0);
        // Looks the file up through std::filesystem, not open_file. If open_file garbled a name
        // the same way for writing and reading, the round trip below would still pass.
        EXPECT_TRUE(std::filesystem::exists(path_from_utf8(path))) << "stored under its own name";
        EXPECT_EQ(std::filesystem::file_size(path_from_utf8(path)), awkward.size());

        std::FILE *in = open_file(path, "rb");
        ASSERT_NE(in, nullptr);
        // Larger than the ten bytes written, so surplus bytes would be read too and show up in the
        // comparison. The resize then cuts the buffer to what fread delivered.
        std::vector<std::uint8_t> back(64);
        back.resize(std::fread(back.data(), 1, back.size(), in));
        std::fclose(in);
        EXPECT_EQ(back, awkward);
    }
    // Cleared first, so that the ENOENT below must come from this failed open and not from an
    // earlier call.
    errno = 0;
    EXPECT_EQ(open_file(dir.file("Отсутствует.fnt"), "rb"), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

TEST(FileSystem, FontUnderACyrillicNameLoads)
{
    scratch_dir dir;
    auto b = font_builder::monospaced(0, 255, 8, 16);
    // The name stored inside the font differs from the file's name, so the last check proves that
    // the contents were read.
    b.set_name("Cyr");
    const std::string path = dir.file("Шрифт.fnt");
    write_file(path, b.bytes());
    std::FILE *f = open_file(path, "rb");
    ASSERT_NE(f, nullptr);
    loaded_font font;
    EXPECT_EQ(load_font_file(f, path, {}, font), 0);
    std::fclose(f);
    EXPECT_STREQ(font.info.name, "Cyr");
}

TEST(FileSystem, ErrorTextsAreTheSameEverywhere)
{
    // The wording is spelled out here instead of being taken from strerror, whose texts differ
    // between C libraries.
    const struct {
        int code;
        const char *text;
    } cases[] = {
        {ENOENT, "No such file or directory"}, {EACCES, "Permission denied"},
        {EISDIR, "Is a directory"},            {ENOSPC, "No space left on device"},
        {EFBIG, "File too large"},             {EINVAL, "Invalid argument"},
        {ENOMEM, "Cannot allocate memory"},    {ENAMETOOLONG, "File name too long"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(error_text(c.code), c.text) << c.code;
}

TEST(FileSystem, SameFileComparesTheFilesNotTheNames)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "node's file system under emscripten makes no hard links";
#endif
    scratch_dir scratch;
    const fs::path dir = scratch.path();
    fs::create_directories(dir / "sub");
    put(dir / "a", {'a'});
    // Guards against a comparison by content, which would call a and b the same file.
    put(dir / "b", {'a'});  // same bytes, another file
    fs::create_hard_link(dir / "a", dir / "hard");
#ifndef _WIN32
    fs::create_symlink(dir / "a", dir / "soft");
#endif

    struct same_case {
        const char *name;
        fs::path x, y;
        bool same;
    };
    // Existing files count as the same whatever path or link leads to them. A name not made yet
    // can still match if its directory exists, as with new and sub/../new. Where the directory is
    // missing as well, even two identical paths are expected to compare as different.
    const same_case cases[] = {
        {"one name", dir / "a", dir / "a", true},
        {"through ..", dir / "a", dir / "sub" / ".." / "a", true},
        {"through .", dir / "a", dir / "." / "a", true},
        {"hard link", dir / "a", dir / "hard", true},
#ifndef _WIN32
        {"symbolic link", dir / "soft", dir / "a", true},
#endif
        {"distinct files", dir / "a", dir / "b", false},
        {"missing and existing", dir / "new", dir / "a", false},
        {"two spellings of one missing name", dir / "new", dir / "sub" / ".." / "new", true},
        {"two missing names", dir / "new", dir / "other", false},
        {"missing name in a missing directory", dir / "no" / "new", dir / "no" / "new", false},
#ifdef _WIN32
        // Windows' file systems ignore case and a name's trailing dots and blanks.
        {"existing, in another case", dir / "a", dir / "A", true},
        {"missing, in another case", dir / "out.tbl", dir / "OUT.tbl", true},
        {"missing, outside ASCII in another case", dir / L"шрифт.fnt", dir / L"ШРИФТ.FNT", true},
        {"missing, with trailing dots and blanks", dir / "new", dir / "new. .", true},
#else
        {"missing, in another case", dir / "out.tbl", dir / "OUT.tbl", false},
#endif
    };
    for (const same_case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(same_file(c.x, c.y), c.same);
        // Asked in both orders, since one side may be missing or a link while the other is a plain
        // file, and the answer must not depend on which comes first.
        EXPECT_EQ(same_file(c.y, c.x), c.same);
    }
}

TEST(FileSystem, TemporaryDirectoriesAreOwnAndGoWithTheirContents)
{
    fs::path first_path;
    {
        // Two with one prefix alive at the same time: the prefix alone must not decide the name,
        // or the second would collide with the first.
        const temporary_directory first("gemfont-tmp-"), second("gemfont-tmp-");
        // An empty path is how the class reports failure, with the reason in error(). It has to be
        // ruled out before the paths are used below.
        ASSERT_FALSE(first.path().empty()) << error_text(first.error());
        ASSERT_FALSE(second.path().empty()) << error_text(second.error());
        EXPECT_NE(first.path(), second.path());
        EXPECT_TRUE(fs::is_empty(first.path()));
        // Compared as files because the same directory may be spelled differently, for example
        // with a trailing slash or through a symbolic link.
        EXPECT_TRUE(same_file(first.path().parent_path(), fs::temp_directory_path()));
        EXPECT_TRUE(utf8_from_path(first.path().filename()).starts_with("gemfont-tmp-"));
        // A file inside a subdirectory makes the clean-up prove that it works recursively, as a
        // plain remove fails on a directory that is not empty.
        fs::create_directory(first.path() / "sub");
        put(first.path() / "sub" / "f", {1, 2});
        // Copied out, because the object and its path are gone when the check after the block
        // runs.
        first_path = first.path();
    }
    EXPECT_FALSE(fs::exists(first_path));
}

// ---- The safe write ---------------------------------------------------------

int write_safely(const fs::path &path, const bytes &b)
{
    // The result is 0 or an errno value, which the tests compare directly.
    return write_file_safely(utf8_from_path(path), b);
}

#ifndef _WIN32
// A write that fails half way (here at a file size limit) leaves the old
// file as it was and no partial file beside it.
TEST(SafeWrite, FailureLeavesTheTargetUntouched)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build's run time sets no file size limit";
#endif
    scratch_dir dir;
    const fs::path target = dir.path() / "font.fnt";
    // Has to come before the limit is set, since these 3000 bytes are over it themselves.
    put(target, pattern(3000, 4));

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Lowers just the soft limit. The hard one stays, so the process may raise the soft limit
    // again afterwards without special rights.
    small.rlim_cur = 1000;
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with EFBIG instead, the error expected below.
    auto *previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int err = write_safely(target, pattern(4698, 5));
    // The limit holds for the whole process, so it is lifted before any expectation runs: a
    // failure message going to a log file could otherwise hit it too.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(err, EFBIG);
    EXPECT_EQ(slurp(target), pattern(3000, 4));
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"font.fnt"});
}

// Runs a piece of a test as an ordinary user: root may write any file, so
// a test of refused writes drops to "nobody" for a while when it runs as root.
class as_ordinary_user {
public:
    // The group goes first, because once the user ID is no longer root the process may not change
    // its group. Only the effective IDs change, which lets the destructor return to root. Without
    // root at the start nothing is switched and ok() is true.
    as_ordinary_user() : root_(geteuid() == 0) { ok_ = !root_ || (setegid(65534) == 0 && seteuid(65534) == 0); }
    ~as_ordinary_user()
    {
        // The reverse order of the constructor: the user ID must be root again before the group
        // can be set back. This also undoes a switch that succeeded only in part.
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
#endif

// Every kind of target the safe write meets: it writes what a plain write
// would write, refuses what a plain write would refuse, and where it
// succeeds the old bytes are replaced completely.
TEST(SafeWrite, TargetsAsAPlainWriteWouldTreatThem)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "node's file system under emscripten makes no hard links";
#endif
    const bytes old_bytes = pattern(300, 1), new_bytes = pattern(200, 2);
    // As long a name as a file may have (255 bytes on common file systems)
    // but for a few bytes: it leaves no room for a temporary name built on it.
    const std::string long_name = std::string(246, 'n') + ".fnt";
    // One row of the table. The loop calls prepare in a fresh directory, writes new_bytes to the
    // path it returns, compares the result with err and then lets check look at what is on the
    // disk.
    struct target_case {
        const char *what;
        std::function<fs::path(const fs::path &dir)> prepare;  // returns the path written to
        // Applies to the write alone; prepare and check run with the rights the test was started
        // with.
        bool as_user;
        int err;
        std::function<void(const fs::path &dir)> check;
    };
    // The rows cover two ways of writing, told apart by their traces. Replacing the file through a
    // temporary one would break hard links and needs a folder that can be added to; writing in
    // place keeps the file itself. Several checks therefore look at other names, links or
    // permissions and not just at the bytes.
    const target_case cases[] = {
        {"missing", [](const fs::path &dir) { return dir / "new.fnt"; }, false, 0,
         [&](const fs::path &dir) {
             EXPECT_EQ(slurp(dir / "new.fnt"), new_bytes);
             EXPECT_EQ(names_in(dir), std::vector<std::string>{"new.fnt"});
         }},
        {"existing",
         [&](const fs::path &dir) {
             put(dir / "old.fnt", old_bytes);
             return dir / "old.fnt";
         },
         false, 0,
         [&](const fs::path &dir) {
             EXPECT_EQ(slurp(dir / "old.fnt"), new_bytes);
             EXPECT_EQ(names_in(dir), std::vector<std::string>{"old.fnt"});
         }},
        {"existing, with a 250-byte name",
         [&](const fs::path &dir) {
             put(dir / long_name, old_bytes);
             return dir / long_name;
         },
         false, 0,
         [&](const fs::path &dir) {
             EXPECT_EQ(slurp(dir / long_name), new_bytes);
             EXPECT_EQ(names_in(dir), std::vector<std::string>{long_name});
         }},
        {"missing, in a folder that is not there", [](const fs::path &dir) { return dir / "no dir" / "x.fnt"; },
         false, ENOENT, [](const fs::path &dir) { EXPECT_TRUE(names_in(dir).empty()); }},
        {"no name", [](const fs::path &) { return fs::path(); }, false, EINVAL, [](const fs::path &) {}},
#ifndef _WIN32
        {"existing, its permissions kept",
         [&](const fs::path &dir) {
             put(dir / "old.fnt", old_bytes);
             // Not the 0644 that a new file gets under the common umask 022, so a replacement that
             // did not take over the old permissions would be noticed.
             fs::permissions(dir / "old.fnt", fs::perms(0640));
             return dir / "old.fnt";
         },
         false, 0,
         [&](const fs::path &dir) {
             EXPECT_EQ(slurp(dir / "old.fnt"), new_bytes);
             EXPECT_EQ(fs::status(dir / "old.fnt").permissions(), fs::perms(0640));
             EXPECT_EQ(names_in(dir), std::vector<std::string>{"old.fnt"});
         }},
        {"existing and set-user-ID, the bit dropped",
         [&](const fs::path &dir) {
             put(dir / "old.fnt", old_bytes);
             // 06755 is set-user-ID and set-group-ID on top of 0755, and the check expects both to
             // be gone. The mode is set after the contents, because writing to a file can itself
             // clear these bits.
             fs::permissions(dir / "old.fnt", fs::perms(06755));
             return dir / "old.fnt";
         },
         false, 0,
         [&](const fs::path &dir) {
             EXPECT_EQ(slurp(dir / "old.fnt"), new_bytes);
             EXPECT_EQ(fs::status(dir / "old.fnt").permissions(), fs::perms(0755));
         }},
        {"set-user-ID with another name, written in place, the bit dropped",
         [&](const fs::path &dir) {
             put(dir / "old.fnt", old_bytes);
             // A second name for the same file. Renaming a new file over old.fnt would leave
             // other.fnt with the old bytes, so the check reads through other.fnt to prove that
             // the write went into the shared file.
             fs::create_hard_link(dir / "old.fnt", dir / "other.fnt");
             fs::permissions(dir / "old.fnt", fs::perms(06755));
             return dir / "old.fnt";
         },
         false, 0,
         [&](const fs::path &dir) {
             EXPECT_EQ(slurp(dir / "other.fnt"), new_bytes);
             EXPECT_EQ(fs::status(dir / "other.fnt").permissions(), fs::perms(0755));
         }},
        {"read-only, in a folder we may write",
         [&](const fs::path &dir) {
             put(dir / "ro.fnt", old_bytes);
             // The folder is writable, so renaming a new file over this one would succeed. The
             // expected EACCES has to come from the permissions of the file itself, as it would
             // with a plain write. Root would get past them, hence the ordinary user.
             fs::permissions(dir / "ro.fnt", fs::perms(0444));
             return dir / "ro.fnt";
         },
         true, EACCES,
         [&](const fs::path &dir) {
             EXPECT_EQ(slurp(dir / "ro.fnt"), old_bytes);
             EXPECT_EQ(names_in(dir), std::vector<std::string>{"ro.fnt"});
         }},
        {"writable, in a folder we may not add to",
         [&](const fs::path &dir) {
             fs::create_directory(dir / "locked");
             put(dir / "locked" / "w.fnt", old_bytes);
             // Writable for everyone, since the file belongs to root when the tests run as root
             // and the write is then made by another user.
             fs::permissions(dir / "locked" / "w.fnt", fs::perms(0666));
             // Without write permission on the folder no temporary file can be made next to the
             // target, so success depends on writing into the existing file.
             fs::permissions(dir / "locked", fs::perms(0555));
             return dir / "locked" / "w.fnt";
         },
         true, 0,
         [&](const fs::path &dir) {
             EXPECT_EQ(slurp(dir / "locked" / "w.fnt"), new_bytes);
             EXPECT_EQ(names_in(dir / "locked"), std::vector<std::string>{"w.fnt"});
             // Gives the permission back so that the scratch directory can be emptied: an ordinary
             // user cannot delete w.fnt from a folder that is closed to writing.
             fs::permissions(dir / "locked", fs::perms(0755));
         }},
        {"symbolic link to a file",
         [&](const fs::path &dir) {
             put(dir / "real.fnt", old_bytes);
             // The link's text is relative and counts from the folder of the link, not from the
             // current directory. A writer that resolves links itself has to join the two.
             fs::create_symlink("real.fnt", dir / "link.fnt");
             return dir / "link.fnt";
         },
         false, 0,
         [&](const fs::path &dir) {
             // A rename onto the link's own name would have put a regular file in its place and
             // left real.fnt with the old bytes.
             EXPECT_TRUE(fs::is_symlink(dir / "link.fnt"));
             EXPECT_EQ(slurp(dir / "real.fnt"), new_bytes);
             EXPECT_EQ(names_in(dir), (std::vector<std::string>{"link.fnt", "real.fnt"}));
         }},
        {"symbolic link to a file not made yet",
         [&](const fs::path &dir) {
             fs::create_directory(dir / "sub");
             // The link points at nothing yet, but its folder exists, so the write has to create
             // the file at the far end. The listing of sub also shows that no temporary file stays
             // there.
             fs::create_symlink("sub/made.fnt", dir / "link.fnt");
             return dir / "link.fnt";
         },
         false, 0,
         [&](const fs::path &dir) {
             EXPECT_TRUE(fs::is_symlink(dir / "link.fnt"));
             EXPECT_EQ(slurp(dir / "sub" / "made.fnt"), new_bytes);
             EXPECT_EQ(names_in(dir / "sub"), std::vector<std::string>{"made.fnt"});
         }},
        {"symbolic links in a loop",
         [&](const fs::path &dir) {
             // a leads to b and b back to a, so following them never reaches a file. The write
             // must give up with ELOOP and leave both links in place.
             fs::create_symlink("b", dir / "a");
             fs::create_symlink("a", dir / "b");
             return dir / "a";
         },
         false, ELOOP,
         [&](const fs::path &dir) { EXPECT_EQ(names_in(dir), (std::vector<std::string>{"a", "b"})); }},
        {"the input under another name (a hard link)",
         [&](const fs::path &dir) {
             put(dir / "in.fnt", old_bytes);
             fs::create_hard_link(dir / "in.fnt", dir / "other.fnt");
             return dir / "other.fnt";
         },
         false, 0,
         [&](const fs::path &dir) {
             EXPECT_EQ(slurp(dir / "in.fnt"), new_bytes);
             // Both names must show the new bytes: writing to one name of a file that was also the
             // input may not split it into two files.
             EXPECT_EQ(slurp(dir / "other.fnt"), new_bytes);
             EXPECT_EQ(names_in(dir), (std::vector<std::string>{"in.fnt", "other.fnt"}));
         }},
        {"a directory", [](const fs::path &dir) { return dir; }, false, EISDIR,
         [](const fs::path &dir) { EXPECT_TRUE(names_in(dir).empty()); }},
        {"a device", [](const fs::path &) { return fs::path("/dev/null"); }, false, 0, [](const fs::path &) {}},
        {"a full device", [](const fs::path &) { return fs::path("/dev/full"); }, false, ENOSPC,
         [](const fs::path &) {}},
#endif
    };
    for (const target_case &c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir dir;
#ifndef _WIN32
        fs::permissions(dir.path(), fs::perms(0777));  // an ordinary user may write here
#endif
        // Runs before the switch of user, so the files are set up with full rights and, under
        // root, belong to root.
        const fs::path target = c.prepare(dir.path());
        // No row expects -1, so it cannot be mistaken for a result of the write.
        int err = -1;
        {
#ifndef _WIN32
            // The optional confines the switch to this block. Its destructor restores the old user
            // before check runs and, on the continue below, before the scratch directory is
            // removed.
            std::optional<as_ordinary_user> user;
            if (c.as_user)
                user.emplace();
            // Reached when root could not change its IDs, as can happen in a restricted container.
            // The row is then passed over with a note, since running it as root would give a
            // different result.
            if (user && !user->ok()) {
                std::cout << "skipped (cannot run as an ordinary user): " << c.what << "\n";
                continue;
            }
#endif
            err = write_safely(target, new_bytes);
        }
        EXPECT_EQ(err, c.err) << error_text(err);
        c.check(dir.path());
    }
}

// Written piece by piece, the target is the old one until commit(); a
// writer given up leaves it so and takes its temporary file with it.
TEST(SafeWrite, PiecesReplaceTheTargetOnlyOnCommit)
{
    scratch_dir dir;
    const fs::path target = dir.path() / "out.fnt";
    put(target, pattern(50, 1));
    // Giving up comes first on purpose: both rounds share one target, and the second relies on the
    // first having left it at pattern(50, 1).
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "given up");
        {
            // Lives in a block of its own because giving up is simply the destructor running
            // without a commit. The checks after the block see the state it leaves.
            safe_writer writer;
            ASSERT_EQ(writer.open(utf8_from_path(target)), 0);
            ASSERT_EQ(writer.write(pattern(30, 2)), 0);
            ASSERT_EQ(writer.write(pattern(40, 3)), 0);
            // Both pieces have been accepted by now, yet a reader of the target still gets the old
            // 50 bytes.
            EXPECT_EQ(slurp(target), pattern(50, 1));
            if (commit) {
                ASSERT_EQ(writer.commit(), 0);
                EXPECT_EQ(writer.write(pattern(1, 4)), EBADF) << "nothing after the commit";
            }
        }
        // The expected file is the two pieces in the order of their writes, 30 + 40 = 70 bytes,
        // with nothing of the old one left.
        bytes both = pattern(30, 2);
        const bytes second = pattern(40, 3);
        both.insert(both.end(), second.begin(), second.end());
        EXPECT_EQ(slurp(target), commit ? both : pattern(50, 1));
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.fnt"});
    }
}

// A batch replaces no target before commit(), then each that was added; one
// that could not be added is left out; a batch given up leaves everything
// as it was, its temporary files gone.
TEST(SafeWrite, BatchWritesItsFilesOnlyOnCommit)
{
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "given up");
        scratch_dir dir;
        put(dir.path() / "old.fnt", pattern(50, 1));
        {
            safe_write_batch batch;
            EXPECT_EQ(batch.add(utf8_from_path(dir.path() / "old.fnt"), pattern(20, 2)), 0);
            EXPECT_EQ(batch.add(utf8_from_path(dir.path() / "new.fnt"), pattern(30, 3)), 0);
            // Fails at once, when it is added, and takes no place in the batch. That is why
            // commit() below returns two results for three calls of add.
            EXPECT_EQ(batch.add(utf8_from_path(dir.path() / "no dir" / "x.fnt"), pattern(5, 4)), ENOENT);
            EXPECT_EQ(slurp(dir.path() / "old.fnt"), pattern(50, 1));
            // A target that did not exist must not appear early either, not even as an empty file.
            EXPECT_FALSE(fs::exists(dir.path() / "new.fnt"));
            if (commit) {
                EXPECT_EQ(batch.commit(), (std::vector<int>{0, 0}));
            }
        }
        EXPECT_EQ(slurp(dir.path() / "old.fnt"), commit ? pattern(20, 2) : pattern(50, 1));
        EXPECT_EQ(names_in(dir.path()),
                  commit ? (std::vector<std::string>{"new.fnt", "old.fnt"}) : std::vector<std::string>{"old.fnt"});
        if (commit) {
            EXPECT_EQ(slurp(dir.path() / "new.fnt"), pattern(30, 3));
        }
    }
    // Many files are brought to the disk together, by their file system.
    scratch_dir dir;
    safe_write_batch batch;
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        // Counting from 100 gives every name three digits, f100 to f139, so the order of creation
        // is also the sorted order of names_in and the lists can be compared directly.
        names.push_back("f" + std::to_string(100 + i) + ".fnt");
        ASSERT_EQ(batch.add(utf8_from_path(dir.path() / names.back()), pattern(10 + i, 5)), 0);
    }
    // Round brackets make forty zeros, one result for each file; braces would make a vector of the
    // two numbers 40 and 0.
    EXPECT_EQ(batch.commit(), std::vector<int>(40, 0));
    EXPECT_EQ(names_in(dir.path()), names);
    // The last file, i = 39, has 10 + 39 = 49 bytes. The sizes all differ, so contents that landed
    // under the wrong name would show.
    EXPECT_EQ(slurp(dir.path() / "f139.fnt"), pattern(49, 5));
}

#ifndef _WIN32
// A program stopped by Ctrl+C or kill in the middle of its writes leaves
// no temporary file behind: neither of a piece-by-piece write nor of a
// batch staged and not committed. The old target stays, and the program
// still ends by the signal.
TEST(SafeWrite, SignalTakesTheTemporaryFilesAlong)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build's run time starts no processes";
#endif
    for (const int signal_number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal_number == SIGTERM ? "SIGTERM" : "SIGINT");
        scratch_dir dir;
        put(dir.path() / "old.fnt", pattern(50, 1));
        // Lets the child report that its temporary files exist. Without it the parent might send
        // the signal too early and find nothing to clean up.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Called in the child only, so the signal handling of the test program stays as it
            // was, and before the first temporary file is made.
            remove_temporaries_on_signals();
            safe_writer writer;
            safe_write_batch batch;
            // Stops at the first step that fails. Neither writer is committed, so three temporary
            // files are open to removal: one for piece.fnt and two for the batch.
            const bool staged = writer.open(utf8_from_path(dir.path() / "piece.fnt")) == 0 &&
                                writer.write(pattern(10, 2)) == 0 &&
                                batch.add(utf8_from_path(dir.path() / "old.fnt"), pattern(20, 3)) == 0 &&
                                batch.add(utf8_from_path(dir.path() / "new.fnt"), pattern(30, 4)) == 0;
            const char byte = staged ? 'y' : 'n';
            // _exit ends the child without running destructors or going on with the parent's
            // remaining tests.
            if (::write(ready[1], &byte, 1) != 1)
                ::_exit(2);
            // The child never leaves this loop, so the destructors of writer and batch do not run.
            // If the files vanish, it is the signal handling that removed them.
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own writing end, so if the child dies before reporting, read
        // returns 0 and the test fails here instead of waiting for ever.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ASSERT_EQ(byte, 'y');
        // Counted before the signal, since the final listing would prove nothing if the files had
        // never been in this folder.
        EXPECT_EQ(names_in(dir.path()).size(), 4u) << "three temporary files beside old.fnt";
        ASSERT_EQ(::kill(child, signal_number), 0);
        int status = 0;
        // Waits for the child's end before looking at the folder, as the removal may still be
        // under way when kill returns.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // An ordinary exit after the clean-up would not do: whoever started the program, such as a
        // shell, must be able to see that the signal ended it.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number);
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"old.fnt"});
        EXPECT_EQ(slurp(dir.path() / "old.fnt"), pattern(50, 1));
    }
}
#endif

}  // namespace
