// The design grid dialog on the real main frame: a click on the grid's
// control on the canvas opens it; its fields follow the stored keys and the
// minimum spacing; its closes store what is acceptable, read back from the
// configuration and the measuring state; on a sheet without a resolution
// the grid's cells are in its units per pixel.
#include "core/wx/modal_stack.h"
#include "imaging/view_refresh.h"
#include "imaging/view_regen.h"
#include "measure/engine/bridge_measure_dialogs.h"
#include "measure/engine/vector_grid.h"
#include "tests/measure/model/measuring_state_fixture.h"
#include "tests/support/screen_capture.h"
#include "tests/windows/measuring_sheet.h"
#include "tests/windows/sheet_pointer.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/clrpicker.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>

namespace {

// Measuring on with the Polygon Area tool (or `tool`), the grid shown.
void measure_with_grid(measuring_sheet& sheet, int tool = 2)
{
    KendavorFrame* frame = sheet.frame;
    sheet.v()->tool = tool;
    vector_measure_on(&frame->session_info, &frame->frame_info, &frame->view, sheet.v(), false);
    sheet.v()->grid_shown = 1;
}

// Opens the dialog as the engine does and runs `act` in it.
bool in_grid(measuring_sheet& sheet, const std::function<void(wxWindow*)>& act)
{
    KendavorFrame* f = sheet.frame;
    return in_dialog("DLG_Grid", [&] { m_run_grid_dlg(&f->session_info, &f->frame_info, &f->view, sheet.v()); },
                     act);
}

// The minimum spacing of the sheet as the dialog shows it ("%.03f").
std::string minimum_text(measuring_sheet& sheet)
{
    char text[32];
    snprintf(text, sizeof text, "%.03f", vector_grid__min_spacing(&sheet.frame->view, sheet.v()));
    return text;
}

} // namespace

TEST(GridWindow, AClickOnTheGridsControlOpensIt)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    measure_with_grid(sheet);
    // Regenerated, the layer records where the grid's handles are.
    image_regen(&frame->session_info, &frame->frame_info, &frame->view, sheet.v());
    const geom_rect handle = sheet.v()->grid_handles[0];
    ASSERT_GT(handle.width, 0);
    const double scale = frame->view.content_scale > 0 ? frame->view.content_scale : 1;
    const wxPoint at((int)((handle.x + handle.width / 2 + frame->view.margin_x) / scale),
                     (int)((handle.y + handle.height / 2 + frame->view.margin_y) / scale));
    const wxImage before = kd_capture_screen();
    bool shown = false;
    window_test_when_shown("DLG_Grid", [&](wxWindow* dialog) {
        shown = true;
        kd_screenshot_window(dialog, "DLG_Grid.png", &before);
        window_test_click(dialog, "ID_close_grid");
    });
    window_test_click_canvas(frame, at);
    EXPECT_TRUE(window_test_run_until([&] { return shown && !modal_stack__innermost(); }));
}

TEST(GridWindow, OpeningValuesFromTheStoredKeys)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    measure_with_grid(sheet);
    const double m = vector_grid__min_spacing(&sheet.frame->view, sheet.v());
    ASSERT_GT(m, 0.2);
    ASSERT_LT(m, 2);
    struct Case {
        const char* name;
        const char* horz;
        const char* vert;
        const char* mark;
        double sheet_h;
        std::string h, v, shown_mark;
    } cases[] = {
        {"stored values", "5", "6", "1.5", 0, "5", "6", "1.5"},
        {"4.166666 shows cut to five characters", "4.166666", "4", "0", 0, "4.166", "4", "0"},
        {"0 and negatives give 4 and 1", "0", "-3", "-5", 0, "4", "4", "1"},
        {"texts that are no numbers", "abc", "1e400", "x", 0, "4", "4", "1"},
        {"the sheet's own spacing first", "5", "5", "1", 7, "7", "5", "1"},
        {"below the minimum: the minimum", "0.01", "0.01", "0.01", 0, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet.config()->Write("/Grid/Horz", c.horz);
        sheet.config()->Write("/Grid/Vert", c.vert);
        sheet.config()->Write("/Grid/Mark", c.mark);
        sheet.v()->grid_h_spacing_kept = c.sheet_h;
        ASSERT_TRUE(in_grid(sheet, [&](wxWindow* dialog) {
            if (c.h.empty()) {
                char text[32];
                vector_grid__format_spacing(m, text, sizeof text);
                EXPECT_EQ(text, control_text(dialog, "ID_spacing_h"));
                EXPECT_EQ(text, control_text(dialog, "ID_spacing_v"));
                snprintf(text, sizeof text, "%g", m / 2);
                EXPECT_EQ(text, control_text(dialog, "spacing_m"));
            } else {
                EXPECT_EQ(c.h, control_text(dialog, "ID_spacing_h"));
                EXPECT_EQ(c.v, control_text(dialog, "ID_spacing_v"));
                EXPECT_EQ(c.shown_mark, control_text(dialog, "spacing_m"));
            }
            EXPECT_EQ("Feet", control_text(dialog, "units"));
            EXPECT_EQ("", control_text(dialog, "explain"));
            EXPECT_FALSE(control_enabled(dialog, "ID_grid_counting")); // not the Count tool
            window_test_click(dialog, "ID_grid_off");
        }));
    }
    sheet.v()->grid_h_spacing_kept = 0;
}

TEST(GridWindow, FieldsFollowTheMinimumAndTheLink)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    measure_with_grid(sheet, MEASURE_TOOL_COUNT);
    sheet.config()->Write("/Grid/Chained", 1);
    sheet.config()->Write("/Grid/Horz", 5);
    ASSERT_TRUE(in_grid(sheet, [&](wxWindow* dialog) {
        EXPECT_FALSE(control_enabled(dialog, "ID_spacing_v")); // linked
        EXPECT_TRUE(control_enabled(dialog, "ID_grid_counting"));
        window_test_type(dialog, "ID_spacing_h", "2.5");
        EXPECT_EQ("2.5", control_text(dialog, "ID_spacing_v"));
        EXPECT_TRUE(control_enabled(dialog, "ID_grid_on"));
        window_test_type(dialog, "ID_spacing_h", "0.1");
        EXPECT_EQ("Currently the minimum spacing is " + minimum_text(sheet) + " Feet",
                  control_text(dialog, "explain"));
        EXPECT_FALSE(control_enabled(dialog, "ID_grid_on"));
        EXPECT_FALSE(control_enabled(dialog, "ID_grid_counting"));
        // Not a number: the buttons go off, the explanation stays.
        window_test_type(dialog, "ID_spacing_h", "4,5");
        EXPECT_FALSE(control_enabled(dialog, "ID_grid_on"));
        EXPECT_NE("", control_text(dialog, "explain"));
        // Unlinked: the vertical field is editable and keeps its text.
        window_test_click(dialog, "chained");
        EXPECT_TRUE(control_enabled(dialog, "ID_spacing_v"));
        EXPECT_EQ("0.1", control_text(dialog, "ID_spacing_v"));
        EXPECT_EQ(0, sheet.read_int("/Grid/Chained", 1));
        window_test_type(dialog, "ID_spacing_h", "3");
        EXPECT_EQ("0.1", control_text(dialog, "ID_spacing_v"));
        EXPECT_FALSE(control_enabled(dialog, "ID_grid_on"));
        window_test_type(dialog, "ID_spacing_v", "3");
        EXPECT_TRUE(control_enabled(dialog, "ID_grid_on"));
        EXPECT_EQ("", control_text(dialog, "explain"));
        // Linked again with a spacing below the minimum: the link does not
        // test it.
        window_test_type(dialog, "ID_spacing_h", "0.2");
        window_test_click(dialog, "chained");
        EXPECT_EQ("0.2", control_text(dialog, "ID_spacing_v"));
        EXPECT_TRUE(control_enabled(dialog, "ID_grid_on"));
        window_test_click(dialog, "ID_grid_off");
    }));
    EXPECT_EQ(1, sheet.read_int("/Grid/Chained", 0));
}

TEST(GridWindow, ClosesStoreOnlyAcceptableValues)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    measure_with_grid(sheet, MEASURE_TOOL_COUNT);
    sheet.config()->Write("/Grid/Chained", 0);
    sheet.config()->Write("/Grid/Horz", 5.0);
    sheet.config()->Write("/Grid/Vert", 6.0);
    sheet.config()->Write("/Grid/Mark", 1.0);
    vector* v = sheet.v();
    v->grid_h_spacing = 5;
    v->grid_v_spacing = 6;
    v->grid_chain = 1;
    v->grid_shown = 0;

    // The close button with an empty, a negative and a comma field: the old
    // values stay everywhere; the grid stays off; the colour is stored.
    ASSERT_TRUE(in_grid(sheet, [&](wxWindow* dialog) {
        window_test_type(dialog, "ID_spacing_h", "");
        window_test_type(dialog, "ID_spacing_v", "-3");
        window_test_type(dialog, "spacing_m", "4,5");
        window_test_control<wxColourPickerCtrl>(dialog, "grid_color")->SetColour(wxColour(200, 10, 20));
        window_test_click(dialog, "ID_close_grid");
    }));
    double stored = 0;
    sheet.config()->Read("/Grid/Horz", &stored);
    EXPECT_EQ(5, stored);
    sheet.config()->Read("/Grid/Vert", &stored);
    EXPECT_EQ(6, stored);
    sheet.config()->Read("/Grid/Mark", &stored);
    EXPECT_EQ(1, stored);
    EXPECT_EQ(5, v->grid_h_spacing);
    EXPECT_EQ(6, v->grid_v_spacing);
    EXPECT_EQ(1, v->grid_chain);
    EXPECT_FALSE(v->grid_shown);
    EXPECT_EQ(200, v->grid_color.r);
    EXPECT_EQ(200, sheet.read_int("/UserPreferences/Grid_Color/R", 0));
    EXPECT_EQ(20, sheet.read_int("/UserPreferences/Grid_Color/B", 0));

    // Grid Counting stores and switches the grid on with counting; the
    // next opening names the ON button "Just Grid".
    v->grid_h_spacing_kept = 9;
    ASSERT_TRUE(in_grid(sheet, [&](wxWindow* dialog) {
        window_test_type(dialog, "ID_spacing_h", "2.5");
        window_test_type(dialog, "ID_spacing_v", "3");
        window_test_type(dialog, "spacing_m", "0.01"); // below half the minimum: no marks
        window_test_click(dialog, "ID_grid_counting");
    }));
    EXPECT_TRUE(v->grid_shown);
    EXPECT_TRUE(v->grid_counting);
    EXPECT_EQ(2.5, v->grid_h_spacing);
    EXPECT_EQ(3, v->grid_v_spacing);
    EXPECT_EQ(0, v->grid_chain);
    EXPECT_EQ(0, v->grid_h_spacing_kept);
    sheet.config()->Read("/Grid/Horz", &stored);
    EXPECT_EQ(2.5, stored);
    ASSERT_TRUE(in_grid(sheet, [&](wxWindow* dialog) {
        EXPECT_EQ("Just Grid", std::string(window_test_control<wxButton>(dialog, "ID_grid_on")->GetLabel().utf8_str()));
        EXPECT_TRUE(control_enabled(dialog, "ID_grid_off"));
        window_test_type(dialog, "ID_spacing_h", "8");
        window_test_click(dialog, "ID_grid_off");
    }));
    // Grid OFF switches off and stores nothing.
    EXPECT_FALSE(v->grid_shown);
    EXPECT_FALSE(v->grid_counting);
    sheet.config()->Read("/Grid/Horz", &stored);
    EXPECT_EQ(2.5, stored);
}

TEST(GridWindow, OnASheetWithoutAResolutionCellsAreInUnitsPerPixel)
{
    if (!x_pointer_move(0, 0))
        GTEST_SKIP() << "the X server has no XTEST";
    window_test_sheet bare;
    bare.dpi = 0; // an image that tells no resolution
    measuring_sheet sheet({bare});
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    // 0.02 feet per pixel: cells of 4 feet are 200 pixels.
    ASSERT_TRUE(meas_modify__set_scale(sheet.v(), frame->view.sheet_id, 0.02, "Feet",
                                       frame->view.xform.image_w, frame->view.xform.image_h, true));
    const int place_point = sheet.v()->place_pt_zoom_action;
    sheet.v()->place_pt_zoom_action = 9;
    frame->Raise();
    measure_with_grid(sheet, MEASURE_TOOL_COUNT);
    vector* v = sheet.v();
    v->grid_counting = 1;
    v->grid_h_spacing = v->grid_v_spacing = 4;
    v->grid_origin = {300, 300};
    v->grid_width = 2000;
    v->grid_height = 1400;
    const geom_point origin = v->grid_origin;
    frame->view.regen_needed = 1;
    image__refresh_all(&frame->session_info, &frame->frame_info, &frame->view, true);
    window_test_pump(200);
    kd_screenshot_window(frame, "grid_without_resolution.png");
    // Two clicks mark a block of three by two cells: a count on each node.
    const int n = sheet.store()->in_progress;
    for (geom_point corner : {geom_point{origin.x + 190, origin.y + 190},
                              geom_point{origin.x + 700, origin.y + 500}}) {
        ASSERT_TRUE(sheet_pointer_move(frame, corner));
        sheet_pointer_click();
    }
    const saved_measure& counts = sheet.store()->measurements[n];
    std::vector<geom_point> nodes;
    for (int l = 1; l <= 2; l++)
        for (int k = 1; k <= 3; k++)
            nodes.push_back({origin.x + 200 * k, origin.y + 200 * l});
    EXPECT_EQ(nodes, std::vector<geom_point>(counts.points, counts.points + counts.point_count));
    sheet.v()->place_pt_zoom_action = place_point;
}
