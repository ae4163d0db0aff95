// The rectangle mode and its regions, driven through the canvas dispatcher
// on a sheet shown at zoom 1 (window pixels are sheet pixels).
#include "tests/measure/engine/engine_fixture.h"

#include "measure/engine/vector_select.h"
#include "tests/measure/model/store_fixture.h"
#include "tests/support/bridge_recorder.h"

#include <gtest/gtest.h>

namespace {

struct Rect : Engine {
    explicit Rect(int purpose, unsigned dpi = 100)
    {
        sheet->xform.dpi = dpi;
        vector_select__start(v(), purpose);
        bridge_recorder_autotype_rects() = 0;
        bridge_recorder_autotype_undos() = 0;
        bridge_recorder_clipboard_copies() = 0;
    }
    ~Rect() { vector_select__free(v()); }

    void drag(geom_point from, geom_point to)
    {
        send(MOUSE_MOTION, from.x, from.y);
        send(MOUSE_LEFT_DOWN, from.x, from.y);
        send(MOUSE_MOTION, to.x, to.y, true);
        send(MOUSE_LEFT_UP, to.x, to.y);
    }
    geom_rect region(int n, int width = 2000, int height = 1500)
    {
        geom_rect r{-7, -7, -7, -7};
        EXPECT_TRUE(vector_select__region(v(), width, height, &r, n));
        return r;
    }
    // A region of the 2000 x 1500 sheet given in pixels.
    void hold(int n, geom_rect r)
    {
        v()->regions[n] = region_rect{r.height / 1500.0, r.width / 2000.0, r.x / 2000.0, r.y / 1500.0};
        v()->region_count = n + 1;
    }
};

} // namespace

static bool operator==(const geom_rect& a, const geom_rect& b)
{
    return a.height == b.height && a.width == b.width && a.x == b.x && a.y == b.y;
}
static std::ostream& operator<<(std::ostream& out, const geom_rect& r)
{
    return out << "(x " << r.x << ", y " << r.y << ", w " << r.width << ", h " << r.height << ")";
}

TEST(RectangleMode, ATinyRectangleIsOneTwelfthInchASide)
{
    // Two clicks (the Auto-Type way): the first anchors, the second
    // completes; 3 x 3 pixels at 300 DPI become 25 x 25 from the anchor.
    Rect e(RECT_PURPOSE_AUTO_TYPE, 300);
    e.click(100, 100);
    EXPECT_EQ((geom_point{100, 100}), e.v()->anchor);
    e.click(103, 97);
    EXPECT_EQ((geom_rect{25, 25, 100, 75}), e.region(0));
    EXPECT_EQ(1, bridge_recorder_autotype_rects());
    EXPECT_EQ((geom_point{-1, -1}), e.v()->anchor);
    EXPECT_EQ((geom_point{-1, -1}), e.v()->press_point);
    // A third rectangle while two are held is not kept; Auto-Type still hears of it.
    e.drag({500, 500}, {700, 600});
    e.drag({800, 800}, {900, 900});
    EXPECT_EQ(2, vector_select__region_count(e.v()));
    EXPECT_EQ(3, bridge_recorder_autotype_rects());
    EXPECT_EQ((geom_rect{100, 200, 500, 500}), e.region(1));
}

TEST(RectangleMode, ADragOpensTheRubberRectanglePastAThirdOfAnInch)
{
    Rect e(RECT_PURPOSE_COPY); // 100 DPI: 30 pixels
    e.send(MOUSE_MOTION, 100, 100);
    e.send(MOUSE_LEFT_DOWN, 100, 100);
    e.send(MOUSE_MOTION, 120, 110, true);
    EXPECT_EQ((geom_point{-1, -1}), e.v()->anchor);
    e.send(MOUSE_MOTION, 131, 100, true);
    EXPECT_EQ((geom_point{100, 100}), e.v()->anchor);
    EXPECT_EQ((geom_point{131, 100}), e.v()->rubber_end);
    e.send(MOUSE_MOTION, 400, 300, true);
    e.send(MOUSE_LEFT_UP, 400, 300);
    // The copy took region 0 and cleared the regions.
    EXPECT_EQ(1, bridge_recorder_clipboard_copies());
    EXPECT_EQ(0, vector_select__region_count(e.v()));
}

TEST(RectangleMode, RegionsReadBackInAnyImageSize)
{
    Rect e(RECT_PURPOSE_AUTO_TYPE);
    e.w()->xform.image_w = 3000;
    e.w()->xform.image_h = 2000;
    image_update_geometry(e.w());
    e.drag({300, 200}, {1500, 800});
    EXPECT_EQ((geom_rect{600, 1200, 300, 200}), e.region(0, 3000, 2000));
    EXPECT_EQ((geom_rect{300, 600, 150, 100}), e.region(0, 1500, 1000));
    geom_rect untouched{1, 2, 3, 4};
    EXPECT_FALSE(vector_select__region(e.v(), 1500, 1000, &untouched, 1));
    EXPECT_EQ((geom_rect{1, 2, 3, 4}), untouched);
}

TEST(RectangleMode, UndoDropsTheRubberRectangleThenReopensItAtRegionZero)
{
    Rect e(RECT_PURPOSE_AUTO_TYPE);
    e.click(100, 100);
    EXPECT_TRUE(e.undo());
    EXPECT_EQ((geom_point{-1, -1}), e.v()->anchor);
    e.drag({300, 200}, {500, 400});
    ASSERT_EQ(1, vector_select__region_count(e.v()));
    EXPECT_TRUE(e.undo());
    EXPECT_EQ(0, vector_select__region_count(e.v()));
    EXPECT_EQ((geom_point{300, 200}), e.v()->anchor);
    EXPECT_EQ((geom_point{300, 200}), e.v()->rubber_end);
    EXPECT_EQ(1, bridge_recorder_autotype_undos());
    // The reopened rectangle follows the pointer and completes at the next release.
    e.send(MOUSE_MOTION, 450, 350);
    e.send(MOUSE_LEFT_DOWN, 450, 350);
    e.send(MOUSE_LEFT_UP, 450, 350);
    EXPECT_EQ((geom_rect{150, 150, 300, 200}), e.region(0));
}

TEST(RectangleMode, HandlesResizeAndMoveRegions)
{
    struct row {
        const char* what;
        int rotation;
        geom_point press, release; // window points
        geom_rect after;           // sheet pixels, sheet orientation
    };
    // Region (x 400, y 300, 200 x 100); at zoom 1 the top-left handle spans
    // (375..395, 275..295), the bottom-right one (605..625, 405..425).
    const row rows[] = {
        {"top-left past the far corner", 0, {385, 285}, {800, 600}, {5, 5, 595, 395}},
        {"top-left in", 0, {385, 285}, {435, 305}, {80, 150, 450, 320}},
        {"bottom-right out", 0, {615, 415}, {1990, 1490}, {1175, 1575, 400, 300}},
        {"bottom-right past the far corner", 0, {615, 415}, {10, 10}, {5, 5, 400, 300}},
        {"whole region past the edge", 0, {500, 350}, {2500, 350}, {100, 200, 1800, 300}},
        {"whole region past the top", 0, {500, 350}, {500, -100}, {100, 200, 400, 0}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        Rect e(RECT_PURPOSE_AUTO_TYPE);
        e.hold(0, geom_rect{100, 200, 400, 300});
        vector_select__set_region_mode(e.v(), true);
        e.drag(r.press, r.release);
        // Fractions read back truncated: a pixel may be lost.
        const geom_rect got = e.region(0);
        EXPECT_NEAR(r.after.x, got.x, 1);
        EXPECT_NEAR(r.after.y, got.y, 1);
        EXPECT_NEAR(r.after.width, got.width, 1);
        EXPECT_NEAR(r.after.height, got.height, 1);
        EXPECT_EQ(0, e.v()->region_drag);
        EXPECT_EQ(-1, e.v()->region_drag_index);
        EXPECT_EQ(1, vector_select__region_count(e.v())); // the drag stores no new region
    }
}

TEST(RectangleMode, OnATurnedViewTheHandlesAndLimitsFollowTheImage)
{
    Rect e(RECT_PURPOSE_AUTO_TYPE);
    e.w()->xform.rotation = 1; // the 2000 x 1500 sheet shown 1500 wide, 2000 high
    image_update_geometry(e.w());
    e.hold(0, geom_rect{100, 200, 400, 300});
    vector_select__set_region_mode(e.v(), true);
    // Sheet (400, 300)-(600, 400) turned: view x = 1500 - y, y = x, so the
    // region shows at (1100, 400)-(1200, 600).
    int index = -7;
    EXPECT_EQ(3, vector_select__region_hit(e.w(), e.v(), {1150, 500}, &index));
    EXPECT_EQ(0, index);
    EXPECT_EQ(1, vector_select__region_hit(e.w(), e.v(), {1085, 385}, &index));
    EXPECT_EQ(2, vector_select__region_hit(e.w(), e.v(), {1215, 615}, &index));
    EXPECT_EQ(0, vector_select__region_hit(e.w(), e.v(), {1000, 1000}, &index));
    EXPECT_EQ(-1, index);
    // Moving it far right on the screen stops at the turned image's edge:
    // view x 1400..1500, which is sheet y 0..100.
    e.drag({1150, 500}, {3000, 500});
    EXPECT_EQ((geom_rect{100, 200, 400, 0}), e.region(0));
}

TEST(RectangleMode, ARegionPastTheImageIsClampedByItsReaders)
{
    // The least size carries a rectangle drawn at the corner past the image.
    Rect e(RECT_PURPOSE_AUTO_TYPE);
    e.click(1990, 1490);
    e.click(1995, 1495);
    EXPECT_EQ((geom_rect{8, 8, 1990, 1490}), e.region(0)); // 100 DPI: at least 8 pixels
    e.w()->xform.dpi = 300;
    e.click(1990, 1490);
    e.click(1995, 1495);
    EXPECT_EQ((geom_rect{25, 25, 1990, 1490}), e.region(1));
    geom_rect r;
    ASSERT_TRUE(vector_select__region_clamped(e.v(), 2000, 1500, &r, 1));
    EXPECT_EQ((geom_rect{10, 10, 1990, 1490}), r);
    e.hold(1, geom_rect{50, 50, 2100, 100}); // wholly off the image
    EXPECT_FALSE(vector_select__region_clamped(e.v(), 2000, 1500, &r, 1));
}

TEST(RectangleMode, SelectMultipleClicksToggleAndRectanglesAdd)
{
    Rect e(RECT_PURPOSE_SELECT);
    const int a = fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_RECTANGLE, 4,
                                      {{100, 100}, {200, 200}, {300, 100}, {400, 200}, {900, 900}, {950, 950}});
    // Without a selection a click selects nothing.
    e.click(150, 150);
    EXPECT_EQ(0, e.v()->select_count);
    vector_select__toggle(e.v(), 0, a, 0, false);
    e.click(350, 150); // on the second rectangle's edge region
    ASSERT_EQ(2, e.v()->select_count);
    EXPECT_EQ(2, e.v()->select_pairs[1].shape_start);
    e.click(350, 150); // again: deselected
    EXPECT_EQ(1, e.v()->select_count);
    e.click(150, 150); // the first pair stays
    EXPECT_EQ(1, e.v()->select_count);
    // A rectangle over the far one adds it; the mode's region is not kept.
    e.drag({850, 850}, {1000, 1000});
    ASSERT_EQ(2, e.v()->select_count);
    EXPECT_EQ(4, e.v()->select_pairs[1].shape_start);
    EXPECT_EQ(0, vector_select__region_count(e.v()));
    EXPECT_TRUE(e.v()->select_multiple);
}

TEST(RectangleMode, ClearingAndEnding)
{
    Rect e(RECT_PURPOSE_AUTO_TYPE);
    EXPECT_TRUE(vector_select__clear_regions(e.v())); // the mode was on
    EXPECT_FALSE(e.v()->select_multiple);
    EXPECT_FALSE(vector_select__clear_regions(e.v()));
    e.hold(0, geom_rect{100, 200, 400, 300});
    EXPECT_TRUE(vector_select__clear_regions(e.v()));
    EXPECT_EQ(-1.0, e.v()->regions[0].x);
    vector_select__start(e.v(), RECT_PURPOSE_AUTO_TYPE);
    e.hold(0, geom_rect{100, 200, 400, 300});
    vector_select__end(e.v(), false);
    EXPECT_EQ(1, vector_select__region_count(e.v()));
    vector_select__end(e.v(), true);
    EXPECT_EQ(0, vector_select__region_count(e.v()));
    EXPECT_EQ(RECT_PURPOSE_NONE, e.v()->rect_purpose);
}

TEST(RectangleMode, HasPointsAsksTheShapeInProgress)
{
    Engine e;
    EXPECT_FALSE(vector__has_points(e.v()));
    e.on();
    EXPECT_FALSE(vector__has_points(e.v()));
    e.click(100, 100);
    EXPECT_TRUE(vector__has_points(e.v()));
}
