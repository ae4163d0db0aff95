/*
 * Checks that label line heights grow with the zoom and that a text's width follows its widest
 * line, with rules that hold for whatever fonts are installed.
 */
#include "core/bridge_text_extent.h"

#include <gtest/gtest.h>

TEST(LabelFontExtent, LineHeightFollowsTheScaledSize)
{
    const int small = rasterize__line_height(1, 12);
    const int large = rasterize__line_height(2, 12);
    EXPECT_GT(small, 0);
    EXPECT_GT(large, small);
    EXPECT_EQ(0, rasterize__line_height(0.5, 1)); // trunc(0.5) pixels: no font
}

TEST(LabelFontExtent, TextWidthIsTheWidestLinePlusTheSize)
{
    EXPECT_EQ(0, rasterize__text_width(20, ""));
    EXPECT_EQ(0, rasterize__text_width(20, nullptr));
    const int three = rasterize__text_width(20, "abc");
    const int six = rasterize__text_width(20, "abcdef");
    EXPECT_GT(three, 20);
    EXPECT_GT(six, three);
    // The widest line sits between two shorter ones, so neither the first nor the last line
    // decides the result.
    EXPECT_EQ(six, rasterize__text_width(20, "abc\nabcdef\nab"));
    EXPECT_GT(rasterize__text_width(20, "Größe"), 20); // UTF-8 text
}
