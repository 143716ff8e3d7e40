/*
 * Builds the bytes that the converter tests feed to the commands and moves them to and from disk.
 * The font and table makers start from Pattern and then overwrite just the bytes a command
 * examines, so the same arguments give the same file in each run. Failed reads and writes throw,
 * which ends a test instead of letting it compare wrong data.
 */
#include "TestFiles.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::random_device rd;
    for (;;) {
        path_ = fs::temp_directory_path() / ("tessor-test-" + std::to_string(rd()));
        // create_directory returns false for a name already taken, and another number is tried;
        // other failures throw.
        if (fs::create_directory(path_))
            break;
    }
}

TempDir::~TempDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void WriteFile(const fs::path &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

Bytes ReadFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> ListDir(const fs::path &dir)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so names are sorted for comparison.
    std::sort(names.begin(), names.end());
    return names;
}

Bytes Pattern(std::size_t n, std::uint8_t seed)
{
    Bytes bytes(n);
    // Multiples of 7 repeat every 256 bytes; i / 251 shifts later blocks. With seed 1, byte 0 is
    // 31 and byte 256 is 32.
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 251 + seed * 31) & 0xFF);
    return bytes;
}

// The range is not checked: from + n must not exceed the size.
Bytes Slice(const Bytes &bytes, std::size_t from, std::size_t n)
{
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(from + n));
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes XkrFile(std::size_t size, bool crLf, std::uint8_t seed)
{
    Bytes bytes = Pattern(size, seed);
    if (size >= 2) {
        bytes[size - 2] = crLf ? 0x0D : 0x0A;
        bytes[size - 1] = crLf ? 0x0A : 0x0D;
    }
    return bytes;
}

Bytes MintTable(std::size_t size, std::uint16_t magic, std::uint8_t seed)
{
    Bytes bytes = Pattern(size, seed);
    if (size >= 2) {
        // High byte first: 0x2772 becomes 27 72.
        bytes[0] = static_cast<std::uint8_t>(magic >> 8);
        bytes[1] = static_cast<std::uint8_t>(magic);
    }
    return bytes;
}

Bytes GdosFile(std::size_t size, const std::string &name, std::uint8_t seed)
{
    Bytes bytes = Pattern(size, seed);
    // Needs at least 36 bytes; longer names are cut at 32.
    for (std::size_t i = 0; i < 32; ++i)
        bytes[4 + i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0;
    return bytes;
}

Bytes ReferenceXkrFont()
{
    return XkrFile(4098, true, 5);
}
