#include "font_builder.h"
#include "gem_decode.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::vector<std::uint8_t> decode(const std::vector<std::uint8_t> &stream, std::uint32_t w, std::uint32_t h)
{
    std::vector<std::uint8_t> form(std::size_t{w} * h, 0);
    gem::decode_form(stream, form, w, h);
    return form;
}

}  // namespace

TEST(GemDecode, KnownVectors)
{
    struct Case {
        const char *what;
        std::vector<std::uint8_t> stream;
        std::uint32_t w, h;
        std::vector<std::uint8_t> form;
    } cases[] = {
        // 1010 (v=2), 1110 (4 ones), 1001 (v=1 passes pixel 7: stop)
        {"one row of one byte", {0x90, 0xAE}, 1, 1, {0x3C}},
        // second row decodes to 0 and the row restore copies the first
        {"two rows restored", {0x48, 0xAE}, 1, 2, {0x3C, 0x3C}},
        {"empty stream leaves zeros", {}, 2, 2, {0, 0, 0, 0}},
        // only whole 16-bit words belong to the stream
        {"odd trailing byte is ignored", {0x90}, 1, 1, {0x00}},
        // 1000 (v=0) then eight 1 bits: run stops at the last pixel
        {"run to the last pixel", {0xFF, 0x8F}, 1, 1, {0xFF}},
        // a form of height 1 gets no row restore
        {"height 1 no restore", {0x48, 0xAE}, 2, 1, {0x3C, 0x00}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decode(c.stream, c.w, c.h), c.form) << c.what;
}

TEST(GemDecode, LongZeroRunCodeWrapsToItsLow16Bits)
{
    // Zero-run code with 17 significant bits: 14 zeros, then 1 followed by
    // 16 bits. The value 0x10003 wraps to 3, so pixels 0..2 stay 0 and the
    // one run (a single 0 bit: one pixel) sets pixel 3.
    //   bits: 00000000000000 1 0000000000000011 0, then a stopping code 1111
    std::vector<int> bits(14, 0);
    bits.push_back(1);
    for (int i = 15; i >= 0; --i)
        bits.push_back((3 >> i) & 1);
    bits.push_back(0);
    for (int i = 0; i < 4; ++i)
        bits.push_back(1);  // 1 111: v = 7, passes the end
    while (bits.size() % 16)
        bits.push_back(0);
    std::vector<std::uint8_t> stream;
    for (std::size_t i = 0; i < bits.size(); i += 16) {
        unsigned w = 0;
        for (int j = 0; j < 16; ++j)
            w = w << 1 | static_cast<unsigned>(bits[i + j]);
        stream.push_back(static_cast<std::uint8_t>(w & 0xFF));
        stream.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    EXPECT_EQ(decode(stream, 1, 1), (std::vector<std::uint8_t>{0x10}));
}

TEST(GemDecode, RoundTripsThroughTheTestCompressor)
{
    std::mt19937 rng(7);
    for (auto [w, h] : {std::pair{1u, 1u}, {3u, 5u}, {16u, 8u}, {64u, 17u}}) {
        for (int density : {0, 1, 4, 8}) {
            std::vector<std::uint8_t> form(std::size_t{w} * h);
            for (auto &b : form)
                b = density == 8 ? 0xFF : static_cast<std::uint8_t>(rng() & rng() & (density ? rng() : 0));
            if (density == 0 && !form.empty())
                form.back() = 1;  // ink in the very last pixel
            const auto stream = compress_form(form, w, h);
            EXPECT_EQ(decode(stream, w, h), form) << w << "x" << h << " density " << density;
        }
    }
}

TEST(GemDecode, TruncatedStreamLeavesTheRestZero)
{
    std::vector<std::uint8_t> form(32, 0xA5);
    auto stream = compress_form(form, 32, 1);
    stream.resize(stream.size() / 2);
    const auto out = decode(stream, 32, 1);
    EXPECT_EQ(out.front(), 0xA5);
    EXPECT_EQ(out.back(), 0x00);
}
