// The copy buffer: what copying one shape, one deduction or a selection
// writes into it, turning and mirroring it, and stored measurements that
// hold damaged point lists.
#include "tests/measure/engine/engine_fixture.h"

#include "measure/engine/vector_copy.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

const geom_point M = {VECTOR_COPY_MARKER, VECTOR_COPY_MARKER};

std::vector<geom_point> list_of(const geom_point* p, int n)
{
    return p ? std::vector<geom_point>(p, p + n) : std::vector<geom_point>{};
}

struct Buffer : Engine {
    Buffer() : Engine(MEASURE_TOOL_POLYGON) {}
    ~Buffer()
    {
        vector_copy__clear(v());
        vector_copy__free_saved(v());
        free(v()->select_pairs);
    }
    const copy_entry& entry(int i = 0) { return v()->copy_entries[i]; }
    int add(int tool, const std::vector<geom_point>& pts, const std::vector<geom_point>& rects = {},
            const std::vector<geom_point>& polys = {}, double size = 0)
    {
        const int n = fixture_add_measure(store(), GROUP, tool, 4, pts, rects, polys);
        record(n).line_thickness = size;
        record(n).symbol_size = size;
        return n;
    }
    void select(const std::vector<select_pair>& pairs)
    {
        v()->select_pairs = (select_pair*)calloc(pairs.size(), sizeof(select_pair));
        for (size_t i = 0; i < pairs.size(); i++) v()->select_pairs[i] = pairs[i];
        v()->select_count = (int)pairs.size();
        v()->select_group_index = 0;
    }
    std::vector<geom_point> points(int i = 0) { return list_of(entry(i).points, entry(i).point_count); }
    std::vector<geom_point> rects(int i = 0) { return list_of(entry(i).deduct_rects, entry(i).deduct_rect_count); }
    std::vector<geom_point> polys(int i = 0) { return list_of(entry(i).deduct_polys, entry(i).deduct_poly_count); }
};

const std::vector<geom_point> square = {{100, 100}, {300, 100}, {300, 300}, {100, 300}, END};

} // namespace

TEST(CopyBuffer, EncodesShapesDeductionsAndCounts)
{
    {
        Buffer b; // the deduct rectangle (100, 200)-(160, 240)
        const int n = b.add(MEASURE_TOOL_RECTANGLE, {{50, 50}, {400, 400}}, {{100, 200}, {160, 240}});
        ASSERT_TRUE(vector_copy__deduct(nullptr, b.v(), n, false, 0));
        EXPECT_EQ((std::vector<geom_point>{{0, 0}, {60, 40}, M, M}), b.rects());
        EXPECT_EQ((geom_point{100, 200}), b.v()->copy_origin);
        EXPECT_EQ(1, b.v()->copy_deduct);
        EXPECT_EQ(MEASURE_TOOL_RECTANGLE, b.entry().tool);
        EXPECT_TRUE(vector_copy__has_content(b.v()));
    }
    {
        Buffer b; // a polygon with a deduct rectangle and a deduct polygon
        std::vector<geom_point> two = square;
        two.insert(two.end(), {{500, 500}, {700, 500}, {700, 700}, END});
        const int n = b.add(MEASURE_TOOL_POLYGON, two, {{150, 150}, {200, 200}},
                            {{210, 210}, {260, 210}, {260, 260}, END});
        ASSERT_TRUE(vector_copy__last_single(nullptr, b.v(), false, n, 0));
        EXPECT_EQ((std::vector<geom_point>{{0, 0}, {200, 0}, {200, 200}, {0, 200}, M}), b.points());
        EXPECT_EQ((std::vector<geom_point>{{50, 50}, {100, 100}, M, M}), b.rects());
        EXPECT_EQ((std::vector<geom_point>{{110, 110}, {160, 110}, {160, 160}, M, M}), b.polys());
        EXPECT_EQ((geom_point{100, 100}), b.v()->copy_origin);
        // Without a start: the last shape.
        ASSERT_TRUE(vector_copy__last_single(nullptr, b.v(), false, n, -1));
        EXPECT_EQ((std::vector<geom_point>{{0, 0}, {200, 0}, {200, 200}, M}), b.points());
    }
    {
        Buffer b; // a count of the selection with its markers
        const int n = b.add(MEASURE_TOOL_COUNT, {{-2, 1}, {-1, 90}, {500, 500}, {-1, 45}, {600, 650}}, {}, {},
                            20);
        b.select({{n, 2}, {n, 4}});
        int first = -2;
        ASSERT_TRUE(vector_copy__from_selection(b.v(), &first));
        EXPECT_EQ(n, first);
        EXPECT_EQ((std::vector<geom_point>{{VECTOR_COPY_FLAGS, 1}, {VECTOR_COPY_ANGLE, 90}, {0, 0},
                                           {VECTOR_COPY_FLAGS, 1}, {VECTOR_COPY_ANGLE, 45}, {100, 150}}),
                  b.points());
        EXPECT_EQ(0, b.v()->copy_single);
        // A count is never a single copy.
        EXPECT_FALSE(vector_copy__last_single(nullptr, b.v(), false, n, -1));
    }
}

TEST(CopyBuffer, ASelectionIsRegroupedBySizeAndCarriesDeductionsOnce)
{
    Buffer b;
    const int thick1 = b.add(MEASURE_TOOL_LINE, {{100, 100}, {200, 100}, END}, {}, {}, 3);
    const int thin = b.add(MEASURE_TOOL_LINE, {{100, 200}, {200, 200}, END}, {}, {}, 1);
    const int thick2 = b.add(MEASURE_TOOL_LINE, {{100, 300}, {200, 300}, END}, {}, {}, 3);
    // Two shapes of one polygon measurement and its one deduction, which
    // lies in the second shape.
    std::vector<geom_point> two = square;
    two.insert(two.end(), {{500, 500}, {800, 500}, {800, 800}, {500, 800}, END});
    const int area = b.add(MEASURE_TOOL_POLYGON, two, {{600, 600}, {650, 650}}, {}, 2);
    b.select({{thick1, 0}, {thin, 0}, {area, 0}, {thick2, 0}, {area, 5}});
    int first = -1;
    ASSERT_TRUE(vector_copy__from_selection(b.v(), &first));
    ASSERT_EQ(2, b.v()->copy_entry_count);
    EXPECT_EQ(area, first); // Polygon (tool 2) is visited before Line
    EXPECT_EQ(MEASURE_TOOL_POLYGON, b.entry(0).tool);
    // The base point is the polygon's first point (the first point taken).
    EXPECT_EQ((std::vector<geom_point>{{0, 0}, {200, 0}, {200, 200}, {0, 200}, M,
                                       {400, 400}, {700, 400}, {700, 700}, {400, 700}, M}),
              b.points(0));
    // The deduction once, with the last selected shape of its measurement.
    EXPECT_EQ((std::vector<geom_point>{M, M, {500, 500}, {550, 550}, M, M}), b.rects(0));
    EXPECT_EQ((std::vector<geom_point>{M, M}), b.polys(0));
    const copy_entry& lines = b.entry(1);
    EXPECT_EQ(MEASURE_TOOL_LINE, lines.tool);
    ASSERT_EQ(3, lines.shape_count);
    EXPECT_EQ((std::vector<double>{1, 3, 3}), std::vector<double>(lines.shape_sizes, lines.shape_sizes + 3));
    EXPECT_EQ((std::vector<geom_point>{{0, 100}, {100, 100}, M, {0, 0}, {100, 0}, M, {0, 200}, {100, 200}, M}),
              b.points(1));
}

TEST(CopyBuffer, TurnsAndMirrorsInViewOrientation)
{
    Buffer b;
    b.on();
    const int n = b.add(MEASURE_TOOL_POLYGON, {{100, 100}, {200, 100}, {200, 150}, END});
    ASSERT_TRUE(vector_copy__last_single(nullptr, b.v(), false, n, -1));
    vector* v = b.v();
    v->copy_mode = 1;
    struct turn_case {
        int rotation;      // of the view
        std::vector<int> keys; // +1 R, -1 E, 'h', 'v'
        int angle;
        geom_point second; // where the offset (100, 0) goes
    } cases[] = {
        {0, {1}, 90, {0, 100}},
        {0, {1, 1}, 180, {-100, 0}},
        {0, {1, 1, 1, 1}, 0, {100, 0}},
        {0, {-1}, 270, {0, -100}},
        {0, {'h'}, 0, {-100, 0}},
        {0, {'h', 1}, 270, {0, -100}},    // one flip turns the other way
        {0, {'h', 'v', 1}, 90, {0, -100}}, // two flips do not
        {1, {'h'}, 0, {100, 0}},          // left-right on a turned view is the sheet's up-down
        {1, {'v'}, 0, {-100, 0}},
    };
    for (const turn_case& c : cases) {
        b.w()->xform.rotation = c.rotation;
        v->copy_angle = 0;
        v->copy_flip_h = v->copy_flip_v = 0;
        for (int k : c.keys) {
            if (k == 'h' || k == 'v')
                vector_copy__flip(b.s(), b.f(), b.w(), v, k == 'h');
            else
                vector_copy__rotate(b.s(), b.f(), b.w(), v, k);
        }
        EXPECT_EQ(c.angle, v->copy_angle) << c.rotation << " " << c.keys.size();
        EXPECT_EQ(c.second, b.entry().points[1]) << c.rotation << " " << c.keys.size();
        EXPECT_EQ(M, b.entry().points[3]);
        EXPECT_EQ((geom_point{100, 0}), b.entry().base_points[1]); // the base stays
    }
}

TEST(CopyBuffer, CountSymbolsTurnTheirFlagsAndAngles)
{
    struct flag_case {
        int code, angle; // of the copied symbol
        bool flip_h;
        int turns;
        int code_after, angle_after;
    } cases[] = {
        {0, 0, true, 0, 1, 0},     // at 0 degrees left-right toggles the first flag
        {0, 90, true, 0, 2, 90},   // near vertical the axes swap
        {0, 270, true, 0, 2, 270},
        {1, 0, true, 0, 0, 0},     // toggled back
        {2, 0, true, 0, 0, 180},   // both flags set: half a turn instead
        {3, 10, false, 0, 0, 190}, // both stored: half a turn
        {0, 300, false, 1, 0, 30}, // a quarter turn adds 90, past 359 wraps
    };
    for (const flag_case& c : cases) {
        Buffer b;
        b.on();
        const int n = b.add(MEASURE_TOOL_COUNT, {{-2, c.code}, {-1, c.angle}, {500, 500}}, {}, {}, 20);
        b.select({{n, 2}});
        ASSERT_TRUE(vector_copy__from_selection(b.v(), nullptr));
        vector* v = b.v();
        v->copy_mode = 1;
        v->copy_flip_h = c.flip_h;
        v->copy_angle = 90 * c.turns;
        vector_copy__apply_transform(b.w(), v);
        EXPECT_EQ((geom_point{VECTOR_COPY_FLAGS, c.code_after}), b.entry().points[0]) << c.code << " " << c.angle;
        EXPECT_EQ((geom_point{VECTOR_COPY_ANGLE, c.angle_after}), b.entry().points[1]) << c.code << " " << c.angle;
    }
}

TEST(CopyBuffer, DamagedMeasurementsCopyNothingOrOnlyWholeShapes)
{
    Buffer b;
    const int empty = b.add(MEASURE_TOOL_POLYGON, {});
    const int odd = b.add(MEASURE_TOOL_RECTANGLE, {{10, 10}, {50, 50}, {70, 70}});
    const int short_runs = b.add(MEASURE_TOOL_POLYGON, {{10, 10}, END, {20, 20}, {30, 30}, END});
    const int open = b.add(MEASURE_TOOL_POLYGON, {{10, 10}, {90, 10}, {90, 90}, END, {5, 5}, {6, 6}});
    // Deductions outside the shape, a lone corner and a two-point polygon.
    const int wild = b.add(MEASURE_TOOL_POLYGON, square, {{1500, 1400}, {1600, 1450}, {7, 7}},
                           {{1, 1}, {2, 2}, END, {120, 120}, {140, 120}, {140, 140}});
    EXPECT_FALSE(vector_copy__last_single(nullptr, b.v(), false, empty, -1));
    EXPECT_FALSE(vector_copy__last_single(nullptr, b.v(), false, short_runs, -1));
    EXPECT_FALSE(vector_copy__last_single(nullptr, b.v(), false, 99, -1));
    EXPECT_EQ(0, b.v()->copy_entry_count);
    ASSERT_TRUE(vector_copy__last_single(nullptr, b.v(), false, odd, 2));
    EXPECT_EQ((std::vector<geom_point>{{0, 0}, {40, 40}}), b.points()); // the whole pair only
    ASSERT_TRUE(vector_copy__last_single(nullptr, b.v(), false, open, -1));
    EXPECT_EQ(4, b.entry().point_count); // the finished triangle, not the open run
    ASSERT_TRUE(vector_copy__last_single(nullptr, b.v(), false, wild, -1));
    EXPECT_EQ((std::vector<geom_point>{{1400, 1300}, {1500, 1350}, M, M}), b.rects());
    EXPECT_EQ((std::vector<geom_point>{{20, 20}, {40, 20}, {40, 40}, M, M}), b.polys());
    // Deductions of a missing kind or index copy nothing.
    EXPECT_FALSE(vector_copy__deduct(nullptr, b.v(), odd, true, 0));
    EXPECT_FALSE(vector_copy__deduct(nullptr, b.v(), wild, false, 5));
    b.v()->basic_mode = 1;
    EXPECT_FALSE(vector_copy__last_single(nullptr, b.v(), false, odd, -1));
}

TEST(CopyBuffer, DrawRowRecognisesRepeatedCopies)
{
    Buffer b;
    const int n = b.add(MEASURE_TOOL_POLYGON, {{100, 100}, {200, 100}, {200, 150}, END});
    ASSERT_TRUE(vector_copy__last_single(nullptr, b.v(), false, n, -1));
    struct repeat_case {
        const char* name;
        std::vector<geom_point> points;
        bool loose;
        int expected;
    } cases[] = {
        {"two copies", {{100, 100}, {200, 100}, {200, 150}, END, {400, 300}, {500, 300}, {500, 350}, END}, false, 2},
        {"one copy after another shape", {{0, 0}, {9, 0}, {9, 9}, END, {400, 300}, {500, 300}, {500, 350}, END},
         true, 1},
        {"one copy, strict, not from the menu", {{400, 300}, {500, 300}, {500, 350}, END}, false, 0},
        {"a different shape", {{400, 300}, {500, 300}, {500, 351}, END}, true, 0},
        {"too few points", {{400, 300}, END}, true, 0},
    };
    for (const repeat_case& c : cases) {
        std::vector<geom_point> pts = c.points;
        measure m{};
        m.tool = MEASURE_TOOL_POLYGON;
        m.points = pts.data();
        m.point_count = (int)pts.size();
        EXPECT_EQ(c.expected, vector_copy__repeat_count(b.v(), &m, c.loose)) << c.name;
    }
    // Strict: the measurement copied from the menu in the same group.
    std::vector<geom_point> one = {{400, 300}, {500, 300}, {500, 350}, END};
    measure m{};
    m.tool = MEASURE_TOOL_POLYGON;
    m.points = one.data();
    m.point_count = 4;
    vector* v = b.v();
    v->copy_from_menu = 1;
    v->copy_start_measure = -1; // nothing in progress
    v->copy_source_group_id = Engine::GROUP;
    EXPECT_EQ(1, vector_copy__repeat_count(v, &m, false));
    v->copy_angle = 90; // a turned buffer is never a repeat
    EXPECT_EQ(0, vector_copy__repeat_count(v, &m, true));
    EXPECT_EQ(0, vector_copy__deduct_repeat_count(v, &m, true));
}
