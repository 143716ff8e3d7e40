// The built tessor-cli as a whole process, started the way a shell starts it
// on each platform (on Windows with a UTF-16 command line): file names
// outside ASCII, exit statuses, error texts, bytes unchanged on their way,
// a read-only target, and the template found beside the program.
#include "RunProgram.h"

#include "file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Read(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// An XKR 8x16 font: every byte value in its bitmap (0x1A and lone CR and LF
// bytes among them), then the CR LF trailer.
Bytes Xkr8x16()
{
    Bytes bytes(4098);
    for (std::size_t i = 0; i < 4096; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    bytes[4096] = 0x0D;
    bytes[4097] = 0x0A;
    return bytes;
}

// `dir` as a rooted path with forward slashes, as a user writes one: on
// Windows rooted on the current drive, under Wine (whose users name files by
// their Unix paths) the Unix path of the folder.
std::string RootedPath(const fs::path &dir)
{
#ifdef _WIN32
    using UnixFileName = char *(__cdecl *)(const wchar_t *);
    const auto unixFileName = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    if (char *name = unixFileName ? unixFileName(dir.c_str()) : nullptr) {
        const std::string path = name;
        HeapFree(GetProcessHeap(), 0, name);
        return path;
    }
    std::string rooted = gem::utf8_from_path(dir.relative_path());
    std::replace(rooted.begin(), rooted.end(), '\\', '/');
    return "/" + rooted;
#else
    return gem::utf8_from_path(dir);
#endif
}

class WholeProgram : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("tessor-cli-run-" + std::to_string(std::random_device{}()));
    fs::path dir = root / gem::path_from_utf8("Шрифты пользователя");
    const fs::path program = gem::path_from_utf8(TESSOR_CLI_EXE);

    WholeProgram() { fs::create_directories(dir); }
    ~WholeProgram() override
    {
        std::error_code ec;
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
    fs::path at(const std::string &utf8) const { return dir / gem::path_from_utf8(utf8); }
    ProgramRun run(const std::vector<std::string> &args) const { return RunProgram(program, args, dir); }
};

TEST_F(WholeProgram, CyrillicNamesConvertRenderAndReport)
{
    fs::copy_file(gem::path_from_utf8(TESSOR_TEMPLATE_FILE), at("08.qtv"));
    Write(at("Шрифт 8x16.fnt"), Xkr8x16());

    struct Step {
        std::vector<std::string> args;
        int status;
        std::string out;  // how the standard output starts
        std::string err;  // what the error stream holds
    };
    const Step steps[] = {
        {{"xkr2gdos", "Шрифт 8x16.fnt", "Шрифт.gdos", "--title", "Mine"}, 0, "", ""},
        {{"info", "Шрифт.gdos"}, 0, "Шрифт.gdos: Mine:\n", ""},
        {{"render", "Шрифт.gdos", "Сетка.png"}, 0, "", ""},
        {{"gdos2xkr", "Шрифт.gdos", "Обратно.fnt"}, 0, "", ""},
        {{"info", "Нет такого.fnt"}, 3, "", "tessor-cli: Нет такого.fnt: No such file or directory\n"},
        {{"info"}, 2, "", ""},
        {{"gdos2xkr", "Шрифт.gdos", "Нет/папки.fnt"}, 3, "", "Нет/папки.fnt: No such file or directory"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.args.empty() ? "" : s.args[0] + " " + (s.args.size() > 1 ? s.args[1] : ""));
        const ProgramRun r = run(s.args);
        EXPECT_EQ(r.status, s.status) << r.err;
        EXPECT_EQ(r.out.substr(0, s.out.size()), s.out);
        EXPECT_NE(r.err.find(s.err), std::string::npos) << r.err;
    }
    EXPECT_EQ(Read(at("Шрифт.gdos")).size(), 4698u);
    EXPECT_EQ(Read(at("Обратно.fnt")), Xkr8x16()) << "the bitmap and its CR LF trailer, byte for byte";
    const Bytes png = Read(at("Сетка.png"));
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
    EXPECT_FALSE(fs::exists(at("Нет"))) << "a failed write creates no folder";
}

// A template beside the program is used when the current directory has none.
TEST_F(WholeProgram, TemplateFoundBesideTheProgram)
{
    const fs::path bin = root / gem::path_from_utf8("Программа");
    fs::create_directory(bin);
    const fs::path copy = bin / program.filename();
    fs::copy_file(program, copy);
    // A template whose 8x16 block is marked, so the output shows which was used.
    Bytes templ = Read(gem::path_from_utf8(TESSOR_TEMPLATE_FILE));
    ASSERT_GE(templ.size(), 1806u);
    const std::size_t mark = 1204 + 1;  // the 8x16 block's font id, copied as it is
    templ[mark] ^= 0xFF;
    Write(bin / "08.qtv", templ);
    Write(at("font.fnt"), Xkr8x16());

    const ProgramRun r = RunProgram(copy, {"xkr2gdos", "font.fnt", "out.gdos"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    const Bytes out = Read(at("out.gdos"));
    ASSERT_EQ(out.size(), 4698u);
    EXPECT_EQ(out[mark - 1204], templ[mark]);
}

// Options are --name and -x only: a path rooted with a slash is a file name,
// on Windows too.
TEST_F(WholeProgram, RootedPathsAreFileNames)
{
    Write(at("in.gdos"), Bytes(4698, 0x11));  // a GDOS 8x16 font by its size
    const std::string rooted = RootedPath(dir) + "/";
    const ProgramRun r = run({"gdos2xkr", rooted + "in.gdos", rooted + "out.fnt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Read(at("out.fnt")).size(), 4098u);
}

// A font named on a drive without a folder (C:font.fnt, relative to that
// drive's current folder) goes into the output folder under its own name;
// elsewhere the colon is part of the name.
TEST_F(WholeProgram, FontsIntoAFolderAreNamedByTheirFileNameAlone)
{
#ifdef _WIN32
    const std::string drive = gem::utf8_from_path(dir.root_name());  // the current drive, "C:"
    const std::string font = drive + "font.fnt", stem = "font";
    Write(at("font.fnt"), Xkr8x16());
#else
    const std::string font = "C:font.fnt", stem = "C:font";
    Write(at(font), Xkr8x16());
#endif
    fs::create_directory(at("out"));
    const ProgramRun exported = run({"export", font, "out/", "--format", "bdf"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, font + ": wrote out/" + stem + ".bdf\n");
    const ProgramRun imported = run({"import", "out/" + stem + ".bdf", "out/"});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_TRUE(fs::exists(at("out/" + stem + ".fnt")));
}

TEST_F(WholeProgram, ReadOnlyTargetIsRefusedAndKept)
{
#ifndef _WIN32
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write to any file";
#endif
    Write(at("in.gdos"), Bytes(4698, 0x11));  // a GDOS 8x16 font by its size
    Write(at("Только чтение.fnt"), {1, 2, 3});
    fs::permissions(at("Только чтение.fnt"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const ProgramRun r = run({"gdos2xkr", "in.gdos", "Только чтение.fnt"});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("Только чтение.fnt: Permission denied"), std::string::npos) << r.err;
    fs::permissions(at("Только чтение.fnt"), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(Read(at("Только чтение.fnt")), (Bytes{1, 2, 3}));
}

// An exported TrueType font is dated by its source file, or by
// SOURCE_DATE_EPOCH, which makes two builds the same file.
TEST_F(WholeProgram, TrueTypeDatesComeFromTheSourceOrTheEpoch)
{
    Write(at("Шрифт.fnt"), Xkr8x16());
    const auto head_dates = [](const Bytes &ttf) {
        std::uint64_t created = 0, modified = 0;
        for (std::size_t i = 12; i + 16 <= ttf.size() && i < 12 + 16 * std::size_t{ttf[5]}; i += 16)
            if (std::string(ttf.begin() + static_cast<std::ptrdiff_t>(i),
                                       ttf.begin() + static_cast<std::ptrdiff_t>(i + 4)) == "head") {
                std::size_t at = 0;
                for (std::size_t k = 8; k < 12; ++k)
                    at = at << 8 | ttf[i + k];
                for (std::size_t k = 0; k < 8; ++k) {
                    created = created << 8 | ttf.at(at + 20 + k);
                    modified = modified << 8 | ttf.at(at + 28 + k);
                }
            }
        return std::pair{created, modified};
    };
    constexpr std::uint64_t from1904 = 2082844800;
    const auto file_time = fs::last_write_time(at("Шрифт.fnt"));
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::file_clock::to_sys(file_time).time_since_epoch())
                             .count();
    ProgramRun r = run({"export", "Шрифт.fnt", "dated.ttf"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(head_dates(Read(at("dated.ttf"))),
              (std::pair{static_cast<std::uint64_t>(seconds) + from1904, static_cast<std::uint64_t>(seconds) + from1904}));

    r = RunProgram(program, {"export", "Шрифт.fnt", "one.ttf"}, dir, {"SOURCE_DATE_EPOCH=1700000000"});
    ASSERT_EQ(r.status, 0) << r.err;
    fs::last_write_time(at("Шрифт.fnt"), file_time - std::chrono::hours(24));
    r = RunProgram(program, {"export", "Шрифт.fnt", "two.ttf"}, dir, {"SOURCE_DATE_EPOCH=1700000000"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(head_dates(Read(at("one.ttf"))), (std::pair{1700000000 + from1904, 1700000000 + from1904}));
    EXPECT_EQ(Read(at("one.ttf")), Read(at("two.ttf")));

    r = RunProgram(program, {"export", "Шрифт.fnt", "bad.ttf"}, dir, {"SOURCE_DATE_EPOCH=yesterday"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tessor-cli: SOURCE_DATE_EPOCH \"yesterday\" is no number of seconds since 1970\n");
    EXPECT_FALSE(fs::exists(at("bad.ttf")));
}

}  // namespace
