#include "pixel_outline.h"

#include <array>
#include <unordered_map>

namespace interchange {

namespace {

// A straight piece of the outline between two corners, on a line between
// pixel rows (horizontal) or columns (vertical), ink to its right.
struct segment {
    outline_point from, to;
    bool used = false;
};

std::uint64_t key_of(outline_point p)
{
    return std::uint64_t{static_cast<std::uint32_t>(p.x)} << 32 | static_cast<std::uint32_t>(p.y);
}

// The segments that start at each corner; a corner where two pixels meet
// diagonally starts two of a kind.
using starts = std::unordered_map<std::uint64_t, std::array<std::int32_t, 2>>;

// Cuts a closed path at every corner it visits twice, into paths that visit
// each corner once. A piece between two visits is itself closed, and the
// segments, and so the winding, stay the same.
void split_at_repeats(const contour &path, std::vector<contour> &out)
{
    contour stack;
    std::unordered_map<std::uint64_t, std::size_t> position;
    for (const outline_point &p : path) {
        const auto [it, fresh] = position.emplace(key_of(p), stack.size());
        if (fresh) {
            stack.push_back(p);
            continue;
        }
        const std::size_t at = it->second;
        out.emplace_back(stack.begin() + static_cast<std::ptrdiff_t>(at), stack.end());
        for (std::size_t i = at + 1; i < stack.size(); ++i)
            position.erase(key_of(stack[i]));
        stack.resize(at + 1);
    }
    out.push_back(std::move(stack));
}

}  // namespace

std::optional<std::vector<contour>> trace_pixels(const glyph &g, std::size_t max_points)
{
    const auto w = static_cast<std::int32_t>(g.width), h = static_cast<std::int32_t>(g.height);
    // Pixel (x, y) with y counted up from the bitmap's bottom row.
    const auto ink = [&](std::int32_t x, std::int32_t y) {
        return x >= 0 && y >= 0 && x < w && y < h &&
               g.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(h - 1 - y));
    };

    // Every boundary between ink and no ink, in maximal runs: along the line
    // below row y, ink above runs leftwards and ink below rightwards; along
    // the line left of column x, ink right of it runs upwards, ink left of
    // it downwards. Each run ends at a corner, so there are as many runs as
    // points.
    std::vector<segment> horizontal, vertical;
    starts leaving_h, leaving_v;
    const auto add = [&](std::vector<segment> &list, starts &leaving, outline_point from, outline_point to) {
        auto [it, fresh] = leaving.try_emplace(key_of(from), std::array<std::int32_t, 2>{-1, -1});
        it->second[it->second[0] < 0 ? 0 : 1] = static_cast<std::int32_t>(list.size());
        list.push_back({from, to});
        return horizontal.size() + vertical.size() <= max_points;
    };
    for (std::int32_t y = 0; y <= h; ++y)
        for (std::int32_t x = 0; x < w;) {
            const int state = (ink(x, y) ? 1 : 0) - (ink(x, y - 1) ? 1 : 0);  // 1: ink above, -1: below
            std::int32_t end = x + 1;
            while (end < w && (ink(end, y) ? 1 : 0) - (ink(end, y - 1) ? 1 : 0) == state)
                ++end;
            if (state && !add(horizontal, leaving_h, state > 0 ? outline_point{end, y} : outline_point{x, y},
                              state > 0 ? outline_point{x, y} : outline_point{end, y}))
                return std::nullopt;
            x = end;
        }
    for (std::int32_t x = 0; x <= w; ++x)
        for (std::int32_t y = 0; y < h;) {
            const int state = (ink(x, y) ? 1 : 0) - (ink(x - 1, y) ? 1 : 0);  // 1: ink right, -1: left
            std::int32_t end = y + 1;
            while (end < h && (ink(x, end) ? 1 : 0) - (ink(x - 1, end) ? 1 : 0) == state)
                ++end;
            if (state && !add(vertical, leaving_v, state > 0 ? outline_point{x, y} : outline_point{x, end},
                              state > 0 ? outline_point{x, end} : outline_point{x, y}))
                return std::nullopt;
            y = end;
        }

    // Closed paths, horizontal and vertical segments in turn: every corner
    // starts as many segments as end there, so a walk from an unused
    // segment comes back to where it started.
    std::vector<contour> contours;
    for (segment &start : horizontal) {
        if (start.used)
            continue;
        contour path{start.from};
        start.used = true;
        bool along_h = true;
        for (outline_point p = start.to; !(p == start.from && along_h == false);) {
            path.push_back(p);
            std::vector<segment> &list = along_h ? vertical : horizontal;
            const auto &slots = (along_h ? leaving_v : leaving_h).at(key_of(p));
            segment &next = list[static_cast<std::size_t>(list[static_cast<std::size_t>(slots[0])].used ? slots[1] : slots[0])];
            next.used = true;
            p = next.to;
            along_h = !along_h;
        }
        split_at_repeats(path, contours);
    }
    for (contour &c : contours)
        for (outline_point &p : c) {
            p.x += g.x_off;
            p.y += g.y_off;
        }
    return contours;
}

}  // namespace interchange
