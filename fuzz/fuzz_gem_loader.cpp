// Feeds arbitrary bytes to the GEM font loader (warnings are discarded), and
// shows every font it accepts in the viewer's grid as a window would: a zoom,
// window sizes, keys, wheel turns and paints of parts of the view, all taken
// from the input's last bytes (which the font keeps too, so a plain font file
// is a good seed). A paint is at most PAINT_MAX pixels each way, as a window's
// update rectangle is at most the window.
#include "gem_loader.h"
#include "grid_pane.h"
#include "grid_render.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::int64_t WINDOW_MAX = 1 << 16;
constexpr std::int32_t PAINT_MAX = 256;

// A point of the view that lies on a cell lies inside that cell's rectangle.
void check_cell_under(const gem::grid_pane &pane, std::int64_t x, std::int64_t y)
{
    const int code = pane.code_at(x, y);
    if (code < 0)
        return;
    if (code >= gem::GRID_CELLS * gem::GRID_CELLS)
        std::abort();
    (void)gem::cell_text(pane.font(), code);
    const gem::grid_rect cell = pane.cell_in_view(code);
    if (x < cell.x || y < cell.y || x >= cell.x + cell.width || y >= cell.y + cell.height)
        std::abort();
}

// The scroll position stays within its ranges and the port within the window.
void check_view(const gem::grid_pane &pane, gem::grid_size inner)
{
    const gem::grid_point p = pane.position();
    const gem::grid_size port = pane.port();
    if (p.x < 0 || p.y < 0 || p.x > pane.h_axis().max || p.y > pane.v_axis().max)
        std::abort();
    if (port.width < 0 || port.height < 0 || port.width > inner.width || port.height > inner.height)
        std::abort();
}

void paint(const gem::grid_pane &pane, FuzzedDataProvider &in, std::vector<std::uint8_t> &pixels)
{
    const gem::grid_size port = pane.port();
    const std::int64_t x = in.ConsumeIntegralInRange<std::int64_t>(0, std::max<std::int64_t>(port.width - 1, 0));
    const std::int64_t y = in.ConsumeIntegralInRange<std::int64_t>(0, std::max<std::int64_t>(port.height - 1, 0));
    const auto w = static_cast<std::int32_t>(std::min<std::int64_t>(port.width - x, PAINT_MAX));
    const auto h = static_cast<std::int32_t>(std::min<std::int64_t>(port.height - y, PAINT_MAX));
    if (w <= 0 || h <= 0)
        return;
    const std::size_t stride = static_cast<std::size_t>(w) * 3 + in.ConsumeIntegralInRange<std::size_t>(0, 3);
    pixels.assign(stride * static_cast<std::size_t>(h), 0);
    const gem::grid_point at = pane.position();
    const auto order = in.ConsumeBool() ? gem::pixel_order::bgr : gem::pixel_order::rgb;
    gem::render_grid(pane.font(), pane.view(), {at.x + x, at.y + y, w, h}, pixels.data(), stride, order);
    check_cell_under(pane, x, y);
    check_cell_under(pane, x + w - 1, y + h - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    gem::warning_sink quiet{"fuzz", [](const std::string &) {}};
    gem::loaded_font font;
    if (gem::load_font({data, size}, "fuzz.fnt", quiet, font) != 0)
        return 0;

    // Any zoom a window can reach: Up stops before the layout outgrows
    // MAX_LAYOUT.
    FuzzedDataProvider in(data, size);
    const std::int64_t cell = std::max<std::int64_t>({font.info.cellwidth, font.info.cellheight, 1});
    const std::int64_t top_zoom = std::max<std::int64_t>((gem::MAX_LAYOUT - 2 * (gem::GRID_CELLS + 1)) /
                                                             (gem::GRID_CELLS * cell), 1);
    const auto zoom = static_cast<std::int32_t>(in.ConsumeIntegralInRange<std::int64_t>(1, top_zoom));
    const gem::bar_sizes bars{in.ConsumeIntegralInRange<std::int64_t>(0, 64),
                              in.ConsumeIntegralInRange<std::int64_t>(0, 64)};
    gem::grid_pane pane(font, zoom, bars);
    const gem::grid_size screen{in.ConsumeIntegralInRange<std::int64_t>(0, WINDOW_MAX),
                                in.ConsumeIntegralInRange<std::int64_t>(0, WINDOW_MAX)};
    gem::grid_size inner = pane.fit(screen).inner;
    pane.resize(inner);
    check_view(pane, inner);

    std::vector<std::uint8_t> pixels;
    for (int step = 0; step < 16 && in.remaining_bytes() > 0; ++step) {
        switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0:  // a key; a new view makes the window fit and resize again
            if (pane.act(static_cast<gem::grid_action>(in.ConsumeIntegralInRange(0, 12))) ==
                gem::grid_pane::outcome::new_view) {
                inner = pane.fit(screen).inner;
                pane.resize(inner);
            }
            break;
        case 1:  // the user resizes the window
            inner = {in.ConsumeIntegralInRange<std::int64_t>(0, WINDOW_MAX),
                     in.ConsumeIntegralInRange<std::int64_t>(0, WINDOW_MAX)};
            pane.resize(inner);
            break;
        case 2:
            pane.wheel(in.ConsumeIntegral<std::int32_t>(), in.ConsumeIntegral<std::int32_t>(),
                       in.ConsumeIntegralInRange<std::int64_t>(0, 10), in.ConsumeBool());
            break;
        case 3:
            pane.scroll_to({in.ConsumeIntegral<std::int64_t>(), in.ConsumeIntegral<std::int64_t>()});
            break;
        default:
            paint(pane, in, pixels);
            break;
        }
        check_view(pane, inner);
    }
    paint(pane, in, pixels);
    return 0;
}
