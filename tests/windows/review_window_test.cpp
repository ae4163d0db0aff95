// The Review window on the real main frame: opened by the context menu's
// Measurement Review (-31976) on a shape or a legend row, its place among
// the sheet's groups and the stepping, the settings reset at each opening,
// labels and highlight redrawing the sheet, the labels' units in the
// account's own names, the window it returns to (none, the Item Creator,
// the Item Summary), the sheet buttons and the remembered place.
#include "tests/windows/item_windows.h"

#include "tests/support/gui_test.h"
#include "tests/support/screen_capture.h"

#include "core/records/volume_records.h"
#include "ui/items/group_dialog.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/radiobox.h>
#include <wx/slider.h>

namespace {

// Three groups on the first sheet (store 0, 2, 3) and one on the second
// (store 1), each with a rectangle and an area item.
KendavorFrame* review_project()
{
    KendavorFrame* frame = items_open_project(std::vector<window_test_sheet>(3));
    const int second_sheet = frame->frame_info.sheets[1].sheet_id;
    const char* work_types[4] = {"Drywall", "Paint", "", "Flooring"};
    for (int k = 0; k < 4; k++) {
        int n = items_add_group(frame, work_types[k], k == 1 ? second_sheet : 0);
        items_add_rectangle(frame, n, {200 + 500 * k, 200}, {600 + 500 * k, 900}, 1.0);
        items_add_item(frame, n, ("09-" + std::to_string(100 + k)).c_str());
    }
    return frame;
}

void send_command(KendavorFrame* frame, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
}

// The context menu on the first shape of measurement m.
void review_from_context(KendavorFrame* frame, int m)
{
    frame->vector.context_measure = m;
    frame->vector.context_shape = 0;
    frame->vector.context_hit_value_1 = 2;
    send_command(frame, -31976);
}

wxImage canvas_picture(KendavorFrame* frame)
{
    window_test_pump(400);
    return kd_capture_window(frame->frame_info.canvas);
}

// Clicks `button` of the Review window, closing the window `name` that
// opens from it (its modal loop runs inside the click). True when it opened.
bool click_and_close(KendavorFrame* frame, const char* button, const char* name,
                     const char* close)
{
    bool shown = false;
    const std::string close_button = close;
    window_test_when_shown(name, [&shown, close_button](wxWindow* window) {
        shown = true;
        window_test_click(window, close_button.c_str());
    });
    window_test_click(frame->WIN_Review, button);
    return window_test_run_until([&] { return shown; });
}

bool review_shown(KendavorFrame* frame)
{
    return frame->session_info.review_mode && frame->WIN_Review->IsShown();
}

} // namespace

TEST(ReviewWindow, StepsTheSheetsGroupsAndRedrawsWithItsSettings)
{
    KendavorFrame* frame = review_project();
    session_info& s = frame->session_info;
    wxWindow* w = frame->WIN_Review;
    kd_test_config()->Write("/UserPreferences/Measurement_Review/Highlight", 1L);
    // Settings left from an earlier opening are reset.
    s.review_label_size = 22;
    s.review_all = 1;
    s.review_label_counts = 1;
    review_from_context(frame, 2); // a shape of store group 2
    ASSERT_TRUE(window_test_wait_mapped(w));
    EXPECT_TRUE(review_shown(frame));
    EXPECT_EQ(0, s.review_return_to);
    EXPECT_EQ(2, frame->vector.current_group_index);
    EXPECT_EQ("2 of 3", items_label(w, "display_review_sequence"));
    EXPECT_TRUE(items_enabled(w, "ID_review_prior"));
    EXPECT_TRUE(items_enabled(w, "ID_review_next"));
    EXPECT_FALSE(items_enabled(w, "work_type_label")); // the group has no work type
    EXPECT_EQ("", items_label(w, "work_type_text"));
    EXPECT_EQ("09-102", items_cell(w, "review_quantity_items", 0, 0));
    EXPECT_EQ(14, s.review_label_size);
    EXPECT_EQ(14, window_test_control<wxSlider>(w, "ID_review_size")->GetValue());
    EXPECT_EQ(0, s.review_all);
    EXPECT_EQ(0, s.review_label_counts);
    EXPECT_EQ(1, window_test_control<wxRadioBox>(w, "ID_review_labels")->GetSelection());
    EXPECT_EQ(1, s.review_labels);
    EXPECT_EQ(1, s.review_highlight);
    window_test_pump(300);
    kd_screenshot_screen("WIN_Review.png");

    window_test_click(w, "ID_review_next");
    EXPECT_EQ(3, frame->vector.current_group_index);
    EXPECT_EQ("3 of 3", items_label(w, "display_review_sequence"));
    EXPECT_FALSE(items_enabled(w, "ID_review_next"));
    EXPECT_EQ("Flooring", items_label(w, "work_type_text"));
    window_test_click(w, "ID_review_prior");
    window_test_click(w, "ID_review_prior");
    EXPECT_EQ(0, frame->vector.current_group_index);
    EXPECT_EQ("1 of 3", items_label(w, "display_review_sequence"));
    EXPECT_FALSE(items_enabled(w, "ID_review_prior"));

    // Labels and the highlight change what the sheet shows.
    const wxImage labelled = canvas_picture(frame);
    window_test_choose(w, "ID_review_labels", 0);
    EXPECT_EQ(0, s.review_labels);
    const wxImage plain = canvas_picture(frame);
    EXPECT_FALSE(kd_pictures_equal(labelled, plain));
    window_test_click(w, "ID_highlight_group");
    EXPECT_EQ(0, s.review_highlight);
    long stored = 1;
    kd_test_config()->Read("/UserPreferences/Measurement_Review/Highlight", &stored);
    EXPECT_EQ(0, stored);
    EXPECT_FALSE(kd_pictures_equal(plain, canvas_picture(frame)));
    window_test_choose(w, "ID_review_labels", 3);
    EXPECT_EQ(1, s.review_number_counts);
    EXPECT_EQ(0, s.review_label_items);

    // Closing with nothing to return to opens nothing.
    window_test_click(w, "ID_close_review");
    EXPECT_EQ(0, s.review_mode);
    EXPECT_FALSE(w->IsShown());
    window_test_pump(200);
    EXPECT_FALSE(window_test_is_open(frame->DLG_ItemCreator));
    window_test_close_project(frame);
}

TEST(ReviewWindow, SheetLabelsNameTheUnitsAsTheAccountDoes)
{
    KendavorFrame* frame = review_project();
    session_info& s = frame->session_info;
    wxWindow* w = frame->WIN_Review;
    util_strncpy(s.custom_units[1], "SF", sizeof s.custom_units[1]);
    review_from_context(frame, 0);
    ASSERT_TRUE(window_test_wait_mapped(w));
    ASSERT_EQ(1, s.review_labels);
    // The label of the group's one rectangle hangs right of its first corner.
    const wxRect label_area(window_test_sheet_to_canvas(frame, {150, 150}),
                            window_test_sheet_to_canvas(frame, {1100, 600}));
    const wxImage own = canvas_picture(frame).GetSubImage(label_area);
    kd_screenshot_window(frame->frame_info.canvas, "review_label_own_units.png");
    s.custom_units[1][0] = 0;
    window_test_choose(w, "ID_review_labels", 0);
    window_test_choose(w, "ID_review_labels", 1);
    const wxImage standard = canvas_picture(frame).GetSubImage(label_area);
    EXPECT_FALSE(kd_pictures_equal(own, standard)) << "the label kept the stored unit name";
    window_test_click(w, "ID_close_review");
    window_test_close_project(frame);
}

// Measurement Review on a legend row (a group recorded, no shape) reviews
// that row's group, not the current one, and uses the record up.
TEST(ReviewWindow, FromALegendRowReviewsTheRowsGroup)
{
    KendavorFrame* frame = review_project();
    wxWindow* w = frame->WIN_Review;
    frame->vector.current_group_index = 0;
    frame->vector.context_measure = -1;
    frame->vector.context_shape = -1;
    frame->vector.context_group = 3;
    frame->vector.context_sheet_id = frame->view.sheet_id;
    const wxImage before = kd_capture_screen();
    send_command(frame, -31976);
    ASSERT_TRUE(window_test_wait_mapped(w));
    EXPECT_EQ(3, frame->vector.current_group_index);
    EXPECT_EQ("3 of 3", items_label(w, "display_review_sequence"));
    EXPECT_EQ("Flooring", items_label(w, "work_type_text"));
    EXPECT_EQ("09-103", items_cell(w, "review_quantity_items", 0, 0));
    EXPECT_EQ(-1, frame->vector.context_group);
    kd_screenshot_screen("WIN_Review_legend_row.png", &before);
    window_test_click(w, "ID_close_review");
    window_test_close_project(frame);
}

TEST(ReviewWindow, ClosingReturnsWhereItWasOpenedFrom)
{
    KendavorFrame* frame = review_project();
    session_info& s = frame->session_info;
    wxWindow* w = frame->WIN_Review;
    frame->vector.current_group_index = 0;

    // From the Item Creator's Review button: back to the Item Creator.
    ASSERT_TRUE(items_in_item_creator(frame, [](wxWindow* creator) {
        window_test_click(creator, "ID_review_group");
    }));
    ASSERT_TRUE(window_test_run_until([&] { return review_shown(frame); }));
    EXPECT_EQ(1, s.review_return_to);
    EXPECT_TRUE(click_and_close(frame, "ID_close_review", "DLG_ItemCreator", "ID_close_groups"));

    // From the Item Summary: back to it.
    group_review__open(frame, 2);
    EXPECT_TRUE(click_and_close(frame, "ID_close_review", "DLG_ItemSummary", "ID_close_summary"));

    // Edit Measurement reopens the Item Creator whoever opened the window.
    group_review__open(frame, 0);
    EXPECT_TRUE(click_and_close(frame, "review_edit_group", "DLG_ItemCreator", "ID_close_groups"));
    EXPECT_FALSE(review_shown(frame));

    // A sheet button first: the next sheet with measurements is loaded,
    // the window stays, and closing afterwards returns nowhere.
    frame->vector.current_group_index = 0;
    group_review__open(frame, 1);
    window_test_click(w, "ID_sheet_next");
    EXPECT_EQ(1, frame->view.sheet_index);
    EXPECT_TRUE(review_shown(frame));
    EXPECT_EQ(1, frame->vector.current_group_index);
    EXPECT_EQ("1 of 1", items_label(w, "display_review_sequence"));
    EXPECT_EQ(0, s.review_return_to);
    {
        window_test_answers answers;
        window_test_click(w, "ID_sheet_next");
        EXPECT_EQ((std::vector<std::string>{"No more sheets with measurements found."}),
                  answers.texts);
    }
    window_test_click(w, "ID_close_review");
    window_test_pump(300);
    EXPECT_FALSE(window_test_is_open(frame->DLG_ItemCreator));
    window_test_close_project(frame);
}

TEST(ReviewWindow, RemembersWhereItWasMovedAndFallsBackOnADisplay)
{
    KendavorFrame* frame = review_project();
    auto* w = frame->WIN_Review.get();
    frame->vector.current_group_index = 0;
    // A place whose centre is on no display gives the default place.
    kd_test_config()->Write("/UserPreferences/ReviewWindow/Left", 9000L);
    kd_test_config()->Write("/UserPreferences/ReviewWindow/Top", 9000L);
    group_review__open(frame, 0);
    ASSERT_TRUE(window_test_wait_mapped(w));
    window_test_pump(200);
    EXPECT_LT(w->GetPosition().x, 100);
    w->Move(300, 240);
    ASSERT_TRUE(window_test_run_until([&] {
        long left = -1;
        kd_test_config()->Read("/UserPreferences/ReviewWindow/Left", &left);
        return left == w->GetPosition().x && left != 9000;
    }, 5000));
    long top = -1;
    kd_test_config()->Read("/UserPreferences/ReviewWindow/Top", &top);
    EXPECT_EQ(w->GetPosition().y, top);
    frame->m_modeless_close_all(false, false); // closes it, returning nowhere
    EXPECT_FALSE(frame->session_info.review_mode);
    window_test_close_project(frame);
}
