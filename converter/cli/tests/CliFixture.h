// Fixture for tessor-cli's tests: a private directory with the user's files,
// byte helpers, the command line run in process with its streams captured,
// and the converter's commands run the way the desktop program runs them,
// for comparing outputs.
#pragma once

#include "Cli.h"
#include "font_builder.h"
#include "full_disk.h"
#include "FontMain.h"
#include "Ui.h"
#include "file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::filesystem::path &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// `n` bytes that differ from their neighbours, so a wrong offset shows.
inline Bytes Pattern(std::size_t n, std::uint32_t seed)
{
    Bytes bytes(n);
    std::uint32_t x = seed * 2654435761u + 12345u;
    for (auto &b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    return bytes;
}

// A file of `size` bytes ending in CR LF (or LF CR).
inline Bytes WithTrailer(std::size_t size, bool crLf = true, std::uint32_t seed = 1)
{
    Bytes bytes = Pattern(size, seed);
    bytes[size - 2] = crLf ? 0x0D : 0x0A;
    bytes[size - 1] = crLf ? 0x0A : 0x0D;
    return bytes;
}

// A MiNT keyboard table of `size` bytes whose first word is `magic`.
inline Bytes MintTable(std::size_t size, std::uint16_t magic = 0x2772, std::uint32_t seed = 2)
{
    Bytes bytes = Pattern(size, seed);
    bytes[0] = static_cast<std::uint8_t>(magic >> 8);
    bytes[1] = static_cast<std::uint8_t>(magic);
    return bytes;
}

// The desktop program's side of a command: dialogs answered by their titles,
// as a user reading them answers them, the title dialog by `title`.
struct DialogUser : tessor::Ui {
    std::map<std::string, std::string> files;  // dialog title -> chosen file; absent: cancelled
    std::optional<std::u16string> title;
    std::u16string field;
    std::vector<std::string> messages, errors;

    std::optional<std::string> runFileDialog(const tessor::FileDialogSetup &setup) override
    {
        const auto it = files.find(setup.title);
        if (it == files.end())
            return std::nullopt;
        return it->second;
    }
    void showMessage(const std::string &text, tessor::MessageKind) override { messages.push_back(text); }
    void showError(const std::string &text) override { errors.push_back(text); }
    std::u16string fontName() override { return field; }
    void setFontName(const std::u16string &text) override { field = text; }
    tessor::TitleDialogResult runTitleDialog(const std::u16string &text) override { return {title.value_or(text), true}; }
    void startProgram(const std::string &, const std::string &, const std::string &) override {}
    void closeMainWindow() override {}
};

// A template whose three blocks are the headers and offset tables of real
// 256-character fonts of 6x6, 8x8 and 8x16, so the fonts built from it load.
inline Bytes LoadableTemplate()
{
    Bytes templ;
    for (auto [w, h] : {std::pair{6, 6}, {8, 8}, {8, 16}}) {
        const Bytes font = font_builder::monospaced(0, 255, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h)).bytes();
        templ.insert(templ.end(), font.begin(), font.begin() + tessor::templateBlockSize);
    }
    return templ;
}

struct CliResult {
    int status = -1;
    std::string out, err;
};

class CliTest : public ::testing::Test {
protected:
    gem::temporary_directory tmp{"tessor-cli-test-"};
    std::filesystem::path root = tmp.path();
    std::filesystem::path files = root / "files";      // the user's files and the CLI's outputs
    std::filesystem::path gui = root / "gui";          // the desktop program's outputs
    std::filesystem::path start = root / "start";      // the directory Tessor finds its template in
    std::filesystem::path templ = root / "08.qtv";
    Bytes templateBytes = LoadableTemplate();

    CliTest()
    {
        if (root.empty())
            throw std::runtime_error("cannot make a temporary directory");
        std::filesystem::create_directories(files);
        std::filesystem::create_directories(gui);
        std::filesystem::create_directories(start);
        WriteFile(templ, templateBytes);
    }
    std::string put(const std::string &name, const Bytes &bytes)
    {
        WriteFile(files / gem::path_from_utf8(name), bytes);
        return at(name);
    }
    // Names and paths are UTF-8, as tessor-cli takes them.
    std::string at(const std::string &name) const { return gem::utf8_from_path(files / gem::path_from_utf8(name)); }
    std::string guiAt(const std::string &name) const { return gem::utf8_from_path(gui / gem::path_from_utf8(name)); }

    // Runs "tessor-cli ARGS" in process. The template is looked for in
    // `start` only, unless the arguments name it.
    CliResult run(std::vector<std::string> args)
    {
        args.insert(args.begin(), "tessor-cli");
        std::FILE *out = std::tmpfile();
        std::FILE *err = std::tmpfile();
        tessor::cli::Environment env;
        env.out = out;
        env.err = err;
        env.places.startDir = gem::utf8_from_path(start);
        CliResult r;
        r.status = tessor::cli::Run(args, env);
        r.out = Slurp(out);
        r.err = Slurp(err);
        return r;
    }

    // Runs a converter command as the desktop program does, with the template
    // in its start directory. Returns what it showed in message boxes.
    std::vector<std::string> runGui(void (tessor::FontMain::*handler)(), std::map<std::string, std::string> answers,
                                    std::optional<std::u16string> title = {})
    {
        gem::temporary_directory guiStart("tessor-gui-start-");
        WriteFile(guiStart.path() / tessor::templateFileName, templateBytes);
        DialogUser user;
        user.files = std::move(answers);
        user.title = std::move(title);
        tessor::Places places;
        places.startDir = gem::utf8_from_path(guiStart.path());
        places.workDir = places.startDir;
        tessor::FontMain fontMain(user, places);
        (fontMain.*handler)();
        EXPECT_TRUE(user.errors.empty());
        return user.messages;
    }

    std::vector<std::string> filesIn(const std::filesystem::path &dir) const
    {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(dir))
            names.push_back(gem::utf8_from_path(entry.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    static std::string Slurp(std::FILE *f)
    {
        std::string text;
        std::rewind(f);
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            text.append(buf, n);
        std::fclose(f);
        return text;
    }
};
