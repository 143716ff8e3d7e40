// Peak memory of the real viewer window zoomed to 64 on a 16 x 32 font, on
// a 1920 x 1080 desktop, and the time of one full repaint there.
#include "bench_fonts.h"
#include "grid_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <stdexcept>

namespace {

loaded_font font_16x32() { return bench_font_16x32(); }

double peak_rss_mb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

void window_at_zoom_64(benchmark::State &state)
{
    const loaded_font font = font_16x32();
    glyphvue::grid_window window(font, QSize(1920, 1080));
    window.layout_window();
    // Zoom in key by key, as a user would, repainting at every step.
    while (window.view().zoom < 64) {
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(&window, &up);
        QApplication::processEvents();
    }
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
