// Turbo Review and its Auto-Change dialog on the real main frame, reached
// from Zizar Avir's Review button over a local folder project; the names
// Approve All and Stop store are read back from the local store.
#include "tests/support/screen_capture.h"
#include "tests/support/window_fixture.h"
#include "tests/windows/turbo_windows.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/records/volume_records.h"
#include "volume/volume_sheet_set.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

using lines = turbo_lines;

// Opens Zizar Avir from the sheet menu, then Turbo Review by its Review
// button, and runs `act` inside Turbo Review.
void open_review(KendavorFrame* frame, std::function<void(wxWindow*)> act)
{
    wxCommandEvent event(wxEVT_MENU, -31959);
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
    // A failed ASSERT leaves only this function, not the calling test, which then fails at its own
    // wait.
    ASSERT_TRUE(frame->WIN_TurboEdit->IsShown());
    // Registered before the click, as `act` has to run while the dialog is open.
    window_test_when_shown("DLG_TurboReview", std::move(act));
    // Posted, so this function returns before Turbo Review opens, and `act` runs later inside the
    // test's waiting loop. Whatever `act` captures by reference must therefore live until that
    // wait ends.
    frame->CallAfter([frame] { window_test_click(frame->WIN_TurboEdit, "ID_TurboReview"); });
}

// Looks at both dialogs, since Auto-Change opens on top of Turbo Review and either could be left
// behind.
bool review_closed(KendavorFrame* frame)
{
    return !window_test_is_open(frame->DLG_TurboReview) &&
           !window_test_is_open(frame->DLG_Auto_Change);
}

} // namespace

// 45 sheets make one full page of 30 and a second of 15, which covers the step between pages, the
// unused rows and the closing after the last page.
TEST(TurboReviewWindow, ApproveAllStoresPagesOfThirtyAndClosesAfterTheLast)
{
    KendavorFrame* frame = turbo_open_named(turbo_numbered(45, "a_%d"));
    // Set before the dialog opens, because the option is applied as a page is filled: a_1 is then
    // shown as a-1.
    frame->session_info.config->Write("/UserPreferences/TurboReviewAutoChange/UnderScoreToDash",
                                      true);
    bool first = false, second = false;
    open_review(frame, [&](wxWindow* d) {
        EXPECT_FALSE(frame->WIN_TurboEdit->IsShown());
        EXPECT_EQ("Total Sheets: 45", control_text(d, "total_sheets"));
        EXPECT_EQ("   1", control_text(d, "tr_pg_1"));
        EXPECT_EQ("   30", control_text(d, "tr_pg_30"));
        EXPECT_EQ("a-1", control_text(d, "tr_text_1"));   // shown changed, not stored yet
        EXPECT_EQ("a_1", turbo_stored_names(frame)[0]);
        const wxImage before = kd_capture_screen();
        kd_screenshot_window(d, "DLG_TurboReview.png", &before);
        // The page numbers take one width: two-digit rows line up with the rest.
        const int left = window_test_find_control(d, "tr_text_9")->GetPosition().x;
        EXPECT_EQ(left, window_test_find_control(d, "tr_text_10")->GetPosition().x);
        // Rows 16 to 30 are compared among themselves, separately from rows 1 to 15.
        EXPECT_EQ(window_test_find_control(d, "tr_text_16")->GetPosition().x,
                  window_test_find_control(d, "tr_text_30")->GetPosition().x);
        // Stores this page only and fills the next one in the same dialog. Row 1 now stands for
        // sheet 31 and row 15 for sheet 45, while rows 16 to 30 are blank and disabled.
        window_test_click(d, "tr_approve_all");
        first = true;
        EXPECT_EQ("   31", control_text(d, "tr_pg_1"));
        EXPECT_EQ("a-45", control_text(d, "tr_text_15"));
        EXPECT_EQ("", control_text(d, "tr_pg_16"));
        EXPECT_FALSE(control_enabled(d, "tr_text_16"));
        EXPECT_FALSE(control_enabled(d, "tr_stop_30"));
        // The page boundary in the store: index 29 is sheet 30, already changed, and index 30 is
        // sheet 31, still as it was opened.
        EXPECT_EQ("a-30", turbo_stored_names(frame)[29]);
        EXPECT_EQ("a_31", turbo_stored_names(frame)[30]);
        // This was the last page, so the dialog closes and no control of it is read afterwards.
        window_test_click(d, "tr_approve_all");
        second = true;
    });
    EXPECT_TRUE(window_test_run_until([&] { return second && review_closed(frame); }));
    EXPECT_TRUE(first);
    EXPECT_EQ(turbo_numbered(45, "a-%d"), turbo_stored_names(frame));
}

TEST(TurboReviewWindow, StopStoresTheRowsAboveAndReturnsToZizarAvir)
{
    // Stop stores the rows above it and not its own. Stop on row 1 stores nothing, so even the X-2
    // typed in row 2 is lost; stop on row 5 stores rows 1 to 4, with X-2 as typed and the others
    // with a dash.
    const struct {
        int stop_row;        // 1-based
        lines stored;
    } cases[] = {
        {1, {"s_1", "s_2", "s_3", "s_4", "s_5", "s_6"}},
        {5, {"s-1", "X-2", "s-3", "s-4", "s_5", "s_6"}},
    };
    for (const auto& c : cases) {
        // Every case opens its project anew, so names stored by one case cannot reach the next.
        KendavorFrame* frame = turbo_open_named(turbo_numbered(6, "s_%d"));
        frame->session_info.config->Write(
            "/UserPreferences/TurboReviewAutoChange/UnderScoreToDash", true);
        bool stopped = false;
        open_review(frame, [&](wxWindow* d) {
            window_test_type(d, "tr_text_2", "X-2");
            window_test_click(d, ("tr_stop_" + std::to_string(c.stop_row)).c_str());
            stopped = true;
        });
        // Waits for Zizar Avir as well, since it comes back only as the review ends.
        EXPECT_TRUE(window_test_run_until(
            [&] { return stopped && review_closed(frame) && frame->WIN_TurboEdit->IsShown(); }));
        EXPECT_EQ(c.stored, turbo_stored_names(frame)) << "stop on row " << c.stop_row;
        // The sheet of the stopped row is shown, ready to be edited: row 5 is index 4.
        EXPECT_EQ(c.stop_row - 1, frame->view.sheet_index);
        window_test_click(frame->WIN_TurboEdit, "ID_close_turbo_edit");
    }
}

TEST(TurboReviewWindow, AnEmptiedRowClosesTheStopsBelowAndEnterIsRemoved)
{
    KendavorFrame* frame = turbo_open_named(turbo_numbered(4, "R-%d"));
    bool done = false;
    open_review(frame, [&](wxWindow* d) {
        window_test_type(d, "tr_text_2", "");
        // Stop on row 2 stores only row 1, so it stays allowed. Stops further down, and Approve
        // All, would store the empty name.
        EXPECT_TRUE(control_enabled(d, "tr_stop_2"));
        EXPECT_FALSE(control_enabled(d, "tr_stop_3"));
        EXPECT_FALSE(control_enabled(d, "tr_approve_all"));
        // The newline stands for Enter; it is taken out of the text, and the filled row opens the
        // stops below again.
        window_test_type(d, "tr_text_2", "R-2b\n");
        EXPECT_EQ("R-2b", control_text(d, "tr_text_2"));
        EXPECT_TRUE(control_enabled(d, "tr_stop_4"));
        EXPECT_TRUE(control_enabled(d, "tr_approve_all"));
        // The close button drops every edit.
        window_test_click(d, "ID_close_turbo_review");
        done = true;
    });
    EXPECT_TRUE(window_test_run_until([&] { return done && review_closed(frame); }));
    EXPECT_EQ(turbo_numbered(4, "R-%d"), turbo_stored_names(frame));
    // Closing by the button does not lead back to Zizar Avir, unlike a stop.
    EXPECT_FALSE(frame->WIN_TurboEdit->IsShown());
}

TEST(AutoChangeWindow, ApplyStoresTheOptionsAndRefillsThePage)
{
    // The first name has a part ending in ^, an underscore and a dash, so each option leaves its
    // own trace; C-2 has only a dash and should come through unchanged.
    KendavorFrame* frame = turbo_open_named({"0012^A_1-B", "C-2"});
    wxConfigBase* config = frame->session_info.config;
    bool done = false;
    open_review(frame, [&](wxWindow* d) {
        window_test_type(d, "tr_text_2", "typed");
        window_test_when_shown("DLG_Auto_Change", [&](wxWindow* a) {
            // Apply is enabled only while the options differ from the stored ones, so clicking one
            // option twice disables it again.
            EXPECT_FALSE(control_enabled(a, "auto_change_apply"));
            window_test_click(a, "turbo_review_dash_space");
            EXPECT_TRUE(control_enabled(a, "auto_change_apply"));
            window_test_click(a, "turbo_review_dash_space");   // back as stored
            EXPECT_FALSE(control_enabled(a, "auto_change_apply"));
            window_test_click(a, "turbo_review_under_space");
            window_test_click(a, "turbo_review_under_dash");
            window_test_click(a, "turbo_review_remove_sort");
            const wxImage before = kd_capture_screen();
            kd_screenshot_window(a, "DLG_Auto_Change.png", &before);
            window_test_click(a, "auto_change_apply");
        });
        // Returns only after Auto-Change has closed, so the page can be checked straight away.
        window_test_click(d, "auto_change");
        EXPECT_FALSE(window_test_is_open(frame->DLG_Auto_Change));
        // Removing the sort part drops 0012^, and the underscore becomes a space; the dash stays,
        // which gives A 1-B.
        EXPECT_EQ("A 1-B", control_text(d, "tr_text_1"));
        EXPECT_EQ("C-2", control_text(d, "tr_text_2"));   // the typed edit is replaced
        window_test_click(d, "ID_close_turbo_review");
        done = true;
    });
    EXPECT_TRUE(window_test_run_until([&] { return done && review_closed(frame); }));
    // Each default is the opposite of the expected value, so a setting that was never written
    // fails its check.
    EXPECT_TRUE(config->ReadBool("/UserPreferences/TurboReviewAutoChange/UnderScoreToSpace", false));
    EXPECT_FALSE(config->ReadBool("/UserPreferences/TurboReviewAutoChange/UnderScoreToDash", true));
    EXPECT_TRUE(config->ReadBool("/UserPreferences/TurboReviewAutoChange/RemoveSort", false));
    // Apply changed the settings and the shown page only; the review was then closed without
    // approving, so the store keeps the names it was opened with.
    EXPECT_EQ((lines{"0012^A_1-B", "C-2"}), turbo_stored_names(frame));
}
