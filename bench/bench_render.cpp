// Cost of painting a 1920 x 1080 part of the grid at several zooms, for a
// 16 x 32 font. The renderer works from the glyph bits directly, so the cost
// should follow the area painted, not the zoom.
#include "bench_fonts.h"
#include "gem_loader.h"
#include "grid_render.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <vector>

namespace {

const gem::loaded_font &font_16x32()
{
    static const gem::loaded_font font = bench_font_16x32();
    return font;
}

// Arguments: zoom, whether the area starts at the window's top-left corner
// (0) or in the middle of the grid (1), and the byte order: red first (0)
// as the Qt window paints, blue first (1) as the Windows window blits.
void render_1080p(benchmark::State &state)
{
    const gem::loaded_font &font = font_16x32();
    const gem::grid_view view{static_cast<std::int32_t>(state.range(0)), false};
    const gem::grid_size size = gem::layout_size(font.info, view);
    gem::grid_rect rect{0, 0, 1920, 1080};
    if (state.range(1) == 1) {
        rect.x = std::max<std::int64_t>(0, size.width / 2 - 960);
        rect.y = std::max<std::int64_t>(0, size.height / 2 - 540);
    }
    const gem::pixel_order order = state.range(2) == 1 ? gem::pixel_order::bgr : gem::pixel_order::rgb;
    std::vector<std::uint8_t> rgb(std::size_t{1920} * 1080 * 3);
    for (auto _ : state) {
        gem::render_grid(font, view, rect, rgb.data(), 1920 * 3, order);
        benchmark::DoNotOptimize(rgb.data());
        benchmark::ClobberMemory();
    }
    state.counters["layout_w"] = static_cast<double>(size.width);
    state.counters["layout_h"] = static_cast<double>(size.height);
}
BENCHMARK(render_1080p)
    ->ArgNames({"zoom", "middle", "bgr"})
    ->ArgsProduct({{1, 3, 16, 64}, {0, 1}, {0}})
    ->Args({64, 0, 1})
    ->Args({64, 1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
