// The converter's commands on a 4,698-byte GDOS font (8x16), in process,
// beside a plain read-and-write copy of the same bytes: a command reads each
// input once and writes each output once.
#include "FontMain.h"
#include "bench_files.h"
#include "font_builder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

// Answers every file dialog from a list, round and round; presses "Set font
// name" on every title.
struct BenchUi : tessor::Ui {
    std::vector<std::string> answers;
    std::size_t next = 0;
    std::u16string field;
    std::optional<std::string> runFileDialog(const tessor::FileDialogSetup &) override
    {
        return answers[next++ % answers.size()];
    }
    void showMessage(const std::string &text, tessor::MessageKind) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void showError(const std::string &text) override { std::fprintf(stderr, "error: %s\n", text.c_str()); }
    std::u16string fontName() override { return field; }
    void setFontName(const std::u16string &text) override { field = text; }
    tessor::TitleDialogResult runTitleDialog(const std::u16string &text) override { return {text, true}; }
    void startProgram(const std::string &, const std::string &, const std::string &) override {}
    void closeMainWindow() override {}
};

struct Workspace {
    bench_dir dir{"tessor-bench-"};
    Workspace()
    {
        std::vector<std::uint8_t> templ(tessor::templateSize, 1), xkr(4098, 2), gdos(4698, 3);
        xkr[4096] = 0x0D;
        xkr[4097] = 0x0A;
        write_file(path("08.qtv"), templ);
        write_file(path("in.xkr"), xkr);
        write_file(path("in.gdos"), gdos);
    }
    std::string path(const char *name) const { return dir.at(name); }
    tessor::Places places() const
    {
        tessor::Places p;
        p.startDir = dir.path();
        p.workDir = dir.path();
        return p;
    }
};

void BM_GdosToXkr(benchmark::State &state)
{
    Workspace ws;
    BenchUi ui;
    ui.answers = {ws.path("in.gdos"), ws.path("out.xkr")};
    tessor::FontMain fm(ui, ws.places());
    for (auto _ : state)
        fm.btnGDOS2XKRClick();
    state.SetBytesProcessed(state.iterations() * 4698);
}
BENCHMARK(BM_GdosToXkr);

void BM_XkrToGdos(benchmark::State &state)
{
    Workspace ws;
    BenchUi ui;
    ui.answers = {ws.path("in.xkr"), ws.path("out.gdos")};
    tessor::FontMain fm(ui, ws.places());
    for (auto _ : state)
        fm.btnXKR2GDOSClick();  // also writes and deletes fonts.tmp
    state.SetBytesProcessed(state.iterations() * 4698);
}
BENCHMARK(BM_XkrToGdos);

// The floor: read the 4,698 bytes whole, write them whole to a new file.
void BM_PlainCopy(benchmark::State &state)
{
    Workspace ws;
    const std::string in = ws.path("in.gdos"), out = ws.path("copy.fnt");
    std::vector<char> buffer(8192);
    for (auto _ : state)
        benchmark::DoNotOptimize(plain_copy(in, out, buffer));
    state.SetBytesProcessed(state.iterations() * 4698);
}
BENCHMARK(BM_PlainCopy);

}  // namespace

BENCHMARK_MAIN();
