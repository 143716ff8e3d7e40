/*
 * Compares the whole text of metrics_report with a fixed layout, once for a built font that has
 * gone through the loader and once for a default FontInfo without a name.
 */
#include "font_builder.h"
#include "font_report.h"
#include "load_helper.h"

#include <gtest/gtest.h>

using namespace gem;

TEST(FontReport, PrintsTheMetricsInItsFixedLayout)
{
    auto b = font_builder::monospaced(0, 255, 8, 16);
    b.set_name(" Report ");
    // The other numbers follow from height 16: top 14, ascent 13, half 8. The spaces around the
    // name are gone after loading.
    b.h[gem::hf::point] = 767;
    auto r = load_bytes(b.bytes());
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(metrics_report("dir/f.fnt", r.font.info),
              "dir/f.fnt: Report:\n"
              " height      : 14\n"
              " cellheight  : 16\n"
              "\n"
              " top         : 14\n"
              " ascent      : 13\n"
              " half        : 8\n"
              " descent     : 2\n"
              " bottom      : 2\n"
              "\n"
              " width       : 8\n"
              " cellwidth   : 8\n"
              " left_offset : 0\n"
              " right_offset: 0\n"
              " point       : 767\n"
              "\n");
}

TEST(FontReport, EmptyNameLeavesTwoColons)
{
    FontInfo fi;
    EXPECT_EQ(metrics_report("p", fi).substr(0, 5), "p: :\n");
}
