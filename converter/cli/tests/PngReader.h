// A small PNG reader for the tests, over zlib: enough to read back what
// tessor-cli writes, and strict about the file's framing so that a fault in
// the writer's chunks shows. It reads palette and greyscale pictures of 1, 2,
// 4 or 8 bits and RGB pictures of 8 bits, with any of the five row filters,
// not interlaced.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

struct RgbImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // 3 bytes a pixel, rows one after another
    std::string error;                 // why the file could not be read; empty when it was

    bool isNull() const { return !error.empty(); }
    const std::uint8_t *row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width * 3; }
    // The pixel at (x, y) as 0xRRGGBB.
    std::uint32_t rgb(int x, int y) const
    {
        const std::uint8_t *p = row(y) + static_cast<std::size_t>(x) * 3;
        return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
};

RgbImage DecodePng(std::span<const std::uint8_t> file);
RgbImage ReadPng(const std::filesystem::path &path);
