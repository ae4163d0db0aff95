// The vector rasterizer: colours, widths, deductions, selection colours,
// symbol placement and label nudges, read back from the fill set's
// polygons or from a small painted raster.
#include "imaging/rasterizer.h"

#include "core/geom_rect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A white canvas without row padding. at() checks no range, so x and y must lie inside w and h.
// White matters: the tints the tests expect are those of translucent paint on white.
struct raster {
    int w, h;
    std::vector<unsigned char> rgb;
    raster(int w_, int h_) : w(w_), h(h_), rgb((size_t)w_ * h_ * 3, 255) {}
    rgb_color at(int x, int y) const
    {
        const unsigned char* p = &rgb[((size_t)y * w + x) * 3];
        return rgb_color{p[0], p[1], p[2]};
    }
};

// Goes row by row: geom_fill_row_crossings loads the row object for scan line y and
// geom_fill_row_paint then writes it out, so the two must stay in this order. One row object, made
// for the raster's width, serves the whole loop.
void paint(const fill_set* set, raster* r)
{
    fill_row* row = geom_fill_row_create(r->w);
    for (int y = 0; y < r->h; y++) {
        geom_fill_row_crossings(set, y, row);
        geom_fill_row_paint(row, &r->rgb[(size_t)y * r->w * 3], false);
    }
    geom_fill_row_destroy(row);
}

// Fields not set here start at zero, so wide_lines is off. A fill set keeps the pointer to this
// struct rather than its values, so the variable holding it must outlive the set.
sheet_xform xform_at(double zoom, unsigned int dpi = 150)
{
    sheet_xform x{};
    x.image_w = 1000;
    x.image_h = 1000;
    x.dpi = dpi;
    x.zoom = zoom;
    return x;
}

// The measure borrows the storage of pts: growing or destroying the vector afterwards leaves
// m.points dangling. The non-const reference also keeps temporaries out.
measure make_measure(int tool, std::vector<geom_point>& pts, rgb_color color, double thickness = 1)
{
    measure m{};
    m.tool = tool;
    m.points = pts.data();
    m.point_count = (int)pts.size();
    m.color = color;
    m.line_thickness = thickness;
    m.symbol_size = 20;
    return m;
}

// Both arguments are copied first so that each is evaluated once. A braced colour has to be passed
// in parentheses, since the preprocessor would split the argument at the commas inside the braces.
#define EXPECT_COLOR(expected, actual)                                                      \
    do {                                                                                    \
        const rgb_color e_ = (expected), a_ = (actual);                                     \
        EXPECT_TRUE(e_.r == a_.r && e_.g == a_.g && e_.b == a_.b)                           \
            << "expected (" << e_.r << "," << e_.g << "," << e_.b << ") got (" << a_.r << "," \
            << a_.g << "," << a_.b << ")";                                                  \
    } while (0)

// The bounds of everything an annotation adds to a fresh fill set at
// zoom 1.
geom_rect drawn_bounds(annot* a)
{
    sheet_xform x = xform_at(1);
    fill_set* set = geom_fill_create(&x, 800, geom_point{0, 0});
    a->caret = -1;
    rasterizer__rast_vector_set(nullptr, nullptr, a, false, nullptr, false, false, -1, nullptr, 0,
                                set);
    geom_rect r;
    geom_rect_clear(&r);
    for (int i = 0; i < set->vertex_count; i++)
        geom_rect_add_xy(&r, set->vertices[i].x, set->vertices[i].y);
    geom_fill_destroy(set);
    return r;
}

} // namespace

TEST(Rasterizer, RedGroupFillsTintedAndHalosThinLines)
{
    sheet_xform x = xform_at(1);
    fill_set* set = geom_fill_create(&x, 60, geom_point{0, 0});
    std::vector<geom_point> pts = {{10, 10}, {50, 50}};
    const measure m = make_measure(MEASURE_TOOL_RECTANGLE, pts, rgb_color{255, 0, 0});
    ASSERT_EQ(1, rasterizer__rast_vector_set(nullptr, &m, nullptr, false, nullptr, false, false, 0,
                                             nullptr, 0, set));
    // One translucent fill, then per edge a halo band and the line band.
    ASSERT_EQ(1 + 4 * 2, set->polygon_count);
    // The fill is one third of the line colour over white: green and blue become 255 * 2 / 3 =
    // 170. The halo takes two thirds of the line colour, which gives 85.
    EXPECT_EQ(GEOM_PAINT_TRANSLUCENT, set->polygons[0].mode);
    EXPECT_COLOR((rgb_color{255, 170, 170}), set->polygons[0].color);
    EXPECT_COLOR((rgb_color{255, 85, 85}), set->polygons[1].color);
    EXPECT_COLOR((rgb_color{255, 0, 0}), set->polygons[2].color);
    EXPECT_EQ(GEOM_PAINT_OPAQUE, set->polygons[1].mode);
    raster r(60, 60);
    paint(set, &r);
    EXPECT_COLOR((rgb_color{255, 170, 170}), r.at(30, 30));
    EXPECT_COLOR((rgb_color{255, 255, 255}), r.at(5, 5));
    // The top edge: 1.5 pixels become the halo row outside and the line
    // row inside.
    EXPECT_COLOR((rgb_color{255, 85, 85}), r.at(30, 10));
    EXPECT_COLOR((rgb_color{255, 0, 0}), r.at(30, 11));
    geom_fill_destroy(set);
}

// rasterizer__line_width returns sheet pixels, so the minimum is divided by the zoom: 4 * 0.25 = 1
// output pixel is raised to 1.5, and 1.5 / 0.25 = 6. At half the zoom the same minimum gives 1.5 /
// 0.125 = 12. A width of 40 makes 10 output pixels and passes unchanged.
TEST(Rasterizer, LinesAreAtLeastOneAndAHalfOutputPixelsWide)
{
    sheet_xform x = xform_at(0.25);
    fill_set* set = geom_fill_create(&x, 10, geom_point{0, 0});
    EXPECT_DOUBLE_EQ(6.0, rasterizer__line_width(4, false, set));  // 1 px raised to 1.5
    EXPECT_DOUBLE_EQ(12.0, rasterizer__line_width(4, true, set));  // judged at half the zoom
    EXPECT_DOUBLE_EQ(40.0, rasterizer__line_width(40, false, set)); // 10 px stays
    // The set reads x through its pointer, so this change counts without creating a new set: the
    // width becomes 2.5 / 0.25 = 10.
    x.wide_lines = 1;
    EXPECT_DOUBLE_EQ(10.0, rasterizer__line_width(4, false, set)); // 2.5 px
    geom_fill_destroy(set);
}

TEST(Rasterizer, DeductionCutsOnlyTheLastAreaShape)
{
    sheet_xform x = xform_at(1);
    // One shape with a hole.
    {
        fill_set* set = geom_fill_create(&x, 60, geom_point{0, 0});
        // A point of (-1, -1) closes a shape in a point list. The pixels sampled below keep clear
        // of the outlines at 5, 20, 40 and 55, so only tints are compared.
        std::vector<geom_point> pts = {{5, 5}, {55, 5}, {55, 55}, {5, 55}, {-1, -1}};
        std::vector<geom_point> hole = {{20, 20}, {40, 20}, {40, 40}, {20, 40}, {-1, -1}};
        measure m = make_measure(MEASURE_TOOL_POLYGON, pts, rgb_color{255, 0, 0}, 0.1);
        m.deduct_polys = hole.data();
        m.deduct_poly_count = (int)hole.size();
        rasterizer__rast_vector_set(nullptr, &m, nullptr, false, nullptr, false, false, 0, nullptr,
                                    0, set);
        raster r(60, 60);
        paint(set, &r);
        EXPECT_COLOR((rgb_color{255, 255, 255}), r.at(30, 30)); // the hole
        EXPECT_COLOR((rgb_color{255, 170, 170}), r.at(12, 30));
        geom_fill_destroy(set);
    }
    // Two shapes over the same square, told apart by their selection
    // colours: the deduction cuts the second only, so the first shows
    // through its hole.
    {
        fill_set* set = geom_fill_create(&x, 60, geom_point{0, 0});
        std::vector<geom_point> pts = {{5, 5},   {55, 5},  {55, 55}, {5, 55}, {-1, -1},
                                       {5, 5},   {55, 5},  {55, 55}, {5, 55}, {-1, -1}};
        std::vector<geom_point> rect = {{20, 20}, {40, 40}};
        measure m = make_measure(MEASURE_TOOL_POLYGON, pts, rgb_color{255, 0, 0}, 0.1);
        m.deduct_rects = rect.data();
        m.deduct_rect_count = 2;
        // The pair names measurement 0 and the shape that starts at point 0, so the first square
        // gets the green of a chosen shape and the second the colour of one not chosen.
        const select_pair first[1] = {{0, 0}};
        rasterizer__rast_vector_set(nullptr, &m, nullptr, false, nullptr, false, false, 0, first,
                                    1, set);
        raster r(60, 60);
        paint(set, &r);
        // Inside 20..40 just the first square's green is left. At (12, 30) both tints lie on one
        // another, so the result has to differ from that green.
        EXPECT_COLOR((rgb_color{170, 243, 170}), r.at(30, 30));
        const rgb_color both = r.at(12, 30);
        EXPECT_FALSE(both.r == 170 && both.g == 243 && both.b == 170);
        geom_fill_destroy(set);
    }
}

// A deduction belongs to the last area shape of its own measurement. Measurement b has none, while
// a's rectangle is the last shape in the shared set, so a search through the set alone would find
// a's rectangle and cut it.
TEST(Rasterizer, DeductionWithoutShapeNeverCutsAnEarlierMeasurement)
{
    sheet_xform x = xform_at(1);
    fill_set* set = geom_fill_create(&x, 60, geom_point{0, 0});
    std::vector<geom_point> first = {{5, 5}, {55, 55}};
    const measure a = make_measure(MEASURE_TOOL_RECTANGLE, first, rgb_color{0, 0, 255}, 0.1);
    rasterizer__rast_vector_set(nullptr, &a, nullptr, false, nullptr, false, false, 0, nullptr, 0,
                                set);
    std::vector<geom_point> none;
    std::vector<geom_point> rect = {{20, 20}, {40, 40}};
    measure b = make_measure(MEASURE_TOOL_RECTANGLE, none, rgb_color{255, 0, 0}, 0.1);
    b.deduct_rects = rect.data();
    b.deduct_rect_count = 2;
    rasterizer__rast_vector_set(nullptr, &b, nullptr, false, nullptr, false, false, 1, nullptr, 0,
                                set);
    raster r(60, 60);
    paint(set, &r);
    // The first rectangle's tint stays under the second's deduction, which
    // adds its own tint instead of cutting a hole.
    EXPECT_COLOR((rgb_color{170, 170, 255}), r.at(12, 30));
    // The blue tint alone has 170 in red and the red tint alone has 170 in blue; both channels
    // above 170 mean that neither tint stands there alone.
    const rgb_color under = r.at(30, 30);
    EXPECT_GT(under.r, 170);
    EXPECT_GT(under.b, 170);
    geom_fill_destroy(set);
}

// A pair holds the measurement index and the point index where a shape starts: {7, 2} is the
// rectangle from (60, 10), as 7 is also passed as this measurement's index. With a list present
// the measurement's red is not used: the chosen shape has a (0, 220, 0) line, the other one (96,
// 123, 186).
TEST(Rasterizer, SelectionListColoursEachShapeByItsState)
{
    sheet_xform x = xform_at(1);
    fill_set* set = geom_fill_create(&x, 100, geom_point{0, 0});
    std::vector<geom_point> pts = {{10, 10}, {40, 40}, {60, 10}, {90, 40}};
    const measure m = make_measure(MEASURE_TOOL_RECTANGLE, pts, rgb_color{255, 0, 0});
    const select_pair chosen[1] = {{7, 2}};
    rasterizer__rast_vector_set(nullptr, &m, nullptr, false, nullptr, false, false, 7, chosen, 1,
                                set);
    raster r(100, 50);
    paint(set, &r);
    // Tints are again one third of the line colour over white: (96 + 2 * 255) / 3 = 202, and (220
    // + 2 * 255) / 3 = 243 after rounding down.
    EXPECT_COLOR((rgb_color{202, 211, 232}), r.at(25, 25));
    EXPECT_COLOR((rgb_color{170, 243, 170}), r.at(75, 25));
    EXPECT_COLOR((rgb_color{96, 123, 186}), r.at(25, 11));
    EXPECT_COLOR((rgb_color{0, 220, 0}), r.at(75, 11));
    // A count without a list does nothing.
    EXPECT_EQ(0, rasterizer__rast_vector_set(nullptr, &m, nullptr, false, nullptr, false, false,
                                             7, nullptr, 1, set));
    geom_fill_destroy(set);
}

// Points with a negative x are instructions, not places: (-1, 90) sets the turn in degrees and
// (-2, 1) switches mirroring on. They hold for the symbols after them, so the second symbol is
// mirrored and still turned.
TEST(Rasterizer, CountMarkersTurnAndMirrorTheSymbolsAfterThem)
{
    symbol_def symbol{};
    symbol.area_count = 1;
    symbol.areas[0].point_count = 3;
    symbol.areas[0].points[0] = geom_point{0, -10};
    symbol.areas[0].points[1] = geom_point{50, 0};
    symbol.areas[0].points[2] = geom_point{0, 10};
    fill_set* set = geom_fill_create(nullptr, 400, geom_point{0, 0});
    std::vector<geom_point> pts = {{-1, 90}, {100, 100}, {-2, 1}, {200, 200}};
    measure m = make_measure(MEASURE_TOOL_COUNT, pts, rgb_color{0, 0, 255});
    m.symbol_size = 101; // design units 1:1
    rasterizer__rast_vector_set(nullptr, &m, nullptr, false, &symbol, false, false, 0, nullptr, 0,
                                set);
    ASSERT_EQ(2, set->polygon_count); // the solid area, once per symbol
    // Vertex 1 is the triangle's tip, (50, 0) in the design. Its turned offset is added to the
    // symbol's point: 100 + 50 = 150 for the first symbol and 200 - 50 = 150 for the second, whose
    // vertices start at its own first_vertex.
    const fill_vertex* v = set->vertices;
    // Turned a quarter: (50, 0) -> (0, 50).
    EXPECT_EQ(100, v[1].x);
    EXPECT_EQ(150, v[1].y);
    // Mirrored in x, then turned: (50, 0) -> (-50, 0) -> (0, -50).
    const fill_vertex* w = set->vertices + set->polygons[1].first_vertex;
    EXPECT_EQ(200, w[1].x);
    EXPECT_EQ(150, w[1].y);
    geom_fill_destroy(set);
}

// With 60 and 10 as the label's size, a line of 40 is too short and the label moves 1.5 * 10 = 15
// down. What counts is the direction on the screen: with rotation 1 the line along sheet y lies
// level there, and the move becomes +15 in sheet x.
TEST(Rasterizer, DimensionLabelMovesOffAShortHorizontalLine)
{
    struct row {
        geom_point p, q;
        int rotation;
        geom_point expected;
    };
    const row rows[] = {
        {{0, 100}, {40, 100}, 0, {20, 115}},   // short: 1.5 text heights down
        {{0, 100}, {400, 100}, 0, {20, 100}},  // long enough: stays
        {{0, 100}, {0, 140}, 0, {20, 100}},    // upright on the screen: stays
        {{0, 100}, {0, 140}, 1, {35, 100}},    // upright on the sheet, across the turned screen
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.rotation);
        geom_point anchor{20, 100};
        rasterizer__nudge_label(&anchor, c.p, c.q, 60, 10, c.rotation);
        EXPECT_EQ(c.expected.x, anchor.x);
        EXPECT_EQ(c.expected.y, anchor.y);
    }
}

// The two lists walk the same square in opposite directions. Scallops that depended on the walking
// direction would turn inward for one of them, and its left bound would stay near 200 instead of
// below 195.
TEST(Rasterizer, PolygonCloudBulgesOutwardEitherWay)
{
    auto bounds_of = [](std::vector<geom_point> pts) {
        annot a{};
        a.type = ANNOT_CLD_POLY;
        a.points = pts.data();
        a.point_count = (int)pts.size();
        a.color = rgb_color{255, 0, 0};
        return drawn_bounds(&a);
    };
    const geom_rect cw = bounds_of({{200, 200}, {500, 200}, {500, 500}, {200, 500}, {-1, -1}});
    const geom_rect ccw = bounds_of({{200, 200}, {200, 500}, {500, 500}, {500, 200}, {-1, -1}});
    EXPECT_LT(cw.x, 195); // the scallops reach outside the polygon
    EXPECT_NEAR(cw.x, ccw.x, 2);
    EXPECT_NEAR(cw.y, ccw.y, 2);
    EXPECT_NEAR(cw.width, ccw.width, 4);
}

TEST(Rasterizer, CurvedAnnotationsAreDrawnAroundTheirShape)
{
    // Circles and ellipses, plain and clouded: the outline reaches every
    // side of the shape (a 300-pixel box at 200, 200).
    std::vector<geom_point> corners = {{200, 200}, {500, 500}, {-1, -1}};
    for (int type : {ANNOT_CIRCLE, ANNOT_ELLIPSE, ANNOT_CLD_CIR, ANNOT_CLD_ELL}) {
        SCOPED_TRACE(type);
        annot a{};
        a.type = type;
        a.points = corners.data();
        a.point_count = (int)corners.size();
        // The same box is given twice, by corners and by centre and size (350 - 300 / 2 = 200), so
        // the loop need not know which form a type reads.
        a.point = geom_point{350, 350};
        a.size = 300;
        a.color = rgb_color{0, 0, 255};
        const geom_rect r = drawn_bounds(&a);
        EXPECT_LE(r.x, 205);
        EXPECT_LE(r.y, 205);
        EXPECT_GE(r.x + r.width, 495);
        EXPECT_GE(r.y + r.height, 495);
    }
}

TEST(Rasterizer, EmptyTextBoxIsTwoFontHeightsHigh)
{
    sheet_xform x = xform_at(1, 72);
    fill_set* set = geom_fill_create(&x, 400, geom_point{0, 0});
    annot a{};
    a.type = ANNOT_TEXTBOX;
    a.point = geom_point{100, 50};
    a.size = 120;
    a.font = 20; // 20 pixels at 72 DPI
    a.color = rgb_color{0, 0, 0};
    a.caret = -1;
    geom_rect r;
    // The font's 20 pixels make a box 2 * 20 = 40 high. The point is the middle of the top edge: x
    // = 100 - 120 / 2 = 40, while y stays 50.
    rasterizer__annotation_bounds(&a, false, set, &r);
    EXPECT_EQ(40, r.height);
    EXPECT_EQ(120, r.width);
    EXPECT_EQ(40, r.x);
    EXPECT_EQ(50, r.y);
    geom_fill_destroy(set);
}

// The three inputs go to one set, so polygon_count must stay 0 throughout. A rectangle needs two
// corners, a negative count has to be treated as no points, and the annotation's points are null
// although its count says 9.
TEST(Rasterizer, BadShapesAreSkippedNotRead)
{
    sheet_xform x = xform_at(1);
    fill_set* set = geom_fill_create(&x, 100, geom_point{0, 0});
    std::vector<geom_point> one = {{10, 10}};
    measure m = make_measure(MEASURE_TOOL_RECTANGLE, one, rgb_color{0, 0, 0});
    rasterizer__rast_vector_set(nullptr, &m, nullptr, false, nullptr, false, false, 0, nullptr, 0,
                                set);
    EXPECT_EQ(0, set->polygon_count); // a lone corner
    m.tool = MEASURE_TOOL_POLYGON;
    m.point_count = -5;
    rasterizer__rast_vector_set(nullptr, &m, nullptr, false, nullptr, false, false, 0, nullptr, 0,
                                set);
    EXPECT_EQ(0, set->polygon_count);
    annot a{};
    a.type = ANNOT_CLD_POLY;
    a.point_count = 9; // announces points it does not have
    a.caret = -1;
    rasterizer__rast_vector_set(nullptr, nullptr, &a, false, nullptr, false, false, -1, nullptr, 0,
                                set);
    EXPECT_EQ(0, set->polygon_count);
    geom_fill_destroy(set);
}

// Passing means returning: no result is checked. 2000000000 still fits a 32-bit int, but the sum
// of two such values does not, which puts the arithmetic on coordinates and sizes to the test.
TEST(Rasterizer, EveryAnnotationTypeSurvivesHugeSizesAndNoDpi)
{
    sheet_xform x = xform_at(0.5, 0); // DPI 0 sizes as 150
    std::vector<geom_point> pts = {{10, 10}, {2000000000, 10}, {10, 2000000000}, {-1, -1}};
    // Relies on the annotation types having consecutive values; a type placed outside
    // ANNOT_HIGH_RECT..ANNOT_TEXTBOX would be left out here and in the next test.
    for (int type = ANNOT_HIGH_RECT; type <= ANNOT_TEXTBOX; type++) {
        SCOPED_TRACE(type);
        fill_set* set = geom_fill_create(&x, 200, geom_point{0, 0});
        annot a{};
        a.type = type;
        a.points = pts.data();
        a.point_count = (int)pts.size();
        a.point = geom_point{100, 100};
        a.size = 2000000000;
        a.font = 1e9;
        a.timestamp = 2;
        a.caret = -1;

        // The doubled backslash puts a backslash and an n into the title, not a line break.
        snprintf(a.title, sizeof a.title, "%s", "label\\ntwo");
        rasterizer__rast_vector_set(nullptr, nullptr, &a, type == ANNOT_TEXTBOX, nullptr, false,
                                    type % 2 == 0, -1, nullptr, 0, set);
        geom_rect r;
        rasterizer__annotation_bounds(&a, false, set, &r);
        geom_fill_destroy(set);
    }
}

// A set without a view geometry counts as zoom 1 and no turn, on a sheet
// of no known DPI (sized as 150): every annotation type, its marker and
// scallop sizes included, draws and bounds as on such a geometry.
TEST(Rasterizer, ASetWithoutGeometryDrawsAsZoomOneUnturned)
{
    sheet_xform x = xform_at(1, 0);
    std::vector<geom_point> pts = {{100, 100}, {400, 120}, {300, 400}, {-1, -1}};
    for (int type = ANNOT_HIGH_RECT; type <= ANNOT_TEXTBOX; type++) {
        SCOPED_TRACE(type);
        std::vector<fill_vertex> drawn[2];
        geom_rect bounds[2];
        // Index 0 is the set without geometry, index 1 the reference with one.
        for (int with_geometry = 0; with_geometry < 2; with_geometry++) {
            fill_set* set = geom_fill_create(with_geometry ? &x : nullptr, 600, geom_point{0, 0});
            annot a{};
            a.type = type;
            a.points = pts.data();
            a.point_count = (int)pts.size();
            a.point = geom_point{200, 200};
            a.size = 60;
            a.font = 12;
            a.arrow1 = a.arrow2 = 1;
            a.caret = -1;
            snprintf(a.title, sizeof a.title, "%s", "label");
            rasterizer__rast_vector_set(nullptr, nullptr, &a, false, nullptr, false, false, -1, nullptr, 0,
                                        set);
            drawn[with_geometry].assign(set->vertices, set->vertices + set->vertex_count);
            rasterizer__annotation_bounds(&a, false, set, &bounds[with_geometry]);
            geom_fill_destroy(set);
        }
        // The loop below indexes both lists by the size of one, so unequal sizes must stop the
        // test here.
        ASSERT_EQ(drawn[1].size(), drawn[0].size());
        for (size_t i = 0; i < drawn[0].size(); i++) {
            EXPECT_EQ(drawn[1][i].x, drawn[0][i].x) << "vertex " << i;
            EXPECT_EQ(drawn[1][i].y, drawn[0][i].y) << "vertex " << i;
        }
        EXPECT_EQ(bounds[1].x, bounds[0].x);
        EXPECT_EQ(bounds[1].y, bounds[0].y);
        EXPECT_EQ(bounds[1].width, bounds[0].width);
        EXPECT_EQ(bounds[1].height, bounds[0].height);
    }
}
