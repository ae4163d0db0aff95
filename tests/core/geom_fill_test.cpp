#include "core/geom_fill.h"
#include "tests/core/geom_fill_reference.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

const rgb_color RED{255, 0, 0};
const rgb_color BLUE{0, 0, 255};
const rgb_color YELLOW{255, 255, 0};

// Paints a whole raster of 3- or 4-byte pixels from the set, starting from
// a background of one grey level.
std::vector<unsigned char> paint_raster(const fill_set* set, int width, int height, bool has_alpha,
                                        unsigned char background)
{
    const int step = has_alpha ? 4 : 3;
    std::vector<unsigned char> pixels((size_t)width * height * step, background);
    fill_row* row = geom_fill_row_create(width);
    EXPECT_NE(nullptr, row);
    for (int y = 0; y < height; y++) {
        EXPECT_TRUE(geom_fill_row_crossings(set, y, row));
        geom_fill_row_paint(row, pixels.data() + (size_t)y * width * step, has_alpha);
    }
    geom_fill_row_destroy(row);
    return pixels;
}

// "." for an untouched pixel of a white raster, "#" for a painted one.
std::vector<std::string> coverage(const fill_set* set, int width, int height)
{
    std::vector<unsigned char> pixels = paint_raster(set, width, height, false, 255);
    std::vector<std::string> rows;
    for (int y = 0; y < height; y++) {
        std::string line;
        for (int x = 0; x < width; x++) {
            const unsigned char* p = &pixels[((size_t)y * width + x) * 3];
            line += (p[0] == 255 && p[1] == 255 && p[2] == 255) ? '.' : '#';
        }
        rows.push_back(line);
    }
    return rows;
}

std::string run(int from, int to, int width)
{
    std::string line(width, '.');
    for (int x = from; x <= to; x++)
        line[x] = '#';
    return line;
}

fill_set* new_set(int width)
{
    fill_set* set = geom_fill_create(nullptr, width, geom_point{0, 0});
    EXPECT_NE(nullptr, set);
    return set;
}

} // namespace

TEST(PolygonFill, SquareFillsRowsBelowItsTopEdgeInEveryWinding)
{
    const geom_point clockwise[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const geom_point counter[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    for (int variant = 0; variant < 3; variant++) {
        SCOPED_TRACE(variant);
        fill_set* set = new_set(14);
        if (variant == 0)
            geom_fill_add_rect(geom_point{0, 0}, geom_point{10, 10}, BLUE, 255, 1, false, set);
        else
            geom_fill_add_polygon(variant == 1 ? clockwise : counter, 4, BLUE, 255, 1, false, false, set);
        std::vector<std::string> rows = coverage(set, 14, 13);
        for (int y = 0; y < 13; y++)
            EXPECT_EQ(y >= 1 && y <= 10 ? run(0, 9, 14) : std::string(14, '.'), rows[y]) << "row " << y;
        geom_fill_destroy(set);
    }
}

TEST(PolygonFill, TriangleRowsFollowTheRoundedCrossings)
{
    const geom_point triangle[] = {{5, 0}, {15, 10}, {0, 10}};
    fill_set* set = new_set(20);
    geom_fill_add_polygon(triangle, 3, RED, 255, 1, false, false, set);
    std::vector<std::string> rows = coverage(set, 20, 12);
    EXPECT_EQ(std::string(20, '.'), rows[0]);
    EXPECT_EQ(run(5, 5, 20), rows[1]);
    EXPECT_EQ(run(3, 9, 20), rows[5]);
    EXPECT_EQ(run(0, 14, 20), rows[10]);
    EXPECT_EQ(std::string(20, '.'), rows[11]);
    geom_fill_destroy(set);
}

TEST(PolygonFill, JoinedPolygonCutsAHole)
{
    fill_set* set = new_set(12);
    geom_fill_add_rect(geom_point{0, 0}, geom_point{10, 10}, YELLOW, 64, 2, false, set);
    geom_fill_add_rect(geom_point{3, 3}, geom_point{6, 6}, YELLOW, 64, 2, true, set);
    std::vector<std::string> rows = coverage(set, 12, 12);
    EXPECT_EQ("###...####..", rows[5]);
    EXPECT_EQ(run(0, 9, 12), rows[2]);
    geom_fill_destroy(set);
}

TEST(PolygonFill, RasterEdgesClipAndOddCrossingsRunToTheEnd)
{
    // Cut by the left border (crossings below 0 count at 0) and by the right
    // border (crossings at or beyond the width are dropped).
    fill_set* set = new_set(10);
    geom_fill_add_rect(geom_point{-5, 0}, geom_point{3, 4}, RED, 255, 1, false, set);
    geom_fill_add_rect(geom_point{6, 5}, geom_point{30, 8}, RED, 255, 1, false, set);
    std::vector<std::string> rows = coverage(set, 10, 9);
    EXPECT_EQ("###.......", rows[2]);
    EXPECT_EQ("......####", rows[7]);
    geom_fill_destroy(set);

    // A lone crossing (a sliver whose other side lies beyond the border)
    // fills from it to the end of the row.
    set = new_set(10);
    const geom_point sliver[] = {{4, 0}, {40, 0}, {40, 10}, {4, 10}};
    geom_fill_add_polygon(sliver, 4, RED, 255, 1, false, false, set);
    EXPECT_EQ("....######", coverage(set, 10, 3)[1]);
    geom_fill_destroy(set);
}

TEST(PolygonFill, EmptySetPaintsNothing)
{
    fill_set* set = new_set(8);
    fill_row* row = geom_fill_row_create(8);
    ASSERT_TRUE(geom_fill_row_crossings(set, 3, row));
    ASSERT_EQ(1, row->span_count);
    EXPECT_EQ(0, row->spans[0].start);
    EXPECT_EQ(0, row->spans[0].mode);
    std::vector<unsigned char> pixels(8 * 3, 77);
    geom_fill_row_paint(row, pixels.data(), false);
    EXPECT_EQ(std::vector<unsigned char>(8 * 3, 77), pixels);
    geom_fill_row_destroy(row);
    geom_fill_destroy(set);
    EXPECT_EQ(nullptr, geom_fill_row_create(0));
    geom_fill_destroy(nullptr);
    geom_fill_row_destroy(nullptr);
}

TEST(PolygonFill, TranslucentPaintsBlendWithWhatIsBelow)
{
    struct {
        const char* name;
        rgb_color first;
        int first_mode;
        rgb_color second;
        int second_mode;
        rgb_color expected;
        int expected_mode;
    } cases[] = {
        {"translucent red over opaque blue", BLUE, 1, RED, 2, {127, 0, 127}, 1},
        {"two translucent paints average", BLUE, 2, RED, 2, {127, 0, 127}, 2},
        {"opaque over translucent replaces", BLUE, 2, RED, 1, {255, 0, 0}, 1},
        {"translucent over nothing", {0, 0, 0}, 0, YELLOW, 2, {255, 255, 0}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fill_set* set = new_set(20);
        if (c.first_mode)
            geom_fill_add_rect(geom_point{0, 0}, geom_point{12, 10}, c.first, 200, c.first_mode, false, set);
        geom_fill_add_rect(geom_point{5, 0}, geom_point{20, 10}, c.second, 64, c.second_mode, false, set);
        fill_row* row = geom_fill_row_create(20);
        geom_fill_row_crossings(set, 5, row);
        int found = -1;
        for (int k = 0; k < row->span_count; k++)
            if (row->spans[k].start == 5)
                found = k;
        ASSERT_GE(found, 0);
        const fill_span& span = row->spans[found];
        EXPECT_EQ(c.expected.r, span.color.r);
        EXPECT_EQ(c.expected.g, span.color.g);
        EXPECT_EQ(c.expected.b, span.color.b);
        EXPECT_EQ(c.expected_mode, span.mode);
        EXPECT_EQ(64, span.alpha);
        // The second paint ends where its rectangle ends (the row's width
        // here) and the first one shows unchanged before it.
        EXPECT_EQ(0, row->spans[0].start);
        EXPECT_EQ(c.first_mode, row->spans[0].mode);
        geom_fill_row_destroy(row);
        geom_fill_destroy(set);
    }
}

TEST(PolygonFill, PaintModesOnThreeAndFourBytePixels)
{
    fill_set* set = new_set(4);
    geom_fill_add_rect(geom_point{0, 0}, geom_point{2, 2}, YELLOW, 64, 2, false, set);
    geom_fill_add_rect(geom_point{2, 0}, geom_point{4, 2}, BLUE, 99, 1, false, set);
    fill_row* row = geom_fill_row_create(4);
    geom_fill_row_crossings(set, 1, row);

    // RGB: the highlighter multiplies, white shows the colour, grey stays grey.
    unsigned char rgb[12] = {255, 255, 255, 100, 100, 100, 1, 2, 3, 4, 5, 6};
    geom_fill_row_paint(row, rgb, false);
    const unsigned char rgb_expected[12] = {255, 255, 0, 100, 100, 0, 0, 0, 255, 0, 0, 255};
    EXPECT_EQ(0, memcmp(rgb_expected, rgb, 12));

    // RGBA: the colour is set with the span's alpha; opaque spans get 255.
    unsigned char rgba[16] = {0};
    geom_fill_row_paint(row, rgba, true);
    const unsigned char rgba_expected[16] = {255, 255, 0, 64, 255, 255, 0, 64, 0, 0, 255, 255, 0, 0, 255, 255};
    EXPECT_EQ(0, memcmp(rgba_expected, rgba, 16));
    geom_fill_row_destroy(row);
    geom_fill_destroy(set);
}

TEST(PolygonFill, TransformTurnsOffsetsAndScales)
{
    // A sheet 100 wide and 50 high turned once: the sheet rectangle
    // (10, 5)-(20, 10) lands on view x 40..45, y 10..20; the offset moves it
    // by (-40, -10) and zoom 0.5 halves it: output (0, 0)-(2, 5).
    sheet_xform xform{};
    xform.image_w = 100;
    xform.image_h = 50;
    xform.rotation = 1;
    xform.zoom = 0.5;
    fill_set* set = geom_fill_create(&xform, 6, geom_point{-40, -10});
    geom_fill_add_rect(geom_point{10, 5}, geom_point{20, 10}, RED, 255, 1, false, set);
    std::vector<std::string> rows = coverage(set, 6, 7);
    std::vector<std::string> expected = {"......", "##....", "##....", "##....", "##....", "##....", "......"};
    EXPECT_EQ(expected, rows);
    geom_fill_destroy(set);
}

namespace {

std::string describe(const std::vector<ref_polygon>& polygons)
{
    std::string text;
    for (const ref_polygon& polygon : polygons) {
        text += polygon.join ? "  joined" : "polygon";
        text += " mode " + std::to_string(polygon.mode) + ":";
        for (geom_point p : polygon.points)
            text += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
        text += "\n";
    }
    return text;
}

} // namespace

TEST(PolygonFill, MatchesThePerPixelReferenceOnRandomPolygons)
{
    // Small coordinates make horizontal edges, shared vertices, repeated
    // points, self-crossings and shapes over the raster edges common. One
    // alpha for all paints, since a paint that leaves a span's colour and
    // mode unchanged does not split it to change its alpha.
    const int width = 24, height = 40;
    const rgb_color palette[] = {RED, BLUE, YELLOW, {30, 200, 90}};
    std::mt19937 random(20261213);
    for (int trial = 0; trial < 1000; trial++) {
        std::vector<ref_polygon> polygons;
        int polygon_count = 1 + (int)(random() % 5);
        for (int k = 0; k < polygon_count; k++) {
            ref_polygon polygon;
            int n = 3 + (int)(random() % 7);
            for (int i = 0; i < n; i++)
                polygon.points.push_back(geom_point{(int)(random() % (width + 12)) - 6,
                                                    (int)(random() % (height + 12)) - 6});
            polygon.color = palette[random() % 4];
            polygon.alpha = 64;
            polygon.mode = 1 + (int)(random() % 2);
            polygon.join = k > 0 && random() % 3 == 0;
            polygons.push_back(polygon);
        }
        fill_set* set = new_set(width);
        for (const ref_polygon& p : polygons)
            ASSERT_EQ(1, geom_fill_add_polygon(p.points.data(), (int)p.points.size(), p.color, p.alpha, p.mode,
                                               false, p.join, set));
        for (bool has_alpha : {false, true}) {
            std::vector<unsigned char> got = paint_raster(set, width, height, has_alpha, 180);
            std::vector<unsigned char> expected = reference_raster(polygons, width, height, has_alpha, 180);
            const int step = has_alpha ? 4 : 3;
            for (size_t i = 0; i < got.size(); i++) {
                if (got[i] != expected[i]) {
                    int pixel = (int)(i / step);
                    FAIL() << "trial " << trial << (has_alpha ? " RGBA" : " RGB") << ": pixel ("
                           << pixel % width << ", " << pixel / width << ") channel " << i % step << " is "
                           << (int)got[i] << ", reference " << (int)expected[i] << "\n"
                           << describe(polygons);
                }
            }
        }
        geom_fill_destroy(set);
    }
}

TEST(PolygonFill, WideRowsMatchThePerPixelReferenceAcrossTheirPieces)
{
    // A wide row keeps its spans in pieces of 64 pixels: runs that start,
    // end or turn exactly on a piece's edge, runs over several pieces and
    // stacks of translucent paint over them must paint as one list would.
    const int width = 200, height = 12;
    const int edges[] = {0, 1, 63, 64, 65, 127, 128, 129, 191, 192, 199, 200, 230};
    const rgb_color palette[] = {RED, BLUE, YELLOW, {30, 200, 90}};
    std::mt19937 random(20261215);
    for (int trial = 0; trial < 300; trial++) {
        std::vector<ref_polygon> polygons;
        for (int k = 0, count = 2 + (int)(random() % 12); k < count; k++) {
            ref_polygon polygon;
            const int x0 = edges[random() % 13] - (int)(random() % 2);
            const int x1 = edges[random() % 13] + (int)(random() % 2);
            const int y0 = (int)(random() % height) - 2, y1 = y0 + 1 + (int)(random() % height);
            polygon.points = {{x0, y0}, {x1, y0 + (int)(random() % 3)}, {x1, y1}, {x0, y1}};
            polygon.color = palette[random() % 4];
            polygon.alpha = 64;
            polygon.mode = 1 + (int)(random() % 2);
            polygon.join = k > 0 && random() % 4 == 0;
            polygons.push_back(polygon);
        }
        fill_set* set = new_set(width);
        for (const ref_polygon& p : polygons)
            ASSERT_EQ(1, geom_fill_add_polygon(p.points.data(), (int)p.points.size(), p.color, p.alpha, p.mode,
                                               false, p.join, set));
        for (bool has_alpha : {false, true})
            ASSERT_EQ(reference_raster(polygons, width, height, has_alpha, 180),
                      paint_raster(set, width, height, has_alpha, 180))
                << "trial " << trial << (has_alpha ? " RGBA" : " RGB") << "\n" << describe(polygons);
        geom_fill_destroy(set);
    }
}

TEST(PolygonFill, GroupsAndTallShapesAcrossRowBands)
{
    // Rows are indexed in bands; a group whose members lie in different
    // bands, shapes taller than the index keeps per band, and shapes above
    // row 0 must paint as the plain per-pixel rule says.
    const int width = 8, height = 2100;
    auto rect = [](int x0, int y0, int x1, int y1) {
        return std::vector<geom_point>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    };
    struct {
        const char* name;
        std::vector<ref_polygon> polygons;
    } cases[] = {
        {"a group closed far below its first member",
         {{rect(0, 0, 4, 10), RED, 64, 1, false}, {rect(2, 40, 6, 50), BLUE, 64, 1, true}}},
        {"a tall shape with a joined hole",
         {{rect(0, -5, 7, 2050), YELLOW, 64, 2, false}, {rect(2, 100, 5, 110), YELLOW, 64, 2, true}}},
        {"a hole far off the raster closing a small shape",
         {{rect(1, 3, 6, 20), RED, 64, 1, false}, {rect(0, -900, 3, -800), RED, 64, 1, true},
          {rect(0, 5, 8, 9), BLUE, 64, 2, false}}},
        {"a tall group member and a small closing one",
         {{rect(0, 0, 3, 2090), RED, 64, 1, false}, {rect(4, 1500, 6, 1510), BLUE, 64, 1, true},
          {rect(5, 10, 7, 30), YELLOW, 64, 2, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fill_set* set = new_set(width);
        for (const ref_polygon& p : c.polygons)
            geom_fill_add_polygon(p.points.data(), (int)p.points.size(), p.color, p.alpha, p.mode, false, p.join, set);
        EXPECT_EQ(reference_raster(c.polygons, width, height, false, 200), paint_raster(set, width, height, false, 200));
        geom_fill_destroy(set);
    }
}

TEST(PolygonFill, SpanListStaysOrderedAndWithinTheRow)
{
    // Many overlapping thin bands: the span list must stay strictly
    // ascending from 0 and never outgrow the row.
    const int width = 16;
    fill_set* set = new_set(width);
    for (int k = 0; k < 40; k++)
        geom_fill_add_rect(geom_point{k % width, 0}, geom_point{k % width + 1 + k % 3, 4},
                           rgb_color{k * 6, 0, 255 - k * 6}, 64, 1 + k % 2, false, set);
    fill_row* row = geom_fill_row_create(width);
    geom_fill_row_crossings(set, 2, row);
    ASSERT_GE(row->span_count, 1);
    ASSERT_LE(row->span_count, width);
    EXPECT_EQ(0, row->spans[0].start);
    for (int k = 1; k < row->span_count; k++)
        EXPECT_LT(row->spans[k - 1].start, row->spans[k].start);
    geom_fill_row_destroy(row);
    geom_fill_destroy(set);
}

TEST(PolygonFill, AClearedSetPaintsAsANewSetOfTheSamePolygons)
{
    // The first painting leaves tall shapes, many bands and a group still
    // open (its last polygon joins the next); after the clear only the
    // second painting's polygons may show, at the second width.
    fill_set* kept = new_set(64);
    const std::vector<geom_point> tall = {{2, -5}, {20, -5}, {20, 4000}, {2, 4000}};
    const std::vector<geom_point> wide = {{0, 300}, {64, 300}, {64, 310}, {0, 310}};
    ASSERT_EQ(1, geom_fill_add_polygon(tall.data(), 4, RED, 64, GEOM_PAINT_OPAQUE, false, false, kept));
    ASSERT_EQ(1, geom_fill_add_polygon(wide.data(), 4, BLUE, 64, GEOM_PAINT_TRANSLUCENT, false, false, kept));
    ASSERT_EQ(1, geom_fill_add_polygon(tall.data(), 4, YELLOW, 64, GEOM_PAINT_OPAQUE, false, true, kept));

    geom_fill_clear(kept, nullptr, 30, geom_point{0, 0});
    fill_set* fresh = new_set(30);
    const std::vector<geom_point> square = {{3, 3}, {12, 3}, {12, 12}, {3, 12}};
    const std::vector<geom_point> hole = {{5, 5}, {8, 5}, {8, 8}, {5, 8}};
    for (fill_set* set : {kept, fresh}) {
        ASSERT_EQ(1, geom_fill_add_polygon(square.data(), 4, BLUE, 64, GEOM_PAINT_OPAQUE, false, false, set));
        ASSERT_EQ(1, geom_fill_add_polygon(hole.data(), 4, BLUE, 64, GEOM_PAINT_OPAQUE, false, true, set));
    }
    EXPECT_EQ(paint_raster(fresh, 30, 20, false, 200), paint_raster(kept, 30, 20, false, 200));
    EXPECT_EQ(paint_raster(fresh, 30, 20, true, 200), paint_raster(kept, 30, 20, true, 200));
    geom_fill_destroy(kept);
    geom_fill_destroy(fresh);
}

TEST(PolygonFill, APlanOfTheFirstPolygonsWithTheRestPaintedOverItPaintsAsTheWholeSet)
{
    // The first polygons (up to a group's end) into a kept plan, the rest
    // painted over a copy of it, the pixels composed from it: the same RGB
    // pixels as painting the whole set, however paints and holes stack.
    const int width = 150, height = 40;
    const rgb_color palette[] = {RED, BLUE, YELLOW, {30, 200, 90}};
    std::mt19937 random(20261215);
    fill_row* row = geom_fill_row_create(width);
    std::vector<uint32_t> plan(width);
    for (int trial = 0; trial < 400; trial++) {
        fill_set* set = new_set(width);
        const int polygon_count = 2 + (int)(random() % 6);
        for (int k = 0; k < polygon_count; k++) {
            std::vector<geom_point> points;
            for (int i = 0, n = 3 + (int)(random() % 6); i < n; i++)
                points.push_back(geom_point{(int)(random() % (width + 20)) - 10,
                                            (int)(random() % (height + 12)) - 6});
            ASSERT_EQ(1, geom_fill_add_polygon(points.data(), (int)points.size(), palette[random() % 4], 64,
                                               1 + (int)(random() % 2), false, k > 0 && random() % 3 == 0,
                                               set));
        }
        int split = (int)(random() % (polygon_count + 1));
        while (split > 0 && !set->polygons[split - 1].flush)
            split--;
        const std::vector<unsigned char> whole = paint_raster(set, width, height, false, 180);
        std::vector<unsigned char> composed(whole.size(), 180);
        for (int y = 0; y < height; y++) {
            geom_fill_row_crossings_range(set, 0, split, y, row);
            geom_fill_row_plan(row, plan.data());
            geom_fill_plan_apply(set, split, set->polygon_count, y, row, plan.data());
            for (int x = 0; x < width; x++) {
                unsigned char* px = &composed[((size_t)y * width + x) * 3];
                const unsigned char base[3] = {px[0], px[1], px[2]};
                geom_fill_plan_pixel(plan[x], base, px);
            }
        }
        ASSERT_EQ(whole, composed) << "trial " << trial << ", split at polygon " << split;
        geom_fill_destroy(set);
    }
    geom_fill_row_destroy(row);
}

TEST(PolygonFill, SetsAppendedInOrderPaintAsOneSetOfAllTheirPolygons)
{
    // Polygons dealt in runs to parts (each part's first one never joins),
    // with tall shapes, groups and shapes above row 0, appended after a set
    // that holds polygons already: the same pixels as one set that took
    // them all in order, and a part left empty changes nothing; a polygon
    // added after them may still join the last group.
    std::mt19937 random(4242);
    const int width = 40, height = 1500;
    for (int trial = 0; trial < 20; trial++) {
        fill_set* whole = new_set(width);
        fill_set* into = new_set(width);
        std::vector<fill_set*> parts;
        for (int p = 0; p < 5; p++)
            parts.push_back(new_set(width));
        const rgb_color palette[] = {RED, BLUE, YELLOW};
        for (int k = 0; k < 60; k++) {
            // Parts 0, 1, 3 and 4 take 13 polygons each; part 2 none.
            const int run = (k - 8) / 13;
            fill_set* target = k < 8 ? into : parts[run < 2 ? run : run + 1];
            const bool join = target->polygon_count > 0 && random() % 3 == 0;
            const int x = (int)(random() % 50) - 5, y = (int)(random() % 1600) - 50;
            const int tall = random() % 7 == 0 ? 1200 : 30;
            std::vector<geom_point> points;
            for (int i = 0, n = 3 + (int)(random() % 5); i < n; i++)
                points.push_back(geom_point{x + (int)(random() % 20), y + (int)(random() % tall)});
            const rgb_color color = palette[random() % 3];
            const int mode = 1 + (int)(random() % 2);
            ASSERT_EQ(1, geom_fill_add_polygon(points.data(), (int)points.size(), color, 64, mode, false,
                                               join, target));
            ASSERT_EQ(1, geom_fill_add_polygon(points.data(), (int)points.size(), color, 64, mode, false,
                                               join, whole));
        }
        ASSERT_EQ(0, parts[2]->polygon_count);
        ASSERT_EQ(1, geom_fill_append_sets(into, parts.data(), (int)parts.size(), 4));
        // A hole far below joins the last part's last group: the group's rows
        // carry over.
        const std::vector<geom_point> hole = {{0, 1400}, {30, 1400}, {30, 1450}, {0, 1450}};
        for (fill_set* set : {into, whole})
            ASSERT_EQ(1, geom_fill_add_polygon(hole.data(), 4, BLUE, 64, 1, false, true, set));
        EXPECT_EQ(paint_raster(whole, width, height, false, 200), paint_raster(into, width, height, false, 200))
            << "trial " << trial;
        geom_fill_destroy(whole);
        geom_fill_destroy(into);
        for (fill_set* part : parts)
            geom_fill_destroy(part);
    }
}
