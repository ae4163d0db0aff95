// The label text helpers with the real toolkit under Xvfb: wrapping,
// laid-out heights, the blit's placement and its multiply mode, labels,
// the caret, and the font sizes annotation texts are drawn at. Widths
// come from the installed fonts, so the tests assert the rules that
// combine them.
#include "core/bridge_text_extent.h"
#include "imaging/bridge_text_draw.h"
#include "imaging/rasterizer.h"
#include "measure/engine/wx/rasterize_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct raster {
    int w, h;
    std::vector<unsigned char> rgb;
    raster(int w_, int h_, unsigned char fill = 255) : w(w_), h(h_), rgb((size_t)w_ * h_ * 3, fill) {}
    const unsigned char* at(int x, int y) const { return &rgb[((size_t)y * w + x) * 3]; }
    // The bounding box of pixels that differ from `fill`.
    bool changed_box(unsigned char fill, int* x0, int* y0, int* x1, int* y1) const
    {
        *x0 = w, *y0 = h, *x1 = -1, *y1 = -1;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const unsigned char* p = at(x, y);
                if (p[0] == fill && p[1] == fill && p[2] == fill)
                    continue;
                *x0 = std::min(*x0, x), *y0 = std::min(*y0, y);
                *x1 = std::max(*x1, x), *y1 = std::max(*y1, y);
            }
        return *x1 >= 0;
    }
};

std::string wrapped(const char* text, int box, size_t extra_room = 64)
{
    std::vector<char> buffer(strlen(text) + 1 + extra_room, 0);
    strcpy(buffer.data(), text);
    int height = 0;
    rasterize__draw_text(1, buffer.data(), buffer.size(), 20, geom_point{0, 0}, 0, box, &height,
                         rgb_color{0, 0, 0}, nullptr, 0, 0, false);
    return buffer.data();
}

} // namespace

TEST(TextBox, WrappingTwiceGivesTheSameText)
{
    const char* cases[] = {"alpha beta gamma delta epsilon zeta eta theta",
                           "abcdefghijklmnopqrstuvwxyzabcdefghijklmnop",
                           "short\nline feeds stay the user's own words here"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const std::string once = wrapped(text, 150);
        EXPECT_NE(std::string(text), once); // it did wrap
        EXPECT_EQ(once, wrapped(once.c_str(), 150));
        // Unwrapping gives the user's text back.
        std::string plain;
        for (char c : once)
            if (c != '\v')
                plain += c == '\t' ? ' ' : c;
        EXPECT_EQ(std::string(text), plain);
    }
    // A soft break turns a blank into a tab; a long word gets a vertical tab.
    EXPECT_NE(std::string::npos, wrapped(cases[0], 150).find('\t'));
    EXPECT_NE(std::string::npos, wrapped(cases[1], 150).find('\v'));
}

TEST(TextBox, WrapperNeverWritesPastTheCapacity)
{
    // A long word in a narrow box wants a mark after almost every letter;
    // with room for none it must leave the text as it is.
    char buffer[64];
    memset(buffer, 'Z', sizeof buffer);
    const char* word = "abcdefghijklmnopqrstuvwxyz";
    strcpy(buffer, word);
    rasterize__draw_text(1, buffer, strlen(word) + 1, 20, geom_point{0, 0}, 0, 30, nullptr,
                         rgb_color{0, 0, 0}, nullptr, 0, 0, false);
    EXPECT_STREQ(word, buffer);
    for (size_t i = strlen(word) + 1; i < sizeof buffer; i++)
        ASSERT_EQ('Z', buffer[i]);
    // With room for one mark per character it breaks inside the word.
    strcpy(buffer, word);
    rasterize__draw_text(1, buffer, 2 * strlen(word) + 1, 20, geom_point{0, 0}, 0, 30, nullptr,
                         rgb_color{0, 0, 0}, nullptr, 0, 0, false);
    EXPECT_NE(nullptr, strchr(buffer, '\v'));
    EXPECT_LE(strlen(buffer), 2 * strlen(word));
}

TEST(TextBox, OneLineIsTwoLineHeights)
{
    char text[32] = "abc";
    int height = -1;
    rasterize__draw_text(1.5, text, sizeof text, 20, geom_point{0, 0}, 0, 400, &height,
                         rgb_color{0, 0, 0}, nullptr, 0, 0, false);
    EXPECT_EQ(2 * rasterize__line_height(1.5, 20), height);
    char empty[4] = "";
    rasterize__draw_text(1, empty, sizeof empty, 20, geom_point{0, 0}, 0, 400, &height,
                         rgb_color{0, 0, 0}, nullptr, 0, 0, false);
    EXPECT_EQ(0, height);
}

TEST(TextBlit, RotationOnePlacesTheBlockLeftOfTheCorner)
{
    raster r(200, 200);
    const wxFont font = rasterize__label_font(16);
    // A 100 x 20 block turned a quarter is 20 wide and 100 high, its right
    // edge dy pixels left of the corner.
    rasterize__blit_text("WWWWWWWW", geom_point{120, 30}, 5, 10, 100, 20, 1, font,
                         rgb_color{0, 0, 0}, r.rgb.data(), r.w, r.h, false);
    int x0, y0, x1, y1;
    ASSERT_TRUE(r.changed_box(255, &x0, &y0, &x1, &y1));
    EXPECT_GE(x0, 120 - 10 - 20);
    EXPECT_LT(x1, 120 - 10);
    EXPECT_GE(y0, 30 + 5);
    EXPECT_LT(y1, 30 + 5 + 100);
    EXPECT_GT(y1 - y0, x1 - x0); // reads top to bottom
    // Off the raster: nothing.
    raster clean(50, 50);
    rasterize__blit_text("W", geom_point{500, 500}, 0, 0, 20, 20, 0, font, rgb_color{0, 0, 0},
                         clean.rgb.data(), clean.w, clean.h, false);
    EXPECT_FALSE(clean.changed_box(255, &x0, &y0, &x1, &y1));
}

TEST(TextBlit, MultiplyModeScalesByTheTextsRed)
{
    const wxFont font = rasterize__label_font(30);
    // Pure red text leaves the raster unchanged.
    raster grey(60, 40, 100);
    rasterize__blit_text("MM", geom_point{0, 0}, 0, 0, 60, 40, 0, font, rgb_color{255, 0, 0},
                         grey.rgb.data(), grey.w, grey.h, true);
    int x0, y0, x1, y1;
    EXPECT_FALSE(grey.changed_box(100, &x0, &y0, &x1, &y1));
    // Black text over black pixels turns them white; over grey it darkens.
    raster black(60, 40, 0);
    rasterize__blit_text("MM", geom_point{0, 0}, 0, 0, 60, 40, 0, font, rgb_color{0, 0, 0},
                         black.rgb.data(), black.w, black.h, true);
    ASSERT_TRUE(black.changed_box(0, &x0, &y0, &x1, &y1));
    bool white = false;
    for (int y = 0; y < black.h; y++)
        for (int x = 0; x < black.w; x++)
            white = white || black.at(x, y)[0] == 255;
    EXPECT_TRUE(white);
    raster mid(60, 40, 200);
    rasterize__blit_text("MM", geom_point{0, 0}, 0, 0, 60, 40, 0, font, rgb_color{0, 0, 0},
                         mid.rgb.data(), mid.w, mid.h, true);
    int darkest = 255;
    for (int y = 0; y < mid.h; y++)
        for (int x = 0; x < mid.w; x++)
            darkest = std::min<int>(darkest, mid.at(x, y)[0]);
    EXPECT_LT(darkest, 100);
}

TEST(TextLabel, CentresTheTextOnThePoint)
{
    raster r(300, 100);
    rasterize__label_text(1, "centred", 24, geom_point{150, 50}, 0, rgb_color{0, 0, 0},
                          r.rgb.data(), r.w, r.h, false);
    int x0, y0, x1, y1;
    ASSERT_TRUE(r.changed_box(255, &x0, &y0, &x1, &y1));
    EXPECT_NEAR(150, (x0 + x1) / 2, 6);
    EXPECT_NEAR(50, (y0 + y1) / 2, 8);
}

// A Label Stamp or Dimension resized with the size keys has a font of
// whole points and tenths: its text is drawn from the size as it stands
// (17.6 pt on a 300 dpi sheet is 73 pixels, not the 70 of 17 pt), and so
// are the gate of 4 output pixels and a short Dimension's move below its
// line. Each case must paint exactly what the label helper paints at the
// font and anchor worked by hand.
TEST(AnnotationText, FontPixelsKeepTheTenthsOfTheSize)
{
    static geom_point dimension[3] = {{100, 500}, {300, 500}, {-1, -1}};
    const struct {
        const char* name;
        int type;
        double font;
        double zoom;
        int pixels;        // trunc(300 / 72 x font)
        geom_point anchor; // in output pixels
    } cases[] = {
        {"label stamp", ANNOT_LABEL, 17.6, 1, 73, {200, 150}},
        {"label stamp at a zoom where only the uncut size reaches 4 pixels", ANNOT_LABEL, 17.6,
         0.055, 73, {11, 8}},
        {"dimension moved below its short line", ANNOT_DIM, 17.6, 1, 73, {200, 500 + 109}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        annot a;
        memset(&a, 0, sizeof a);
        a.type = c.type;
        a.font = c.font;
        a.caret = -1;
        a.color = rgb_color{0, 0, 160};
        strcpy(a.title, "12'-6\"");
        a.point = geom_point{200, 150};
        if (c.type == ANNOT_DIM) {
            a.points = dimension;
            a.point_count = 3;
        }
        sheet_xform xform{};
        xform.image_w = 1000;
        xform.image_h = 1000;
        xform.dpi = 300;
        xform.zoom = c.zoom;
        raster drawn(400, 700), expected(400, 700);
        rasterizer__draw_annotation_text(&a, &xform, geom_point{0, 0}, drawn.rgb.data(), drawn.w,
                                         drawn.h, 300, false, false, nullptr);
        rasterize__label_text(c.zoom, a.title, c.pixels, c.anchor, 0, a.color, expected.rgb.data(),
                              expected.w, expected.h, false);
        int x0, y0, x1, y1;
        ASSERT_TRUE(expected.changed_box(255, &x0, &y0, &x1, &y1));
        EXPECT_TRUE(drawn.rgb == expected.rgb) << "not the label of " << c.pixels << " pixels at "
                                               << c.anchor.x << "," << c.anchor.y;
    }
}

TEST(TextBox, CaretFollowsTheUsersCharacters)
{
    geom_point caret{};
    int breaks = -1;
    rasterize__caret_position(false, 1, "ab cd", 20, geom_point{100, 200}, 0, &breaks, &caret);
    EXPECT_EQ(0, breaks);
    EXPECT_EQ(110, caret.x); // the margin, half the font
    EXPECT_EQ(210, caret.y);
    geom_point after_b, after_space;
    rasterize__caret_position(false, 1, "ab cd", 20, geom_point{0, 0}, 2, &breaks, &after_b);
    rasterize__caret_position(false, 1, "ab cd", 20, geom_point{0, 0}, 3, &breaks, &after_space);
    EXPECT_GT(after_b.x, 10);
    EXPECT_GT(after_space.x, after_b.x);
    // After a vertical tab the caret is on the next line and the mark is
    // counted.
    geom_point next;
    rasterize__caret_position(false, 1, "abc\vdef", 20, geom_point{0, 0}, 5, &breaks, &next);
    EXPECT_EQ(1, breaks);
    EXPECT_EQ(10 + rasterize__line_height(1, 20), next.y);
    geom_point half;
    rasterize__caret_position(true, 1, "abc\vdef", 20, geom_point{0, 0}, 5, &breaks, &half);
    EXPECT_EQ(next.y / 2, half.y);
}
