// A converter with its start directory, a folder of the user's files and a
// scripted Ui, for driving the commands.
#pragma once

#include "FontMain.h"
#include "ScriptedUi.h"
#include "TestFiles.h"
#include "file_system.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>

// A test name from a case table's `name` field.
inline constexpr auto CaseName = [](const auto &info) {
    std::string n = info.param.name;
    for (char &ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
};

class CommandTest : public ::testing::Test {
protected:
    TempDir root;
    std::filesystem::path start = root.path() / "start";
    std::filesystem::path files = root.path() / "files";
    std::filesystem::path bin = root.path() / "bin";  // the running program's directory
    std::filesystem::path work = root.path() / "work";  // the program's private folder
    ScriptedUi ui;
    // A template whose every byte differs from its neighbours', so a wrong
    // offset shows in the output.
    Bytes templ = Pattern(tessor::templateSize, 9);
    std::unique_ptr<tessor::FontMain> fm;

    CommandTest()
    {
        std::filesystem::create_directory(start);
        std::filesystem::create_directory(files);
        std::filesystem::create_directory(bin);
        std::filesystem::create_directory(work);
    }

    tessor::FontMain &main()
    {
        if (!fm) {
            tessor::Places places;
            places.startDir = gem::utf8_from_path(start);
            places.programDir = gem::utf8_from_path(bin);
            places.workDir = gem::utf8_from_path(work);
            fm = std::make_unique<tessor::FontMain>(ui, places);
        }
        return *fm;
    }

    void installTemplate(std::size_t size = tessor::templateSize)
    {
        templ.resize(size);
        WriteFile(start / tessor::templateFileName, templ);
    }
    void installViewer() { WriteFile(bin / tessor::viewerFileName, {'#', '!'}); }

    // Puts a file into the user's folder and returns its path. Names and
    // paths are UTF-8, as the converter takes them.
    std::string put(const std::string &name, const Bytes &bytes)
    {
        WriteFile(files / gem::path_from_utf8(name), bytes);
        return userPath(name);
    }
    std::string userPath(const std::string &name) const { return gem::utf8_from_path(files / gem::path_from_utf8(name)); }
    std::string filesDir() const { return gem::utf8_from_path(files / ""); }  // with its trailing separator
    std::filesystem::path tempFont() const { return work / tessor::tempFontName; }
};
