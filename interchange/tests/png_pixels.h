// Reads the PNG files that real renderers write (Chromium's screenshots,
// pango-view's pictures) as grey levels, so the tests can find the ink.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct grey_image {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> grey;  // over white, 0 black
    bool dark(std::uint32_t x, std::uint32_t y) const { return grey[std::size_t{y} * width + x] < 128; }
};

// A non-interlaced PNG of 8-bit samples (grey, RGB, palette, with or without
// alpha). Returns false and says why when the file is not one.
bool read_png(const std::string &path, grey_image &out, std::string &why);
