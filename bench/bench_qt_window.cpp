// The real viewer window on a 1920 x 1080 desktop: peak memory and one full
// repaint at zoom 64 on a 16 x 32 font, and on a large proportional font
// (64 x 71 cells, a grid of about 65,000 x 73,000 pixels at zoom 64) a full
// repaint of the view scrolled to the middle of the grid and one scroll step
// of a wheel notch, which moves most of the view and paints the rest.
#include "bench_fonts.h"
#include "grid_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QScrollBar>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <stdexcept>

namespace {

gem::loaded_font font_16x32() { return bench_font_16x32(); }

double peak_rss_mb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

// Zooms in key by key, as a user would, repainting at every step.
void zoom_to_64(glyphvue::grid_window &window)
{
    while (window.view().zoom < 64) {
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(&window, &up);
        QApplication::processEvents();
    }
}

void window_at_zoom_64(benchmark::State &state)
{
    const gem::loaded_font font = font_16x32();
    glyphvue::grid_window window(font, QSize(1920, 1080));
    window.layout_window();
    zoom_to_64(window);
    for (auto _ : state) {
        QPixmap shot = window.grab();
        benchmark::DoNotOptimize(shot);
    }
    state.counters["peak_MB"] = peak_rss_mb();
    state.counters["window_w"] = window.width();
    state.counters["window_h"] = window.height();
    window.close();
}
BENCHMARK(window_at_zoom_64)->Unit(benchmark::kMillisecond);

// A window on the large proportional font at zoom 64, scrolled to the
// middle of its grid.
struct scrolled_window {
    gem::loaded_font font = bench_load(bench_proportional_bytes());
    glyphvue::grid_window window{font, QSize(1920, 1080)};

    scrolled_window()
    {
        window.layout_window();
        zoom_to_64(window);
        for (QScrollBar *bar : {window.horizontalScrollBar(), window.verticalScrollBar()})
            bar->setValue(bar->maximum() / 2);
        QApplication::processEvents();
    }
    ~scrolled_window() { window.close(); }

    void report(benchmark::State &state) const
    {
        state.counters["layout_w"] = static_cast<double>(window.client_size().width);
        state.counters["layout_h"] = static_cast<double>(window.client_size().height);
        state.counters["view_w"] = window.viewport()->width();
        state.counters["view_h"] = window.viewport()->height();
        state.counters["peak_MB"] = peak_rss_mb();
    }
};

void scrolled_repaint_at_zoom_64(benchmark::State &state)
{
    scrolled_window s;
    for (auto _ : state)
        s.window.viewport()->repaint();
    s.report(state);
}
BENCHMARK(scrolled_repaint_at_zoom_64)->Unit(benchmark::kMillisecond);

void scroll_step_at_zoom_64(benchmark::State &state)
{
    scrolled_window s;
    int direction = 1;
    for (auto _ : state) {
        // One wheel notch down, then one up, so the view stays mid-grid.
        QScrollBar *bar = s.window.verticalScrollBar();
        bar->setValue(bar->value() + direction * 3 * bar->singleStep());
        QApplication::processEvents();
        direction = -direction;
    }
    s.report(state);
}
BENCHMARK(scroll_step_at_zoom_64)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
