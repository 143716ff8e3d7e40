// Whether two names lead to the same file: compared by the files, never by
// the strings.
#include "Platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

// Lays out one temporary directory, runs a table of name pairs through SameFile and removes the
// directory at the end.
TEST(SameFile, ComparesTheFilesNotTheNames)
{
    // The random suffix keeps runs that share the temporary directory out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("same-file-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "a") << "a";
    std::ofstream(dir / "b") << "a";  // same bytes, another file
    // A hard link is a second directory entry for the same file, so no rewriting of the path could
    // show that the two match.
    fs::create_hard_link(dir / "a", dir / "hard");
#ifndef _WIN32
    fs::create_symlink(dir / "a", dir / "soft");  // Windows lets only administrators make them
#endif

    struct Case {
        const char *name;
        fs::path x, y;
        bool same;
    };
    // Nothing creates "new", "other" or "no". Two missing names match when they lead to one place
    // in an existing directory; without that directory even identical names do not.
    const Case cases[] = {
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
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tessor::cli::SameFile(c.x, c.y), c.same);
        // The swapped call checks that the answer does not depend on the argument order.
        EXPECT_EQ(tessor::cli::SameFile(c.y, c.x), c.same);
    }
    fs::remove_all(dir);
}
