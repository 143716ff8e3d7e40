// Cost of painting a 1920 x 1080 part of the grid at several zooms, for a
// 16 x 32 font. The renderer works from the glyph bits directly, so the cost
// should follow the area painted, not the zoom.
#include "font_builder.h"
#include "gem_loader.h"
#include "grid_render.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <vector>

namespace {

const loaded_font &font_16x32()
{
    static const loaded_font font = [] {
        font_builder b = font_builder::monospaced(0, 255, 16, 32);
        for (int code = 0; code < 256; ++code)
            for (std::uint32_t y = 0; y < 32; ++y)
                for (std::uint32_t x = 0; x < 16; ++x)
                    if ((code + 3 * x + 5 * y) % 7 == 0)
                        b.set_pixel(static_cast<std::uint16_t>(code), x, y);
        loaded_font f;
        const warning_sink quiet{"glyphvue", [](const std::string &) {}};
        if (load_font(b.bytes(), "bench.fnt", quiet, f) != 0)
            throw std::runtime_error("bench font does not load");
        return f;
    }();
    return font;
}

// Arguments: zoom, and whether the area starts at the window's top-left
// corner (0) or in the middle of the grid (1).
void render_1080p(benchmark::State &state)
{
    const loaded_font &font = font_16x32();
    const grid_view view{static_cast<std::int32_t>(state.range(0)), false};
    const grid_size size = layout_size(font.info, view);
    grid_rect rect{0, 0, 1920, 1080};
    if (state.range(1) == 1) {
        rect.x = std::max<std::int64_t>(0, size.width / 2 - 960);
        rect.y = std::max<std::int64_t>(0, size.height / 2 - 540);
    }
    std::vector<std::uint8_t> rgb(std::size_t{1920} * 1080 * 3);
    for (auto _ : state) {
        render_grid(font, view, rect, rgb.data(), 1920 * 3);
        benchmark::DoNotOptimize(rgb.data());
        benchmark::ClobberMemory();
    }
    state.counters["layout_w"] = static_cast<double>(size.width);
    state.counters["layout_h"] = static_cast<double>(size.height);
}
BENCHMARK(render_1080p)
    ->ArgNames({"zoom", "middle"})
    ->ArgsProduct({{1, 3, 16, 64}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
