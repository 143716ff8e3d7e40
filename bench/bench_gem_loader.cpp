// Loading GEM fonts from memory, each beside a memcpy of the same number of
// bytes, and decompression throughput in bytes of expanded form.
#include "font_builder.h"
#include "gem_loader.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace {

std::vector<std::uint8_t> monospaced_8x16()
{
    auto b = font_builder::monospaced(0, 255, 8, 16);
    std::mt19937 rng(1);
    for (auto &byte : b.form)
        byte = static_cast<std::uint8_t>(rng());
    return b.bytes();
}

// About 250 characters of widths 3 to 12 with a horizontal table.
std::vector<std::uint8_t> proportional()
{
    auto b = font_builder::monospaced(32, 281, 8, 16);
    std::uint32_t x = 0;
    for (std::size_t i = 0; i < b.offsets.size(); ++i) {
        b.offsets[i] = static_cast<std::uint16_t>(x);
        x += 3 + i % 10;
    }
    b.h[gem::hf::flags] = (b.h[gem::hf::flags] & ~gem::FLAG_MONOSPACED) | gem::FLAG_HOR_TABLE;
    b.h[gem::hf::max_cell_width] = 12;
    b.hor.assign(250, {0, 1});
    const std::uint32_t final = b.offsets.back();
    b.h[gem::hf::form_width] = (final + 15) / 16 * 2;
    b.form.assign(std::size_t{b.h[gem::hf::form_width]} * 16, 0);
    std::mt19937 rng(2);
    for (auto &byte : b.form)
        byte = static_cast<std::uint8_t>(rng());
    return b.bytes();
}

// 256 characters of 64 x 128: a 256 KiB form, compressed.
std::vector<std::uint8_t> compressed_big(std::size_t &expanded)
{
    auto b = font_builder::monospaced(0, 255, 64, 128);
    // Glyph-like content: every character is a ring with a stroke 10 pixels
    // thick crossed by a diagonal, so each row holds a few runs of ink and
    // differs from the row above (long identical stretches cannot be coded).
    for (std::uint16_t c = 0; c < 256; ++c) {
        const int radius = 20 + c % 10;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 64; ++x) {
                const int dx = x - 32, dy = (y - 64) / 2;
                const int d2 = dx * dx + dy * dy;
                const bool ring = d2 <= radius * radius && d2 >= (radius - 10) * (radius - 10);
                if (ring || x == (y + c) % 64)
                    b.set_pixel(c, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            }
    }
    expanded = b.form.size();
    b.form = compress_form(b.form, b.h[gem::hf::form_width], b.h[gem::hf::form_height]);
    b.h[gem::hf::flags] |= gem::FLAG_COMPRESSED;
    return b.bytes();
}

void load(benchmark::State &state, const std::vector<std::uint8_t> &bytes)
{
    gem::warning_sink quiet{"bench", {}};
    for (auto _ : state) {
        gem::loaded_font font;
        if (gem::load_font(bytes, "bench.fnt", quiet, font) != 0)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(font.glyph_bitmap.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void copy(benchmark::State &state, const std::vector<std::uint8_t> &bytes)
{
    std::vector<std::uint8_t> out(bytes.size());
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_Load_8x16(benchmark::State &s) { static const auto f = monospaced_8x16(); load(s, f); }
void BM_Memcpy_8x16(benchmark::State &s) { static const auto f = monospaced_8x16(); copy(s, f); }
void BM_Load_Proportional(benchmark::State &s) { static const auto f = proportional(); load(s, f); }
void BM_Memcpy_Proportional(benchmark::State &s) { static const auto f = proportional(); copy(s, f); }

void BM_Load_Compressed256K(benchmark::State &state)
{
    static std::size_t expanded = 0;
    static const auto f = compressed_big(expanded);
    load(state, f);
    // Throughput in bytes of expanded form.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * expanded));
    state.counters["compressed_bytes"] = static_cast<double>(f.size());
}
void BM_Memcpy_Compressed256K(benchmark::State &state)
{
    static std::size_t expanded = 0;
    static const auto f = compressed_big(expanded);
    std::vector<std::uint8_t> same(expanded + 602);
    copy(state, same);
}

}  // namespace

BENCHMARK(BM_Load_8x16);
BENCHMARK(BM_Memcpy_8x16);
BENCHMARK(BM_Load_Proportional);
BENCHMARK(BM_Memcpy_Proportional);
BENCHMARK(BM_Load_Compressed256K);
BENCHMARK(BM_Memcpy_Compressed256K);
BENCHMARK_MAIN();
