// The PNG writer and the grid picture, read back by the tests' PNG reader:
// every bit depth with row widths that end inside a byte, pixels handed over
// in pieces that cross rows, pictures spread over several IDAT chunks, the
// writer's refusals, and the grid rendered in bands and pieces of any size.
#include "GridPng.h"
#include "Png.h"

#include "PngReader.h"
#include "byte_io.h"
#include "font_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

using tessor::cli::IndexedPngWriter;
using tessor::cli::Rgb;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Holds a reference, so `file` must outlive the writer. Bytes are appended to what is already
// there.
IndexedPngWriter::Sink Into(Bytes &file)
{
    return [&file](std::span<const std::uint8_t> bytes) { file.insert(file.end(), bytes.begin(), bytes.end()); };
}

// The green value 255 - i keeps up to 256 colours distinct, so a wrong index shows up as a wrong
// colour. Entry 256 would repeat green 255; that size is used just to be refused.
std::vector<Rgb> Palette(std::size_t n)
{
    std::vector<Rgb> colours;
    for (std::size_t i = 0; i < n; ++i)
        colours.push_back({static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 13)});
    return colours;
}

// The fixed seed gives the same picture on each run. `colours` must be 1 to 256 for an index to
// fit its byte.
Bytes RandomIndices(std::size_t n, std::size_t colours, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes indices(n);
    for (auto &i : indices)
        i = static_cast<std::uint8_t>(rng() % colours);
    return indices;
}

// Steps from chunk to chunk after the 8-byte signature, each taking 12 bytes besides its data. It
// checks no framing itself, so it is called on files DecodePng has accepted.
int CountIdat(const Bytes &file)
{
    int n = 0;
    for (std::size_t at = 8; at + 8 <= file.size();) {
        const std::uint32_t length = gem::be32(file, at);
        n += std::memcmp(&file[at + 4], "IDAT", 4) == 0;
        at += 12 + length;
    }
    return n;
}

}  // namespace

TEST(PngWriter, PicturesReadBackPixelForPixel)
{
    struct Case {
        std::size_t colours;
        int bitDepth;
        std::uint32_t width, height;
        std::size_t piece;  // pixels per addPixels call
    };
    // The colour counts sit on both sides of the depth limits: 4 colours fit 2 bits, 5 go up to 4
    // bits, 16 still fit and 17 need 8.
    const Case cases[] = {
        {2, 1, 9, 3, 4},        // rows end inside a byte
        {3, 2, 5, 4, 7},        // the grid's palette size; pieces cross rows
        {4, 2, 1, 6, 1},
        {5, 4, 3, 2, 100},      // all at once
        {16, 4, 17, 1, 3},
        {17, 8, 4, 4, 5},
        {256, 8, 700, 700, 4096},  // noise: several IDAT chunks
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.colours) + " colours, " + std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::vector<Rgb> palette = Palette(c.colours);
        const Bytes indices = RandomIndices(std::size_t{c.width} * c.height, c.colours, c.width);
        Bytes file;
        IndexedPngWriter writer(Into(file), c.width, c.height, palette);
        EXPECT_EQ(writer.bitDepth(), c.bitDepth);
        // The last piece is cut to what remains: 20 pixels in pieces of 7 go in as 7, 7 and 6.
        for (std::size_t at = 0; at < indices.size(); at += c.piece)
            writer.addPixels(std::span(indices).subspan(at, std::min(c.piece, indices.size() - at)));
        writer.finish();

        // The signature (8) and the IHDR chunk (25) make 33 bytes, so the fixed offsets below are
        // inside the file. IHDR's data starts at 16, after the signature, length and type.
        ASSERT_GT(file.size(), 33u);
        EXPECT_EQ(file[24], c.bitDepth);  // IHDR's bit depth
        EXPECT_EQ(file[25], 3);           // palette colour type
        const RgbImage image = DecodePng(file);
        ASSERT_FALSE(image.isNull()) << image.error;
        ASSERT_EQ(image.width, static_cast<int>(c.width));
        ASSERT_EQ(image.height, static_cast<int>(c.height));
        // Counting gives one failure for a bad picture instead of up to 490000 messages.
        int wrong = 0;
        for (std::uint32_t y = 0; y < c.height; ++y)
            for (std::uint32_t x = 0; x < c.width; ++x) {
                const Rgb &want = palette[indices[y * c.width + x]];
                wrong += image.rgb(static_cast<int>(x), static_cast<int>(y)) !=
                         (std::uint32_t{want.r} << 16 | std::uint32_t{want.g} << 8 | want.b);
            }
        EXPECT_EQ(wrong, 0);
        // Random bytes hardly compress, so about 490000 bytes of image data have to be spread over
        // chunks.
        if (c.colours == 256) {
            EXPECT_GT(CountIdat(file), 1);
        }
    }
}

TEST(PngWriter, RefusesWhatAPngCannotHoldAndIncompletePictures)
{
    const std::vector<Rgb> three = Palette(3);
    Bytes file;
    EXPECT_THROW(IndexedPngWriter(Into(file), 0, 1, three), std::invalid_argument);
    // PNG limits each side to 2^31 - 1; this height is one more.
    EXPECT_THROW(IndexedPngWriter(Into(file), 1, 0x80000000u, three), std::invalid_argument);
    EXPECT_THROW(IndexedPngWriter(Into(file), 1, 1, {}), std::invalid_argument);
    EXPECT_THROW(IndexedPngWriter(Into(file), 1, 1, Palette(257)), std::invalid_argument);

    // The picture needs four pixels and gets three, so it cannot be finished. Three more would
    // make six, which is too many.
    IndexedPngWriter writer(Into(file), 2, 2, three);
    const Bytes three_pixels{0, 1, 2};
    writer.addPixels(three_pixels);
    EXPECT_THROW(writer.finish(), std::logic_error);
    EXPECT_THROW(writer.addPixels(three_pixels), std::logic_error);
}

TEST(PngWriter, ASinkThatFailsStopsThePicture)
{
    // A type of its own shows that the sink's exception reaches the caller as it was thrown, not
    // replaced by another error.
    struct Full : std::runtime_error {
        Full() : std::runtime_error("full") {}
    };
    // The palette alone is 768 bytes, so the limit of 100 is passed whichever call writes it. That
    // is why the constructor stands inside the checked block too.
    std::size_t written = 0;
    const auto sink = [&written](std::span<const std::uint8_t> bytes) {
        if (written + bytes.size() > 100)
            throw Full();
        written += bytes.size();
    };
    const std::vector<Rgb> palette = Palette(256);
    EXPECT_THROW(
        {
            IndexedPngWriter writer(sink, 300, 300, palette);
            const Bytes noise = RandomIndices(300 * 300, 256, 1);
            writer.addPixels(noise);
            writer.finish();
        },
        Full);
}

TEST(GridPng, BandsAndPiecesOfAnySizeGiveTheRenderersPixels)
{
    auto b = font_builder::monospaced(32, 127, 5, 7);
    // Two opposite corners of the 5 x 7 cell and one pixel inside another, so that shifted or
    // cropped cells would show.
    b.set_pixel('A', 0, 0);
    b.set_pixel('A', 4, 6);
    b.set_pixel('~', 2, 3);
    const std::vector<std::uint8_t> bytes = b.bytes();
    gem::loaded_font font;
    ASSERT_EQ(gem::load_font(bytes, "f", gem::warning_sink{"x", [](const std::string &) {}}, font), 0);
    const gem::grid_view view{2, false};
    // Sixteen cells of 5 + 1 columns and a closing bar are 97, doubled 194; sixteen of 7 + 1 rows
    // and a bar are 129, doubled 258.
    const gem::grid_size size = gem::layout_size(font.info, view);  // 194 x 258

    // The reference is drawn in a single call, so the comparison below shows up seams between
    // bands or pieces.
    std::vector<std::uint8_t> expected(static_cast<std::size_t>(size.width * size.height * 3));
    gem::render_grid(font, view, {0, 0, static_cast<std::int32_t>(size.width), static_cast<std::int32_t>(size.height)},
                expected.data(), static_cast<std::size_t>(size.width) * 3);

    // Pieces of a row (1, 7, 193 pixels), bands of one row and of several,
    // one band that ends early, the whole picture at once.
    for (std::int64_t buffer : {std::int64_t{1}, std::int64_t{7}, size.width - 1, size.width, 5 * size.width + 3,
                                size.width * size.height, std::int64_t{1} << 20}) {
        SCOPED_TRACE(buffer);
        Bytes file;
        // `buffer` counts pixels. 5 * 194 + 3 has room for five whole rows, and 258 rows are 51
        // fives and a remainder of three.
        tessor::cli::WriteGridPng(font, view, Into(file), buffer);
        EXPECT_EQ(file[24], 2);  // three colours at 2 bits per pixel
        const RgbImage image = DecodePng(file);
        ASSERT_FALSE(image.isNull()) << image.error;
        ASSERT_EQ(image.width, size.width);
        ASSERT_EQ(image.height, size.height);
        int wrongRows = 0;
        for (int y = 0; y < image.height; ++y)
            wrongRows += std::memcmp(image.row(y), expected.data() + static_cast<std::size_t>(y) * size.width * 3,
                                     static_cast<std::size_t>(size.width) * 3) != 0;
        EXPECT_EQ(wrongRows, 0);
    }
}

// The reader the tests read pictures back with finds damage in the framing,
// so a writer that got a chunk wrong cannot pass.
TEST(PngReader, RefusesDamagedFiles)
{
    Bytes good;
    IndexedPngWriter writer(Into(good), 9, 3, Palette(2));
    writer.addPixels(RandomIndices(27, 2, 1));
    writer.finish();
    // The undamaged file must be accepted first, or the refusals below would prove nothing.
    ASSERT_FALSE(DecodePng(good).isNull()) << DecodePng(good).error;

    struct Case {
        const char *name;
        std::function<void(Bytes &)> damage;
    };
    // The offsets count from both ends. IHDR's height is at 20 to 23, and IEND takes the last 12
    // bytes, so size - 13 is the final byte of the CRC before it.
    const Case cases[] = {
        {"a byte of the header changed", [](Bytes &f) { f[20] ^= 1; }},      // IHDR's height
        {"a byte of the last chunk changed", [](Bytes &f) { f[f.size() - 13] ^= 1; }},  // IDAT's CRC
        {"cut short", [](Bytes &f) { f.pop_back(); }},
        {"bytes after the end", [](Bytes &f) { f.push_back(0); }},
        {"no signature", [](Bytes &f) { f[1] = 'p'; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh copy, so faults do not add up.
        Bytes file = good;
        c.damage(file);
        EXPECT_TRUE(DecodePng(file).isNull());
    }
}
