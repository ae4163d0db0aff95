// The canvas keys: turning and mirroring the count symbol, sizes with their
// limits and stored thousandths, straightening, undo keys and panning.
#include "measure/engine/vector_key.h"
#include "tests/measure/engine/engine_fixture.h"
#include "tests/support/gui_test.h"

#include "core/util_config.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/image.h>

// E and R go to the next lower and next higher multiple of 90 degrees, so 95 becomes 90 and 269
// becomes 270. W takes off 10 degrees and wraps, so 5 becomes 355. T adds 10 degrees and gives 0
// once a full turn is reached or passed, also from 355.
TEST(CanvasKeys, TurnTheCountSymbol)
{
    const struct {
        int angle;
        int key;
        int expected;
    } cases[] = {
        {0, 'e', 270}, {270, 'r', 0}, {95, 'e', 90}, {355, 't', 0}, {5, 'w', 355},
        {0, 'r', 90},  {90, 'e', 0},  {350, 't', 0}, {180, 'w', 170}, {269, 'r', 270},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " " << (char)c.key);
        Engine e(MEASURE_TOOL_COUNT);
        e.session->config = kd_test_config();
        e.on();
        e.v()->symbol_angle = c.angle;
        // The table lists small letters and the key is sent as a capital; other tests send small
        // ones, and both work.
        EXPECT_TRUE(vector_key(e.s(), e.f(), e.w(), e.v(), c.key - 'a' + 'A'));
        EXPECT_EQ(c.expected, e.v()->symbol_angle);
    }
}

TEST(CanvasKeys, MirrorsActOnScreenAxes)
{
    Engine e(MEASURE_TOOL_COUNT);
    e.on();
    vector* v = e.v();
    v->symbol_angle = 90; // turned a quarter
    vector_key(e.s(), e.f(), e.w(), v, 'h');
    // On a symbol turned by 90 degrees, the screen's left and right run along the symbol's own
    // vertical axis, so H sets the vertical flip.
    EXPECT_EQ(1, v->symbol_flip_v);
    EXPECT_EQ(0, v->symbol_flip_h);
    vector_key(e.s(), e.f(), e.w(), v, 'V'); // both set: both cleared, turned half
    EXPECT_EQ(0, v->symbol_flip_v);
    EXPECT_EQ(0, v->symbol_flip_h);
    // Mirroring on both axes equals half a turn, so the two flips are replaced by 180 degrees: 90
    // + 180 = 270.
    EXPECT_EQ(270, v->symbol_angle);
    v->symbol_angle = 0;
    vector_key(e.s(), e.f(), e.w(), v, 'h');
    EXPECT_EQ(1, v->symbol_flip_h);
}

TEST(CanvasKeys, SizesStopAtTheirLimitsAndAreStoredInThousandths)
{
    const struct {
        int tool;
        double start;
        int key;
        double expected;
        const char* preference;
        int stored;
    } cases[] = {
        {MEASURE_TOOL_COUNT, 3.8, '+', 4, "/UserPreferences/Symbol_Size", 4000},
        {MEASURE_TOOL_COUNT, 0.026, '-', 0.025, "/UserPreferences/Symbol_Size", 25},
        {MEASURE_TOOL_COUNT, 1, KEY_PAD_PLUS, 1.1, "/UserPreferences/Symbol_Size", 1100},
        {MEASURE_TOOL_POLYGON, 0.0065, '-', 0.006, "/UserPreferences/Line_Thickness", 6},
        {MEASURE_TOOL_LINE, 0.058, '=', 0.06, "/UserPreferences/Line_Thickness", 60},
        {MEASURE_TOOL_RECTANGLE, 0.02, KEY_PAD_MINUS, 0.0181818, "/UserPreferences/Line_Thickness", 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preference);
        Engine e(c.tool);
        e.session->config = kd_test_config();
        e.on();
        // The same keys change the symbol size for the count tool and the line thickness for the
        // other tools.
        double& size = c.tool == MEASURE_TOOL_COUNT ? e.v()->symbol_size : e.v()->line_thickness;
        size = c.start;
        EXPECT_TRUE(vector_key(e.s(), e.f(), e.w(), e.v(), c.key));
        EXPECT_NEAR(c.expected, size, 1e-6);
        int stored = -1;
        util_wx_config_read_int(kd_test_config(), c.preference, &stored, -1);
        EXPECT_EQ(c.stored, stored);
        // The measurement in progress takes the new size in sheet pixels.
        const saved_measure& m = e.record(0);
        EXPECT_NEAR(100 * c.expected, c.tool == MEASURE_TOOL_COUNT ? m.symbol_size : m.line_thickness, 1e-4);
    }
}

TEST(CanvasKeys, UndoKeysStraightenFinishAndPan)
{
    Engine e(MEASURE_TOOL_RECTANGLE);
    e.on();
    vector* v = e.v();
    EXPECT_FALSE(vector_key(e.s(), e.f(), e.w(), v, KEY_ESCAPE)); // nothing to undo
    e.click(100, 100);
    EXPECT_TRUE(vector_key(e.s(), e.f(), e.w(), v, '3'));
    EXPECT_EQ(0, e.record(0).point_count);
    // A tilted rectangle is needed for the straightening to show: O brings its angle to that of
    // the shown grid.
    v->rect_angle = 0.4;
    v->grid_shown = 1; // grid at angle 0: the rectangle is straightened
    EXPECT_TRUE(vector_key(e.s(), e.f(), e.w(), v, 'O'));
    EXPECT_EQ(0, v->rect_angle);
    EXPECT_TRUE(vector_key(e.s(), e.f(), e.w(), v, 'S'));
    EXPECT_EQ(1, v->single_lengths);
    // Keys without a meaning here return false, and a plain Z is one of them: undo needs the Ctrl
    // form.
    EXPECT_FALSE(vector_key(e.s(), e.f(), e.w(), v, 'Z'));
    EXPECT_FALSE(vector_key(e.s(), e.f(), e.w(), v, 'x'));

    // The view pans only a loaded sheet: a small image stands for it.
    wxImage sheet_image(8, 8);
    e.w()->images.quarter_image = &sheet_image;
    e.w()->xform.pan_range_x = 1000;
    e.w()->xform.pan_x = 0.5;
    EXPECT_TRUE(vector_key(e.s(), e.f(), e.w(), v, KEY_LEFT)); // a 75-pixel drag to the left
    // The pan position is a fraction of the pan range, so 75 pixels of 1000 add 0.075.
    EXPECT_NEAR(0.5 + 75 / 1000.0, e.w()->xform.pan_x, 1e-9);
    // The view holds only the address of a local image. As e was declared earlier it is destroyed
    // later, so the pointer is taken back here.
    e.w()->images.quarter_image = nullptr;
    EXPECT_TRUE(vector_key(e.s(), e.f(), e.w(), v, KEY_PAGE_DOWN));
    EXPECT_TRUE(vector_key(e.s(), e.f(), e.w(), v, KEY_HOME));
    EXPECT_EQ(1, sheet_step_calls().next_sheets);
    EXPECT_EQ(1, sheet_step_calls().prior_sheets);
    EXPECT_TRUE(sheet_step_calls().last_to_end);  // Home goes to the first sheet

    Engine p(MEASURE_TOOL_POLYGON);
    p.on();
    p.click(100, 100);
    p.click(300, 100);
    p.click(300, 300);
    EXPECT_TRUE(vector_key(p.s(), p.f(), p.w(), p.v(), '2'));
    // The three clicked points and the end marker make four. Undo removes the marker, which leaves
    // three open points.
    EXPECT_EQ(4, p.record(0).point_count);
    EXPECT_EQ(0, p.record(0).open_shape_points);
    EXPECT_TRUE(vector_key(p.s(), p.f(), p.w(), p.v(), KEY_CTRL_Z)); // reopens it
    EXPECT_EQ(3, p.record(0).open_shape_points);
}
