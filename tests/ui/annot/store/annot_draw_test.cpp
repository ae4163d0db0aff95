// Drawing annotations by scripted clicks through the measuring engine:
// every type at two zooms, closing, double clicks, zero sizes, a refused
// save, undo, what follows a saved shape, the legend box and the axis snap;
// each store is written as a measurement file and read back.
#include "tests/ui/annot/store/annot_driver.h"

#include "measure/model/meas_modify_annot.h"
#include "ui/annot/store/annot_draw.h"
#include "ui/annot/store/annot_textbox.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using pts = std::vector<geom_point>;

pts points_of(const saved_annot& a)
{
    return pts(a.points, a.points + a.point_count);
}

struct draw_case {
    const char* name;
    int type;
    pts clicks;            // sheet points, clicked in order
    bool double_click_last; // the last click is a double click
    int saved;             // records after the clicks
    int point_count;       // of the saved record (0: a single point)
    pts expect;            // indexes into the landed clicks' points, or END
    int size;              // circles: the diameter
};

TEST(AnnotDraw, EveryTypeFromClicksAtTwoZooms)
{
    const geom_point a{100, 100}, b{300, 100}, c{300, 300}, d{160, 180};
    const draw_case cases[] = {
        {"rectangle highlight", 1, {a, c}, false, 1, 2, {a, c}, 0},
        {"ellipse cloud", 8, {a, c}, false, 1, 2, {a, c}, 0},
        {"polygon closed on its first point", 2, {a, b, c, a}, false, 1, 4, {a, b, c, END}, 0},
        {"polygon cloud by a double click", 6, {a, b, c, d}, true, 1, 4, {a, b, c, END}, 0},
        {"polygon needs three points", 13, {a, b, a}, false, 0, 0, {}, 0},
        {"circle", 3, {a, d}, false, 1, 0, {a}, 200},
        {"line on its second click", 9, {a, b}, false, 1, 3, {a, b, END}, 0},
        {"polyline ended on its last point", 10, {a, b, c, c}, false, 1, 4, {a, b, c, END}, 0},
        {"polyline by a double click", 10, {a, b, c}, true, 1, 3, {a, b, END}, 0},
        {"dimension", 11, {a, b}, false, 1, 3, {a, b, END}, 0},
        {"a box of no size", 12, {a, a}, false, 0, 0, {}, 0},
        {"a circle of no size", 14, {a, a}, false, 0, 0, {}, 0},
        {"a first segment of no size", 9, {a, a}, false, 0, 0, {}, 0},
    };
    for (double zoom : {0.5, 2.0}) {
        for (const draw_case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + " at zoom " + std::to_string(zoom));
            AnnotDriver d(k.type, zoom);
            for (size_t i = 0; i < k.clicks.size(); i++) {
                if (k.double_click_last && i + 1 == k.clicks.size())
                    d.double_click_at(k.clicks[i]);
                else
                    d.click_at(k.clicks[i]);
            }
            ASSERT_EQ(k.saved, d.annotations());
            if (!k.saved) continue;
            vector_saved* back = d.round_trip();
            ASSERT_EQ(1, vector_saved__annot_count(back));
            const saved_annot& r = back->annotations[0];
            EXPECT_EQ(k.type, r.type);
            EXPECT_EQ(Engine::SHEET, r.sheet_id);
            if (k.point_count) {
                pts want;
                for (geom_point p : k.expect) want.push_back(p.x == -1 ? p : d.lands(p));
                EXPECT_EQ(want, points_of(r));
            } else {
                EXPECT_EQ(d.lands(k.expect[0]), r.point);
                EXPECT_NEAR(k.size, r.size, 2 / zoom + 1);
            }
            if (k.type == 11) {
                EXPECT_NEAR(8.0, r.dim, 0.1); // 200 pixels at 100 DPI, 4 feet an inch
                EXPECT_EQ(4.0, r.scale);
            }
            vector_saved__free(back);
            // The next shape of the same kind starts at once.
            EXPECT_EQ(1, d.v()->annot_mode);
            EXPECT_TRUE(geom_is_no_point(d.v()->anchor));
            EXPECT_EQ(1, annot_window_double_calls().gos);
        }
    }
}

TEST(AnnotDraw, StampsAreSavedWhereThePointerIs)
{
    AnnotDriver d(ANNOT_LABEL);
    util_strncpy(d.v()->annot.title, "A-9", sizeof d.v()->annot.title);
    d.v()->label_increment = 1;
    d.click_at({500, 400});
    d.click_at({700, 400});
    ASSERT_EQ(2, d.annotations());
    EXPECT_EQ(d.lands({500, 400}), d.record(0).point);
    EXPECT_STREQ("A-9", d.record(0).title);
    EXPECT_STREQ("A-10", d.record(1).title); // counted up after the first
    EXPECT_EQ(d.lands({700, 400}), d.v()->last_count_point);

    // A label without text cannot be placed: drawing ends on the next motion.
    d.v()->annot.title[0] = 0;
    d.move_to({800, 400});
    EXPECT_EQ(0, d.v()->annot_mode);
}

TEST(AnnotDraw, ARefusedSaveKeepsTheShapeAndRunsNothing)
{
    for (int type : {1, 9}) {
        SCOPED_TRACE(type);
        AnnotDriver d(type);
        annot& a = d.v()->annot;
        a.ref_urls = (ref_url*)calloc(1, sizeof(ref_url)); // a link with an empty address
        a.ref_url_count = 1;
        d.session->annot_add_link = 1;
        d.click_at({100, 100});
        d.click_at({300, 200});
        EXPECT_EQ(0, d.annotations());
        EXPECT_EQ(1, d.v()->annot_mode);
        EXPECT_FALSE(geom_is_no_point(d.v()->anchor));
        EXPECT_EQ(0, annot_window_double_calls().after_actions);
        EXPECT_EQ(0, annot_window_double_calls().gos);
        EXPECT_EQ("The annotation could not be saved.", d.status_text());
        if (type == 9) EXPECT_EQ(2, a.work_count); // the clicked points stay
    }
}

TEST(AnnotDraw, AfterActionsEndDrawingAndEditsReturnToTheWindow)
{
    AnnotDriver d(1);
    d.session->annot_add_link = 1;
    d.click_at({100, 100});
    d.click_at({300, 200});
    ASSERT_EQ(1, d.annotations());
    EXPECT_EQ(0, d.v()->annot_mode);
    EXPECT_EQ(d.record(0).annot_id, d.v()->annot_last_id);
    EXPECT_EQ(1, annot_window_double_calls().after_actions);
    EXPECT_EQ(1, annot_window_double_calls().tool_setups);

    // Editing the saved box: the first save adds a revision, drawing ends
    // and the window shows the edit again.
    d.session->annot_add_link = 0;
    // As opening the edit does: the drawn copy is released before the saved
    // record is copied over it.
    vector_saved__free_annot(&d.v()->annot);
    ASSERT_TRUE(vector_saved__get_annot(d.store(), 0, &d.v()->annot));
    d.v()->annot_edit_index = 0;
    d.v()->annot_edit_rev = -1;
    d.v()->annot_mode = 1;
    d.click_at({120, 120});
    d.click_at({320, 220});
    ASSERT_EQ(2, d.annotations());
    EXPECT_EQ(1, d.record(1).rev);
    EXPECT_EQ(-1, d.record(0).hidden);
    EXPECT_EQ(0, d.v()->annot_mode);
    EXPECT_EQ(1, annot_window_double_calls().edit_states);
}

TEST(AnnotDraw, UndoStepsBackThenCancels)
{
    AnnotDriver d(2);
    d.click_at({100, 100});
    d.click_at({300, 100});
    d.click_at({300, 300});
    ASSERT_EQ(3, d.v()->annot.work_count);
    d.undo();
    EXPECT_EQ(2, d.v()->annot.work_count);
    EXPECT_EQ(d.lands({300, 100}), d.v()->anchor);
    d.undo();
    EXPECT_EQ(0, d.v()->annot.work_count);
    EXPECT_EQ(d.lands({100, 100}), d.v()->anchor);
    d.undo();
    EXPECT_TRUE(geom_is_no_point(d.v()->anchor));
    d.undo(); // no band: the new shape is cancelled
    EXPECT_EQ(0, d.v()->annot_mode);
    EXPECT_EQ(1, annot_window_double_calls().controls_enables);
    EXPECT_EQ(0, d.annotations());
}

TEST(AnnotDraw, UndoWithoutABandRestoresAnEditedAnnotation)
{
    AnnotDriver d(1);
    d.click_at({100, 100});
    d.click_at({300, 200});
    ASSERT_EQ(1, d.annotations());
    d.v()->annot_edit_index = 0;
    d.v()->annot.type = 4; // changed while editing, not saved
    d.v()->annot_mode = 1;
    vector_annot__undo_point(d.s(), d.f(), d.w(), d.v());
    EXPECT_EQ(0, d.v()->annot_mode);
    EXPECT_EQ(1, d.v()->annot.type);
    EXPECT_EQ(2, d.v()->annot.point_count);
}

TEST(AnnotDraw, HeldButtonKeepsSegmentsOnAnAxis)
{
    AnnotDriver d(10);
    d.click_at({100, 100});
    vector_annot__mouse_move(d.s(), d.f(), d.w(), d.v(), geom_point{300, 120}, true);
    EXPECT_EQ((geom_point{300, 100}), d.v()->rubber_end);
    vector_annot__mouse_move(d.s(), d.f(), d.w(), d.v(), geom_point{110, 400}, true);
    EXPECT_EQ((geom_point{100, 400}), d.v()->rubber_end);
    vector_annot__mouse_move(d.s(), d.f(), d.w(), d.v(), geom_point{300, 120}, false);
    EXPECT_EQ((geom_point{300, 120}), d.v()->rubber_end);
}

TEST(AnnotDraw, TheLegendBoxIsAtLeastAnInch)
{
    AnnotDriver d(-1);
    d.click_at({400, 400});
    d.move_to({420, 380});
    sheet_legend legend{};
    ASSERT_TRUE(vector_saved__get_legend(d.store(), Engine::SHEET, &legend));
    EXPECT_EQ(100, legend.width);  // an inch at 100 DPI
    EXPECT_EQ(100, legend.height);
    EXPECT_GE(legend.font, 2);
    d.click_at({420, 380});
    EXPECT_EQ(0, d.v()->annot_mode); // finished by its release
}

// The legend box hangs from the edge through its first point: on a view
// turned a quarter either way the box runs along the sheet's y axis, its
// centre half its length from the start point towards the end point (the
// integer half taken from the larger y for one turn, added to the smaller
// for the other). Stored points: start (400, 400), pointer (420, 501), the
// x distance raised to an inch (100).
TEST(AnnotDraw, TheLegendBoxHangsFromItsStartEdgeInEveryTurn)
{
    const struct {
        int rotation;
        int centre_x, centre_y, width, height;
    } cases[] = {
        {0, 450, 400, 100, 101},
        {2, 450, 400, 100, 101},
        {1, 400, 501 - 101 / 2, 101, 100},
        {3, 400, 400 + 101 / 2, 101, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        AnnotDriver d(-1);
        d.w()->xform.rotation = c.rotation;
        image_update_geometry(d.w());
        d.v()->anchor = geom_point{400, 400};
        vector_annot__mouse_move(d.s(), d.f(), d.w(), d.v(), vector__view_point(d.w(), {420, 501}), false);
        sheet_legend legend{};
        ASSERT_TRUE(vector_saved__get_legend(d.store(), Engine::SHEET, &legend));
        EXPECT_EQ(c.rotation, legend.rotation);
        EXPECT_EQ(c.centre_x, legend.center_x);
        EXPECT_EQ(c.centre_y, legend.center_y);
        EXPECT_EQ(c.width, legend.width);
        EXPECT_EQ(c.height, legend.height);
    }
}

// The text box being dragged is at least 40 sheet pixels wide up to 100
// DPI, else a third of the DPI; its anchor is the middle of the edge
// through the first point, along the view's turned x axis.
TEST(AnnotDraw, TheTextBoxsLeastWidthFollowsTheDpiAndTheTurn)
{
    const struct {
        const char* name;
        unsigned dpi;
        int rotation;
        geom_point end;          // the pointer; the start is (400, 400)
        geom_point end_after;
        geom_point point;
        int size;
    } cases[] = {
        {"100 DPI", 100, 0, {410, 420}, {440, 420}, {420, 400}, 40},
        {"101 DPI: a third", 101, 0, {410, 420}, {433, 420}, {416, 400}, 33},
        {"150 DPI", 150, 0, {410, 420}, {450, 420}, {425, 400}, 50},
        {"300 DPI, leftwards", 300, 0, {390, 400}, {300, 400}, {350, 400}, 100},
        {"300 DPI, wide enough", 300, 2, {520, 400}, {520, 400}, {460, 400}, 120},
        {"150 DPI, turned", 150, 1, {420, 411}, {420, 450}, {400, 425}, 50},
        {"turned once, odd height", 150, 1, {420, 501}, {420, 501}, {400, 451}, 101},
        {"turned thrice, odd height", 150, 3, {420, 501}, {420, 501}, {400, 450}, 101},
        {"turned once, upwards", 150, 1, {420, 299}, {420, 299}, {400, 350}, 101},
        {"turned thrice, upwards", 150, 3, {420, 299}, {420, 299}, {400, 349}, 101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotDriver d(ANNOT_TEXTBOX);
        d.w()->xform.dpi = c.dpi;
        d.w()->xform.rotation = c.rotation;
        d.v()->anchor = geom_point{400, 400};
        d.v()->rubber_end = c.end;
        vector_annot__min_box_size(d.w(), d.v());
        EXPECT_EQ(c.end_after, d.v()->rubber_end);
        EXPECT_EQ(c.point, d.v()->annot.point);
        EXPECT_EQ(c.size, d.v()->annot.size);
        EXPECT_EQ(c.rotation, d.v()->annot.rot);
    }
}

TEST(AnnotDraw, TextBoxIsPlacedThenTyped)
{
    AnnotDriver d(ANNOT_TEXTBOX);
    d.click_at({400, 400});
    d.click_at({410, 400}); // narrower than the least width
    EXPECT_EQ(0, d.annotations());
    EXPECT_EQ(0, d.v()->annot_mode);
    EXPECT_EQ(1, d.v()->textbox_active);
    EXPECT_EQ(40, d.v()->annot.size);
    EXPECT_EQ(d.lands({400, 400}).x + 20, d.v()->annot.point.x);
    EXPECT_EQ(0, d.v()->annot.caret);
    vector_annot__key_char(d.s(), d.f(), d.w(), d.v(), 'H', 0);
    vector_annot__key_char(d.s(), d.f(), d.w(), d.v(), 'i', 0);
    EXPECT_STREQ("Hi", d.v()->annot.text);
    ASSERT_TRUE(meas_modify__save_annot(d.v(), &d.v()->annot, true, nullptr, 1));
    vector_saved* back = d.round_trip();
    ASSERT_EQ(1, vector_saved__annot_count(back));
    EXPECT_STREQ("Hi", back->annotations[0].text);
    EXPECT_EQ(40, back->annotations[0].size);
    vector_saved__free(back);
}

TEST(AnnotDraw, OverlayIsAskedForWhileABandOrStampShows)
{
    AnnotDriver d(11);
    EXPECT_FALSE(vector_annot__in_progress(d.v()));
    d.click_at({100, 100});
    EXPECT_FALSE(vector_annot__in_progress(d.v())); // the dimension paints its own
    d.v()->annot.type = 5;
    EXPECT_TRUE(vector_annot__in_progress(d.v()));
    d.v()->anchor = geom_point{-1, -1};
    d.v()->annot.type = 16;
    EXPECT_TRUE(vector_annot__in_progress(d.v()));
    d.v()->annot_mode = 0;
    EXPECT_FALSE(vector_annot__in_progress(d.v()));
}

} // namespace
