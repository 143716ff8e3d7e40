// tessor-cli as scripts use it: one whole process per command, started and
// waited for, beside `cp` of the same files as the floor that any process
// costs. The render case also reports the child's peak memory (peak_rss_kb).
// The batch import takes every console font Debian ships (PSF, gzipped)
// to GDOS fonts in one call; the goal is under a second for the set.
// Importing DejaVu Sans (Debian's fonts-dejavu-core) is measured at one size
// and as a family of seven in one call, beside `cp` of the TrueType file; the
// goal for the family is under 100 ms.
#include "bench_files.h"
#include "bench_fonts.h"
#include "font_builder.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

extern char **environ;

namespace {

// A large proportional font: cells of 82 x 71, characters 20 to 82 pixels
// wide, a diagonal of ink in each.
std::vector<std::uint8_t> LargeProportionalFont()
{
    font_builder b = font_builder::monospaced(0, 255, 82, 71);
    std::uint16_t at = 0;
    for (std::size_t i = 0; i < 256; ++i) {
        b.offsets[i] = at;
        at = static_cast<std::uint16_t>(at + 20 + (i * 37) % 63);
    }
    at = static_cast<std::uint16_t>((at + 15u) / 16u * 16u);  // the form, in whole words, ends with the last character
    b.offsets[256] = at;
    b.h[gem::hf::form_width] = at / 8u;
    b.form.assign(std::size_t{b.h[gem::hf::form_width]} * 71, 0);
    for (std::uint16_t code = 0; code < 256; ++code)
        for (std::uint32_t y = 0; y < 71; ++y)
            b.set_pixel(code, y * 19 / 71, y);
    return b.bytes();
}

// The console fonts of Debian's console-setup-linux, in name order.
std::vector<std::string> ConsoleFonts()
{
    std::vector<std::string> fonts;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator("/usr/share/consolefonts", ec))
        if (entry.path().string().find(".psf") != std::string::npos)
            fonts.push_back(entry.path().string());
    std::sort(fonts.begin(), fonts.end());
    return fonts;
}

struct Workspace {
    bench_dir dir{"tessor-cli-process-"};
    std::vector<std::string> consoleFonts = ConsoleFonts();
    Workspace()
    {
        write_file(at("font.gdos"), font_builder::monospaced(0, 255, 8, 16).bytes());  // 4,698 bytes
        write_file(at("large.fnt"), LargeProportionalFont());
        std::filesystem::create_directory(at("gem"));
        std::filesystem::create_directory(at("copies"));
        std::filesystem::create_directories(at("family"));
    }
    std::string at(const char *name) const { return dir.at(name); }
};

const Workspace &Files()
{
    static const Workspace workspace;
    return workspace;
}

// Starts `args` with its output and notes to /dev/null and waits for it; returns the
// child's peak resident memory in KiB, or -1 when it failed.
long RunProcess(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);  // notes
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void Process(benchmark::State &state, const std::vector<std::string> &args)
{
    long peak = 0;
    for (auto _ : state) {
        const long rss = RunProcess(args);
        if (rss < 0) {
            state.SkipWithError("the command failed");
            break;
        }
        peak = std::max(peak, rss);
    }
    state.counters["peak_rss_kb"] = static_cast<double>(peak);
}

const std::string cli = TESSOR_CLI_EXE;

void BM_Cp(benchmark::State &state) { Process(state, {"/bin/cp", Files().at("font.gdos"), Files().at("copy.gdos")}); }
void BM_CliVersion(benchmark::State &state) { Process(state, {cli, "--version"}); }
void BM_CliInfo(benchmark::State &state) { Process(state, {cli, "info", Files().at("font.gdos")}); }
void BM_CliGdos2Xkr(benchmark::State &state) { Process(state, {cli, "gdos2xkr", Files().at("font.gdos"), Files().at("out.xkr")}); }
void BM_CliRenderLargeZoom20(benchmark::State &state)
{
    Process(state, {cli, "render", Files().at("large.fnt"), Files().at("large.png"), "--zoom", "20"});
}

// Every console font into a folder: `cp FONT... DIR/` and `import FONT... DIR/`.
void ConsoleFontsInto(benchmark::State &state, std::vector<std::string> command, const char *folder)
{
    const std::vector<std::string> &fonts = Files().consoleFonts;
    if (fonts.empty()) {
        state.SkipWithError("no console fonts in /usr/share/consolefonts (Debian's console-setup-linux)");
        return;
    }
    command.insert(command.end(), fonts.begin(), fonts.end());
    command.push_back(Files().at(folder) + "/");
    Process(state, command);
    state.counters["fonts"] = static_cast<double>(fonts.size());
}

void BM_CpConsoleFonts(benchmark::State &state) { ConsoleFontsInto(state, {"/bin/cp"}, "copies"); }
void BM_CliImportConsoleFonts(benchmark::State &state) { ConsoleFontsInto(state, {cli, "import"}, "gem"); }

const std::string dejavuSans = std::string(DEJAVU_DIR) + "/DejaVuSans.ttf";

void BM_CpDejaVuSans(benchmark::State &state) { Process(state, {"/bin/cp", dejavuSans, Files().at("copy.ttf")}); }
void BM_CliImportDejaVuSans10(benchmark::State &state)
{
    Process(state, {cli, "import", dejavuSans, Files().at("sans10.fnt"), "--points", "10", "--dpi", "90"});
}
void BM_CliImportDejaVuSansFamily7(benchmark::State &state)
{
    Process(state, {cli, "import", dejavuSans, Files().at("family") + "/", "--points", "8,9,10,12,14,18,24", "--dpi",
                    "90", "--id", "5012"});
}

}  // namespace

BENCHMARK(BM_CpConsoleFonts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliImportConsoleFonts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cp)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliVersion)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliInfo)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliGdos2Xkr)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CpDejaVuSans)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliImportDejaVuSans10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliImportDejaVuSansFamily7)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliRenderLargeZoom20)->UseRealTime()->Unit(benchmark::kSecond)->Iterations(2);

BENCHMARK_MAIN();
