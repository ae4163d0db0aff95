// Keyboard resizing at 150 and 400 DPI, arrow ends, and the dimensions of
// a sheet after its scale changed (hidden revisions included, a damaged
// scale without a DPI).
#include "tests/ui/annot/store/annot_driver.h"

#include "core/util_config.h"
#include "measure/model/meas_modify_annot.h"
#include "tests/support/gui_test.h"
#include "ui/annot/store/annot_draw.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

namespace {

struct resize_case {
    int dpi;
    int type;
    double before;   // symbol: size in pixels; else font in points
    bool grow;
    double after;
    bool arrows;
};

TEST(AnnotResize, KeysGrowAndShrinkWithinTheirLimits)
{
    const resize_case cases[] = {
        {150, ANNOT_SYM, 3, true, 4, false},      // a tenth of 3 is nothing: a pixel more
        {150, ANNOT_SYM, 3, false, 3, false},     // a fortieth of an inch is the floor
        {150, ANNOT_SYM, 599, true, 600, false},  // four inches is the cap
        {150, ANNOT_SYM, 600, true, 600, false},
        {400, ANNOT_SYM, 100, true, 110, false},
        {400, ANNOT_SYM, 100, false, 90, false},
        {400, ANNOT_SYM, 10, false, 10, false},
        {400, ANNOT_SYM, 9, true, 10, false},
        {150, ANNOT_LABEL, 14, true, 15.4, false},
        {150, ANNOT_LABEL, 70, true, 72, false},
        {400, ANNOT_LABEL, 3.7, false, 3.6, false},
        {400, ANNOT_DIM, 20, false, 18.1818, false},
        {150, ANNOT_LINE, 14, true, 15.4, true},   // the head grows from 29 to its clamp of 30 pixels
        {150, ANNOT_LINE, 15.4, true, 15.4, true}, // already at the clamp: nothing
        {150, ANNOT_POLYLINE, 72, true, 72, true},
        {400, ANNOT_POLYLINE, 3.7, false, 3.6, true},
        {150, ANNOT_LINE, 14, true, 14, false},    // a plain line has no size
        {150, ANNOT_HIGH_RECT, 14, true, 14, false},
    };
    for (const resize_case& k : cases) {
        SCOPED_TRACE(std::to_string(k.dpi) + " type " + std::to_string(k.type) + " from " + std::to_string(k.before));
        AnnotDriver d(k.type);
        d.s()->config = kd_test_config();
        d.w()->xform.dpi = (unsigned)k.dpi;
        annot& a = d.v()->annot;
        if (k.type == ANNOT_SYM) a.size = (int)k.before;
        else a.font = k.before;
        a.arrow2 = k.arrows;
        d.v()->count_pointer = geom_point{500, 500};
        vector_annot__resize_by_key(d.s(), d.f(), d.w(), d.v(), k.grow);
        if (k.type == ANNOT_SYM) {
            EXPECT_EQ((int)k.after, a.size);
            int kept = 0;
            util_wx_config_read_int(d.s()->config, "/UserPreferences/Annot_Symbol_Size", &kept, 0);
            if (k.after != k.before) EXPECT_EQ((int)(k.after / k.dpi * 1000), kept);
        } else {
            EXPECT_NEAR(k.after, a.font, 0.001);
        }
    }
}

TEST(AnnotResize, ArrowTogglesSetTheEndCode)
{
    AnnotDriver d(ANNOT_LINE);
    vector_annot__toggle_arrow(d.s(), d.f(), d.w(), d.v(), true);
    EXPECT_EQ(1, d.v()->annot.flip);
    vector_annot__toggle_arrow(d.s(), d.f(), d.w(), d.v(), false);
    EXPECT_EQ(3, d.v()->annot.flip);
    vector_annot__toggle_arrow(d.s(), d.f(), d.w(), d.v(), true);
    EXPECT_EQ(2, d.v()->annot.flip);
}

// A dimension of the two points on `sheet`, saved as new.
int add_dimension(AnnotDriver& d, int sheet, geom_point p1, geom_point p2, int point_count = 3)
{
    annot a{};
    a.annot_id = -1;
    a.sheet_id = sheet;
    a.type = ANNOT_DIM;
    geom_point pts[3] = {p1, p2, {-1, -1}};
    a.points = pts;
    a.point_count = point_count;
    a.font = 14;
    EXPECT_TRUE(meas_modify__save_annot(d.v(), &a, false, nullptr, 1));
    return a.annot_id;
}

TEST(AnnotResize, DimensionsFollowANewScale)
{
    AnnotDriver d(ANNOT_DIM);
    EXPECT_FALSE(vector_annot__sheet_has_dimension(d.w(), d.v()));
    const int id = add_dimension(d, Engine::SHEET, {100, 100}, {300, 100});
    add_dimension(d, Engine::SHEET + 1, {100, 100}, {300, 100});
    add_dimension(d, Engine::SHEET, {0, 0}, {50, 0}, 2); // no end point: left alone
    EXPECT_TRUE(vector_annot__sheet_has_dimension(d.w(), d.v()));
    // A second revision hides the first; both follow the scale.
    annot edit{};
    ASSERT_TRUE(vector_saved__get_annot(d.store(), 0, &edit));
    int rev = -1;
    ASSERT_TRUE(meas_modify__save_annot(d.v(), &edit, false, &rev, 1));
    vector_saved__free_annot(&edit);
    ASSERT_EQ(4, d.annotations());
    ASSERT_EQ(id, d.record(3).annot_id);

    d.store()->scales[0].factor = 8;
    EXPECT_EQ(2, vector_annot__update_dimensions(d.s(), d.f(), d.w(), d.v()));
    for (int n : {0, 3}) {
        EXPECT_NEAR(16, d.record(n).dim, 1e-9);
        EXPECT_EQ(8, d.record(n).scale);
        EXPECT_STREQ("16 Feet", d.record(n).title);
    }
    EXPECT_EQ(0, d.record(1).dim); // another sheet
    EXPECT_EQ(0, d.record(2).dim); // malformed

    // A damaged scale without a DPI measures by the sheet's own DPI.
    d.store()->scales[0].dpi = 0;
    d.store()->scales[0].factor = 2;
    EXPECT_EQ(2, vector_annot__update_dimensions(d.s(), d.f(), d.w(), d.v()));
    EXPECT_NEAR(4, d.record(0).dim, 1e-9);
    vector_saved* back = d.round_trip();
    EXPECT_NEAR(4, back->annotations[0].dim, 1e-6);
    EXPECT_STREQ("4 Feet", back->annotations[0].title);
    vector_saved__free(back);
}

TEST(AnnotResize, ADrawnDimensionWithoutAScaleDpiStaysFinite)
{
    AnnotDriver d(ANNOT_DIM);
    d.store()->scales[0].dpi = 0;
    d.click_at({100, 100});
    d.move_to({300, 100});
    EXPECT_NEAR(8, d.v()->annot.dim, 0.2);
    char text[64];
    vector_annot__format_length(d.v(), Engine::SHEET, 12.5, text, sizeof text);
    EXPECT_STREQ("12.5 Feet", text);
    vector_annot__format_length(d.v(), Engine::SHEET, 12.5, text, 5);
    EXPECT_STREQ("12.5", text);
}

} // namespace
