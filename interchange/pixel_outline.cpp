#include "pixel_outline.h"

#include <array>

namespace interchange {

namespace {

struct edge {
    std::uint32_t from, to;  // vertex ids
    bool used = false;
};

// Cuts a closed path at every point it visits twice, into paths that visit
// each point once. A piece between two visits is itself closed, and the
// edges, and so the winding, stay the same.
void split_at_repeats(const std::vector<std::uint32_t> &path, std::vector<std::int32_t> &position,
                      std::vector<std::vector<std::uint32_t>> &out)
{
    std::vector<std::uint32_t> stack;
    for (std::uint32_t v : path) {
        if (position[v] < 0) {
            position[v] = static_cast<std::int32_t>(stack.size());
            stack.push_back(v);
            continue;
        }
        const auto at = static_cast<std::size_t>(position[v]);
        out.emplace_back(stack.begin() + static_cast<std::ptrdiff_t>(at), stack.end());
        for (std::size_t i = at + 1; i < stack.size(); ++i)
            position[stack[i]] = -1;
        stack.resize(at + 1);
    }
    for (std::uint32_t v : stack)
        position[v] = -1;
    out.push_back(std::move(stack));
}

}  // namespace

std::vector<contour> trace_pixels(const glyph &g)
{
    const std::uint32_t w = g.width, h = g.height;
    const std::uint32_t columns = w + 1;
    // Pixel (x, y) with y counted up from the bitmap's bottom row.
    const auto ink = [&](std::int64_t x, std::int64_t y) {
        return x >= 0 && y >= 0 && x < w && y < h &&
               g.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(h - 1 - y));
    };
    const auto vertex = [&](std::uint32_t x, std::uint32_t y) { return y * columns + x; };

    // Every edge between ink and no ink, directed with the ink on its right.
    std::vector<edge> edges;
    const std::size_t vertices = std::size_t{columns} * (h + 1);
    std::vector<std::array<std::int32_t, 2>> leaving(vertices, {-1, -1});
    const auto add = [&](std::uint32_t from, std::uint32_t to) {
        auto &slots = leaving[from];
        slots[slots[0] < 0 ? 0 : 1] = static_cast<std::int32_t>(edges.size());
        edges.push_back({from, to});
    };
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            if (!ink(x, y))
                continue;
            if (!ink(std::int64_t{x} - 1, y))
                add(vertex(x, y), vertex(x, y + 1));  // left side, upwards
            if (!ink(x, y + 1))
                add(vertex(x, y + 1), vertex(x + 1, y + 1));  // top, rightwards
            if (!ink(x + 1, y))
                add(vertex(x + 1, y + 1), vertex(x + 1, y));  // right side, downwards
            if (!ink(x, std::int64_t{y} - 1))
                add(vertex(x + 1, y), vertex(x, y));  // bottom, leftwards
        }

    // Closed paths: every vertex has as many edges leaving as arriving, so a
    // walk from an unused edge comes back to where it started.
    std::vector<std::vector<std::uint32_t>> paths;
    std::vector<std::int32_t> position(vertices, -1);
    for (edge &start : edges) {
        if (start.used)
            continue;
        std::vector<std::uint32_t> path{start.from};
        start.used = true;
        for (std::uint32_t v = start.to; v != start.from;) {
            path.push_back(v);
            auto &slots = leaving[v];
            edge &next = edges[static_cast<std::size_t>(slots[edges[static_cast<std::size_t>(slots[0])].used ? 1 : 0])];
            next.used = true;
            v = next.to;
        }
        split_at_repeats(path, position, paths);
    }

    // Corners only, in the glyph's coordinates.
    std::vector<contour> contours;
    for (const auto &path : paths) {
        contour c;
        const std::size_t n = path.size();
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t prev = path[(i + n - 1) % n], here = path[i], next = path[(i + 1) % n];
            const bool straight = (prev % columns == here % columns && here % columns == next % columns) ||
                                  (prev / columns == here / columns && here / columns == next / columns);
            if (!straight)
                c.push_back({g.x_off + static_cast<std::int32_t>(here % columns),
                             g.y_off + static_cast<std::int32_t>(here / columns)});
        }
        contours.push_back(std::move(c));
    }
    return contours;
}

}  // namespace interchange
