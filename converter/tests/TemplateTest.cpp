// The template file we ship: the generator's output, committed, and a valid
// font header for each of the three XKR kinds.
#include "Layouts.h"
#include "TemplateMaker.h"
#include "TestFiles.h"
#include "gem_loader.h"

#include <gtest/gtest.h>

namespace {

using gem::hf;

// MakeTemplate is the source of the shipped file, so a change to the generator fails here until
// the file is regenerated with the target named in the message.
TEST(Template, CommittedFileIsTheGeneratorsOutput)
{
    EXPECT_EQ(ReadFile(TESSOR_TEMPLATE_FILE), tessor::MakeTemplate())
        << "run: cmake --build BUILD --target update_template";
}

TEST(Template, EveryBlockIsA256CharacterFontHeader)
{
    const Bytes templ = tessor::MakeTemplate();
    // Three blocks of 602 bytes. The check is fatal because Slice would read out of range in a
    // shorter template.
    ASSERT_EQ(templ.size(), 1806u);
    for (const auto &kind : tessor::xkrKinds) {
        SCOPED_TRACE(kind.viewLabel);
        const Bytes block = Slice(templ, kind.templateBlock, 602);
        const auto order = gem::byte_order::motorola;
        const gem::header h = gem::read_header(block, order);
        EXPECT_EQ(h[hf::first_ade], 0u);
        EXPECT_EQ(h[hf::last_ade], 255u);
        EXPECT_EQ(h[hf::max_cell_width], static_cast<unsigned>(kind.cellWidth));
        // Masking three flags in one comparison requires the Motorola bit to be set and the other
        // two to be clear.
        EXPECT_EQ(h[hf::flags] & (gem::FLAG_MOTOROLA | gem::FLAG_HOR_TABLE | gem::FLAG_COMPRESSED),
                  gem::FLAG_MOTOROLA);
        EXPECT_EQ(h[hf::hor_table], 0u);
        EXPECT_EQ(h[hf::off_table], 88u);
        // 88 header bytes and 257 offsets of 2 bytes end at 602, where the bitmap begins.
        EXPECT_EQ(h[hf::dat_table], 602u);
        // A row holds 256 characters side by side, so its length in bytes is 256 / 8 = 32 times
        // the cell width: 192 for 6 pixels.
        EXPECT_EQ(h[hf::form_width], 32u * kind.cellWidth);
        EXPECT_EQ(h[hf::form_height], static_cast<unsigned>(kind.cellHeight));
        // The entry after the last character marks its right edge, hence 257 entries; for 6-pixel
        // cells the last is 1536.
        for (std::uint32_t i = 0; i <= 256; ++i)
            ASSERT_EQ(gem::get_uint(block, 88 + 2 * i, 2, order), i * kind.cellWidth) << "entry " << i;

        // With a blank form behind it, the block is a font the viewer loads
        // without a warning.
        const Bytes font = Concat({block, Bytes(kind.bitmapLength, 0)});
        std::vector<std::string> warnings;
        gem::warning_sink sink;
        sink.emit = [&](const std::string &line) { warnings.push_back(line); };
        gem::loaded_font loaded;
        ASSERT_EQ(gem::load_font(font, "template", sink, loaded), 0);
        // The streamed text is evaluated only on failure, so front() is not called on an empty
        // list.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        EXPECT_EQ(loaded.info.cellwidth, kind.cellWidth);
        EXPECT_EQ(loaded.info.cellheight, kind.cellHeight);
        EXPECT_EQ(loaded.info.chars.size(), 256u);
        EXPECT_STRNE(loaded.info.name, "");
        EXPECT_GT(loaded.info.top, 0);
        EXPECT_LT(loaded.info.top, kind.cellHeight);
    }
}

}  // namespace
