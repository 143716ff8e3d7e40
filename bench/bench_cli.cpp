// tessor-cli's conversions run in process, from the parsed command line to
// the written files, on a 4,698-byte GDOS font and a 770-byte XKR keyboard
// file, each beside a plain read-and-write copy of the same bytes.
#include "Cli.h"
#include "bench_files.h"
#include "font_builder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::uint8_t> RandomBytes(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> bytes(n);
    for (auto &b : bytes)
        b = static_cast<std::uint8_t>(rng());
    return bytes;
}

// The inputs of every command, in a private directory.
struct Workspace {
    bench_dir dir{"tessor-cli-bench-"};
    std::FILE *null = std::fopen("/dev/null", "w");
    tessor::cli::Environment env;

    Workspace()
    {
        std::vector<std::uint8_t> xkr = RandomBytes(4098, 1);
        xkr[4096] = 0x0D;
        xkr[4097] = 0x0A;
        write_file(at("font.xkr"), xkr);
        write_file(at("font.gdos"), RandomBytes(4698, 2));
        // No template here: xkr2gdos takes the one built into the program.
        std::vector<std::uint8_t> kbd = RandomBytes(770, 4);
        kbd[768] = 0x0D;
        kbd[769] = 0x0A;
        write_file(at("layout.kbd"), kbd);
        for (auto [name, seed] : {std::pair{"en.tbl", 5}, std::pair{"ru.tbl", 6}}) {
            std::vector<std::uint8_t> table = RandomBytes(393, seed);
            table[0] = 0x27;  // MiNT's magic word 0x2772
            table[1] = 0x72;
            write_file(at(name), table);
        }
        env.out = null;
        env.err = null;
        env.places.startDir = dir.path();
    }
    ~Workspace() { std::fclose(null); }
    std::string at(const char *name) const { return dir.at(name); }
};

Workspace &Files()
{
    static Workspace workspace;
    return workspace;
}

void RunCli(benchmark::State &state, const std::vector<std::string> &args)
{
    Workspace &w = Files();
    for (auto _ : state) {
        if (tessor::cli::Run(args, w.env) != 0)
            state.SkipWithError("the command failed");
    }
}

// The baseline: read a file whole and write it to a new one.
void Copy(benchmark::State &state, const char *from, const char *to)
{
    Workspace &w = Files();
    const std::string src = w.at(from), dst = w.at(to);
    std::vector<char> buffer(1 << 16);
    for (auto _ : state)
        benchmark::DoNotOptimize(plain_copy(src, dst, buffer));
}

void BM_CopyFont(benchmark::State &state) { Copy(state, "font.gdos", "copy.gdos"); }

void BM_Gdos2Xkr(benchmark::State &state)
{
    const Workspace &w = Files();
    RunCli(state, {"tessor-cli", "gdos2xkr", w.at("font.gdos"), w.at("out.xkr")});
}

void BM_Xkr2Gdos(benchmark::State &state)
{
    const Workspace &w = Files();
    RunCli(state, {"tessor-cli", "xkr2gdos", w.at("font.xkr"), w.at("out.gdos"), "--title", "Bench"});
}

void BM_CopyKeyboard(benchmark::State &state) { Copy(state, "layout.kbd", "copy.kbd"); }

void BM_Kbd2Tbl(benchmark::State &state)
{
    const Workspace &w = Files();
    RunCli(state, {"tessor-cli", "kbd2tbl", w.at("layout.kbd"), "--english", w.at("out-en.tbl"), "--russian",
                   w.at("out-ru.tbl")});
}

void BM_Tbl2Kbd(benchmark::State &state)
{
    const Workspace &w = Files();
    RunCli(state, {"tessor-cli", "tbl2kbd", w.at("en.tbl"), w.at("ru.tbl"), w.at("out.kbd")});
}

}  // namespace

BENCHMARK(BM_CopyFont);
BENCHMARK(BM_Gdos2Xkr);
BENCHMARK(BM_Xkr2Gdos);
BENCHMARK(BM_CopyKeyboard);
BENCHMARK(BM_Kbd2Tbl);
BENCHMARK(BM_Tbl2Kbd);

BENCHMARK_MAIN();
