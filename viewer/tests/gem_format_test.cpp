/*
 * Checks the byte-level helpers for numbers and the font header in both byte orders, first against
 * literal bytes and then by writing a header and reading it back.
 */
#include "gem_format.h"

#include <gtest/gtest.h>

#include <vector>

using gem::byte_order;
using gem::hf;

TEST(GemFormat, NumbersAreStoredInTheRequestedByteOrder)
{
    std::vector<std::uint8_t> b(6, 0);
    gem::put_uint(b, 0, 2, 0x1234, byte_order::motorola);
    gem::put_uint(b, 2, 4, 0x0A0B0C0D, byte_order::intel);
    // The first two bytes were stored high byte first and the other four low byte first, so
    // reading either with the opposite order gives swapped digits.
    EXPECT_EQ(b, (std::vector<std::uint8_t>{0x12, 0x34, 0x0D, 0x0C, 0x0B, 0x0A}));
    EXPECT_EQ(gem::get_uint(b, 0, 2, byte_order::motorola), 0x1234u);
    EXPECT_EQ(gem::get_uint(b, 0, 2, byte_order::intel), 0x3412u);
    EXPECT_EQ(gem::get_uint(b, 2, 4, byte_order::intel), 0x0A0B0C0Du);
    EXPECT_EQ(gem::be16(b, 0), 0x1234u);
    EXPECT_EQ(gem::le16(b, 2), 0x0C0Du);
    EXPECT_EQ(gem::le32(b, 2), 0x0A0B0C0Du);
    EXPECT_EQ(gem::be32(b, 2), 0x0D0C0B0Au);

    std::vector<std::uint8_t> appended{0xEE};
    gem::append_uint(appended, 2, 0x1234, byte_order::intel);
    gem::append_uint(appended, 4, 0x0A0B0C0D, byte_order::motorola);
    // One byte is asked for, so 0x1FF keeps just its low eight bits, 0xFF.
    gem::append_uint(appended, 1, 0x1FF, byte_order::intel);
    EXPECT_EQ(appended, (std::vector<std::uint8_t>{0xEE, 0x34, 0x12, 0x0A, 0x0B, 0x0C, 0x0D, 0xFF}));
}

TEST(GemFormat, HeaderFieldsLandAtTheirOffsetsAndReadBack)
{
    gem::header h;
    h[hf::first_ade] = 32;
    h[hf::point] = 0xFFF6;  // -10
    h[hf::dat_table] = 0x01020304;
    h[hf::next_font] = 0xCAFEBABE;
    h.name = {'A', 'B'};
    std::vector<std::uint8_t> out(gem::HEADER_SIZE);
    gem::write_header(h, byte_order::motorola, out);
    // first_ade fills bytes 36 and 37 and dat_table bytes 76 to 79, high byte first.
    EXPECT_EQ(out[36], 0);
    EXPECT_EQ(out[37], 32);
    EXPECT_EQ(out[4], 'A');
    EXPECT_EQ(out[76], 1);
    EXPECT_EQ(out[79], 4);
    // The same buffer is used for both orders, so the second write must replace what the first one
    // left. value() extends the sign of point, while first_ade stays 32.
    for (auto order : {byte_order::motorola, byte_order::intel}) {
        gem::write_header(h, order, out);
        const gem::header back = gem::read_header(out, order);
        EXPECT_EQ(back.raw, h.raw);
        EXPECT_EQ(back.name, h.name);
        EXPECT_EQ(back.value(hf::point), -10);
        EXPECT_EQ(back.value(hf::first_ade), 32);
    }
}
