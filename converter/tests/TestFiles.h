// Fixture files for the converter's tests: a private directory, byte helpers
// and the XKR fonts, GDOS fonts and keyboard files the commands read.
#pragma once

#include "full_disk.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::filesystem::path &path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path &path, const Bytes &bytes);
Bytes ReadFile(const std::filesystem::path &path);
// Files in a directory, by name.
std::vector<std::string> ListDir(const std::filesystem::path &dir);

// `n` bytes of a pattern that differs at every offset of interest (seeded).
Bytes Pattern(std::size_t n, std::uint8_t seed);
// Bytes [from, from + n) of `bytes`.
Bytes Slice(const Bytes &bytes, std::size_t from, std::size_t n);
Bytes Concat(std::initializer_list<Bytes> parts);


// An XKR font file of `size` bytes: a pattern ending in CR LF, or in LF CR.
Bytes XkrFile(std::size_t size, bool crLf = true, std::uint8_t seed = 1);
// A MiNT keyboard table of `size` bytes: a pattern whose first word is `magic`.
Bytes MintTable(std::size_t size, std::uint16_t magic = 0x2772, std::uint8_t seed = 6);
// A file of `size` bytes whose name field (bytes 4 to 35) holds `name`.
Bytes GdosFile(std::size_t size, const std::string &name, std::uint8_t seed = 2);

// The reference conversion, which every build of the converter must repeat
// byte for byte: this XKR 8x16 font, converted to GDOS with the real template
// and the title below, gives the file referenceGdosName in the tests' data
// folder (made by the core on Linux).
Bytes ReferenceXkrFont();
inline constexpr char16_t referenceTitle[] = u"Syst\u00e8me 8x16";
inline constexpr char referenceGdosName[] = "xkr-8x16-titled.fnt";
