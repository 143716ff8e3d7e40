/*
 * Formats a font's metrics as text, one labelled number to a line, in three blocks that each end
 * with a blank line.
 */
#include "font_report.h"

#include <cstdio>

namespace gem {

std::string metrics_report(const std::string &path, const FontInfo &info)
{
    return metrics_report(path, info, info.name);
}

std::string metrics_report(const std::string &path, const FontInfo &info, std::string_view name)
{
    std::string out = path + ": " + std::string(name) + ":\n";
    // Pads labels to 12 columns so the colons line up: "height" gets six blanks, while
    // "right_offset" fills the width exactly. Even with the longest 32-bit number a line fits in
    // buf.
    auto line = [&](const char *label, std::int32_t value) {
        char buf[64];
        std::snprintf(buf, sizeof buf, " %-12s: %d\n", label, value);
        out += buf;
    };
    line("height", info.height);
    line("cellheight", info.cellheight);
    out += "\n";
    line("top", info.top);
    line("ascent", info.ascent);
    line("half", info.half);
    line("descent", info.descent);
    line("bottom", info.bottom);
    out += "\n";
    line("width", info.width);
    line("cellwidth", info.cellwidth);
    line("left_offset", info.left_offset);
    line("right_offset", info.right_offset);
    line("point", info.point);
    out += "\n";
    return out;
}

}  // namespace gem
