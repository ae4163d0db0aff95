// Basic mode on the real main frame: the sample project opened without a
// server login, as the program opens it when no server is set. The inputs
// that basic mode greys in the Item Creator, Create Item and the Item
// Summary say why in their tips, and the same controls carry their own
// tips again in a signed-in session. New Measurement Group switches to
// temporary measurements, and the saved measurements leave the sheet.
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tests/windows/item_windows.h"
#include "tests/windows/sample_project_steps.h"

#include "app/basic_mode_tips.h"
#include "app/bridge_session.h"
#include "app/session_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/pickerbase.h>
#include <wx/uiaction.h>

namespace {

// The tip the user sees over control `name` (a picker's is its button's).
std::string basic_tip_of(wxWindow* window, const char* name)
{
    wxWindow* control = window_test_find_control(window, name);
    if (auto* picker = dynamic_cast<wxPickerBase*>(control))
        control = picker->GetPickerCtrl();
    return control ? control->GetToolTipText().utf8_string() : "<no control>";
}

// Each of `names` in `window` is greyed and says that basic mode is why.
void expect_basic_greyed_with_reason(wxWindow* window, const std::vector<const char*>& names)
{
    const std::string reason = basic_mode_tip().utf8_string();
    for (const char* name : names) {
        EXPECT_FALSE(items_enabled(window, name)) << name;
        EXPECT_EQ(reason, basic_tip_of(window, name)) << name;
    }
}

// The Item Creator's inputs for a group's attributes, which a temporary
// measurement in basic mode never has.
const std::vector<const char*> k_basic_group_inputs = {
    "ID_group_work_type", "ID_group_work_type_pd", "ID_group_location", "ID_group_location_pd",
    "ID_line_width", "line_color", "ID_group_symbol", "ID_library", "ID_group_delete"};

// Create Item's factors and production rate.
const std::vector<const char*> k_basic_formula_inputs = {"multiplier_1", "multiplier_2", "divisor_1",
                                                   "divisor_2", "labor_unit_top",
                                                   "labor_unit_bot"};

// The shown view image, regenerated when `regen` (as after a change of
// the sheet's measurements) or as the canvas holds it now.
wxImage view_image(KendavorFrame* frame, bool regen)
{
    if (regen) {
        frame->view.regen_needed = 1;
        frame->frame_info.canvas->Refresh();
        window_test_run_until([&] { return frame->view.regen_needed == 0; }, 5000);
    }
    window_test_pump(100);
    return frame->view.client_bmp ? frame->view.client_bmp->ConvertToImage() : wxImage();
}

// The number of pixels in which two pictures of one size differ; -1 for
// pictures of different sizes.
int pixels_apart(const wxImage& a, const wxImage& b)
{
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return -1;
    const unsigned char *p = a.GetData(), *q = b.GetData();
    int count = 0;
    for (int i = 0; i < a.GetWidth() * a.GetHeight(); i++, p += 3, q += 3)
        if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2])
            count++;
    return count;
}

} // namespace

TEST(BasicModeTipsWindow, GreyedInputsSayWhyAndGetTheirOwnTipsBack)
{
    if (kd_test_on_own_display())
        return;
    KendavorFrame* frame = window_test_frame();
    session_info* s = &frame->session_info;
    window_test_close_project(frame);
    project_checkin(s, &frame->frame_info, &frame->view, &frame->vector, 0, frame);
    set_basic_mode(s, &frame->frame_info, &frame->view, 1, 0);
    ASSERT_TRUE(sample_project_open(frame, sample_project_copy(frame), "A-101"));
    ASSERT_EQ(1, frame->vector.basic_mode);
    items_set_scale(frame, 4.0);
    const std::string reason = basic_mode_tip().utf8_string();

    // The Item Creator without a group, then with the temporary group that
    // New Measurement Group makes in basic mode: Create Item is open to it,
    // the group's attributes are not.
    bool created = false;
    window_test_when_shown("DLG_ItemCreator", [&](wxWindow* w) {
        expect_basic_greyed_with_reason(w, k_basic_group_inputs);
        expect_basic_greyed_with_reason(w, {"create_area", "ID_current_location", "ID_mini_creator"});
        window_test_click(w, "ID_group_new");
        EXPECT_TRUE(items_enabled(w, "create_area"));
        EXPECT_EQ("Use this Summed Quantity to create a Quantity Item", basic_tip_of(w, "create_area"));
        expect_basic_greyed_with_reason(w, k_basic_group_inputs);
        window_test_when_shown("DLG_CreateItem", [&](wxWindow* item) {
            expect_basic_greyed_with_reason(item, k_basic_formula_inputs);
            EXPECT_TRUE(items_enabled(item, "item_num"));
            EXPECT_EQ("Item #", basic_tip_of(item, "item_num"));
            // The tip as the user sees it, over the greyed second multiplier.
            wxWindow* field = window_test_find_control(item, "multiplier_2");
            wxUIActionSimulator pointer;
            pointer.MouseMove(field->GetScreenRect().GetPosition() + wxPoint(6, 6));
            window_test_pump(1500);
            kd_screenshot_screen("basic_mode_tip.png");
            window_test_when_shown("DLG_ItemCreator", [&](wxWindow* again) {
                window_test_click(again, "ID_close_groups");
            });
            window_test_click(item, "ID_close_createitem");
            created = true;
        });
        window_test_click(w, "create_area");
    });
    items_send_tool(frame, "ID_Measure");
    ASSERT_TRUE(window_test_run_until([&] { return created && items_windows_closed(frame); }));

    // The Item Summary: numbering needs the stores.
    bool summarised = false;
    window_test_when_shown("DLG_ItemSummary", [&](wxWindow* w) {
        expect_basic_greyed_with_reason(w, {"gen_item_nums"});
        window_test_click(w, "ID_close_summary");
        summarised = true;
    });
    items_send_tool(frame, "ID_Items");
    ASSERT_TRUE(window_test_run_until([&] { return summarised && items_windows_closed(frame); }));
    project_checkin(s, &frame->frame_info, &frame->view, &frame->vector, 0, frame);
    set_basic_mode(s, &frame->frame_info, &frame->view, 0, 0);

    // Signed in, the same controls are open to the user and carry their own
    // tips again (or none).
    frame = items_open_project({window_test_sheet()}, 4.0);
    items_add_group(frame, "Flooring");
    frame->vector.current_group_index = 0;
    ASSERT_TRUE(items_in_item_creator(frame, [&](wxWindow* w) {
        for (const char* name : k_basic_group_inputs) {
            EXPECT_TRUE(items_enabled(w, name)) << name;
            EXPECT_NE(reason, basic_tip_of(w, name)) << name;
        }
        EXPECT_EQ("Select the color for all the Measurements in this Group", basic_tip_of(w, "line_color"));
        EXPECT_EQ("", basic_tip_of(w, "ID_group_work_type"));
        window_test_click(w, "ID_close_groups");
    }));
    window_test_close_project(frame);
}

// The sample project in basic mode with a measurement saved on its sheet:
// New Measurement Group says the saved measurements will be hidden while
// temporary ones are used, and they leave the sheet at once, behind the
// Item Creator that stays open.
TEST(BasicModeTipsWindow, NewGroupHidesTheSavedMeasurementsAtOnce)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = &frame->session_info;
    window_test_close_project(frame);
    project_checkin(s, &frame->frame_info, &frame->view, &frame->vector, 0, frame);
    set_basic_mode(s, &frame->frame_info, &frame->view, 1, 0);
    ASSERT_TRUE(sample_project_open(frame, sample_project_copy(frame), "A-101"));
    ASSERT_EQ(1, frame->vector.basic_mode);
    items_set_scale(frame, 4.0);
    const wxImage bare = view_image(frame, true);
    const int n = items_add_group(frame, "Flooring");
    const int w = frame->view.xform.image_w, h = frame->view.xform.image_h;
    items_add_rectangle(frame, n, {w / 4, h / 4}, {w * 3 / 4, h * 3 / 4}, 4.0);
    const int measured = pixels_apart(bare, view_image(frame, true));
    ASSERT_GT(measured, 1000);

    window_test_answers answers;
    bool looked = false;
    int shown_behind = -1;  // pixels of the view image apart from the bare sheet
    window_test_when_shown("DLG_ItemCreator", [&](wxWindow* creator) {
        window_test_click(creator, "ID_group_new");
        window_test_pump(500);
        shown_behind = pixels_apart(bare, view_image(frame, false));
        kd_screenshot_screen("basic_mode_temporary_group.png");
        looked = true;
        window_test_click(creator, "ID_close_groups");
    });
    items_send_tool(frame, "ID_Measure");
    ASSERT_TRUE(window_test_run_until([&] { return looked && items_windows_closed(frame); }));
    EXPECT_EQ((std::vector<std::string>{"The saved measurements will be hidden while you use "
                                        "temporary measurements.\n(Clear this from Item Summary "
                                        "to restore.)"}),
              answers.texts);
    EXPECT_EQ(1, frame->vector.tmp_measure_mode);
    EXPECT_EQ(0, shown_behind);

    frame->vector.tmp_measure_mode = 0;
    project_checkin(s, &frame->frame_info, &frame->view, &frame->vector, 0, frame);
    set_basic_mode(s, &frame->frame_info, &frame->view, 0, 0);
}
