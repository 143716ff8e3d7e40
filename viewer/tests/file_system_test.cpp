// Files opened by UTF-8 name, byte for byte, and error texts that read the
// same on every platform.
#include "file_system.h"
#include "font_builder.h"
#include "gem_loader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <random>

using namespace gem;

namespace {

class scratch_dir {
public:
    scratch_dir() : path_(std::filesystem::temp_directory_path() / ("gemfont-fs-" + std::to_string(std::random_device{}())))
    {
        std::filesystem::create_directory(path_);
    }
    ~scratch_dir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string &utf8_name) const { return utf8_from_path(path_ / path_from_utf8(utf8_name)); }

private:
    std::filesystem::path path_;
};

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
        EXPECT_TRUE(std::filesystem::exists(path_from_utf8(path))) << "stored under its own name";
        EXPECT_EQ(std::filesystem::file_size(path_from_utf8(path)), awkward.size());

        std::FILE *in = open_file(path, "rb");
        ASSERT_NE(in, nullptr);
        std::vector<std::uint8_t> back(64);
        back.resize(std::fread(back.data(), 1, back.size(), in));
        std::fclose(in);
        EXPECT_EQ(back, awkward);
    }
    errno = 0;
    EXPECT_EQ(open_file(dir.file("Отсутствует.fnt"), "rb"), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

TEST(FileSystem, FontUnderACyrillicNameLoads)
{
    scratch_dir dir;
    auto b = font_builder::monospaced(0, 255, 8, 16);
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

}  // namespace
