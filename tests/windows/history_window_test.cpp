// The Sheet History window on the real main frame: the entries it lists for
// the revisions of the sheet's annotations (read back from the item
// database's table), the view at a chosen time, and every way of closing it
// returning the view to the present.
#include "app/tool_windows.h"
#include "core/util_array.h"
#include "core/util_dates.h"
#include "measure/model/vector_saved_access.h"
#include "tests/support/screen_capture.h"
#include "tests/windows/measuring_sheet.h"
#include "ui/annot/store/annot_text.h"
#include "ui/library/store/item_db.h"
#include "ui/measure/history_window.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/toplevel.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const unsigned int T = 1700000000;

struct revision {
    int id, rev;
    unsigned int when, when_hid;
    int hidden;
    int x;              // the rectangle's left edge
    int r, g, b;
    int link_volume, link_sheet;
    bool last;
};

// Appends a record of a red rectangle on the sheet on view.
void add_revision(measuring_sheet& sheet, const revision& r)
{
    vector_saved* store = sheet.store();
    ASSERT_EQ(1, util_array_reserve(store->annotation_count + 1, &store->annotations,
                                    &store->annotation_capacity));
    saved_annot& a = store->annotations[store->annotation_count++];
    memset(&a, 0, sizeof a);
    a.annot_id = r.id;
    a.rev = r.rev;
    a.sheet_id = sheet.frame->view.sheet_id;
    a.type = ANNOT_RECT;
    a.points = (geom_point*)malloc(2 * sizeof(geom_point));
    a.points[0] = {r.x, 200};
    a.points[1] = {r.x + 300, 500};
    a.point_count = 2;
    a.line_thickness = 12;
    a.color = {(unsigned char)r.r, (unsigned char)r.g, (unsigned char)r.b};
    a.when = r.when;
    a.when_hid = r.when_hid;
    a.hidden = r.hidden;
    a.ref_volume_id = r.link_volume;
    a.ref_sheet_id = r.link_sheet;
    a.last = r.last;
}

std::string history_cell(wxListCtrl* list, long row, int column)
{
    return std::string(list->GetItemText(row, column).utf8_str());
}

wxListCtrl* history_list()
{
    return window_test_control<wxListCtrl>(window_test_window("WIN_History"), "history_list");
}

void choose_row(long row)
{
    window_test_select_row(window_test_window("WIN_History"), "history_list", row);
}

// The canvas after the view was regenerated.
wxImage painted(KendavorFrame* frame)
{
    frame->view.regen_needed = 1;
    frame->frame_info.canvas->Refresh();
    frame->frame_info.canvas->Update();
    window_test_pump(200);
    return frame->view.client_bmp ? frame->view.client_bmp->ConvertToImage() : wxImage();
}

} // namespace

TEST(HistoryWindow, ListsEachRevisionOncePerSecondAndShowsTheSheetThen)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    const int s = frame->view.sheet_id;
    const revision revisions[] = {
        {1, 0, T + 10, 0, -1, 100, 200, 0, 0, 0, 0, false},
        {1, 1, T + 20, 0, -1, 600, 200, 0, 0, 0, 0, false},   // moved
        {1, 2, T + 30, 0, -1, 600, 0, 0, 200, 0, 0, false},   // recoloured
        {1, 3, T + 40, 0, -1, 600, 0, 0, 200, -3, s + 1, false},
        {1, 4, T + 50, T + 60, 1, 600, 0, 0, 200, 0, 0, true}, // unlinked, then hidden
        {2, 0, T + 60, 0, 0, 1200, 0, 150, 0, 0, 0, true},    // the second of the hiding
        {3, 0, T + 70, T + 80, 1, 1800, 0, 150, 0, 0, 0, false},
        {3, 1, T + 90, 0, 0, 1800, 0, 150, 0, 0, 0, true},    // shown again
        {4, 0, 1, 0, 0, 2200, 0, 150, 0, 0, 0, true},          // no time of its own
        {5, 0, T + 100, T + 5, 0, 2400, 0, 150, 0, 0, 0, true}, // hidden "before" drawn
    };
    for (const revision& r : revisions)
        add_revision(sheet, r);
    char type[31];
    vector_annot_aux__type_name(ANNOT_RECT, 0, 0, type, sizeof type);

    const wxImage present = painted(frame);
    history_window_show(frame);
    ASSERT_TRUE(history_window_is_open());
    wxListCtrl* list = history_list();
    ASSERT_NE(nullptr, list);
    const std::vector<std::pair<unsigned int, std::string>> expected = {
        {T + 10, "Drawn"}, {T + 20, "Re-drawn"}, {T + 30, "Edit"}, {T + 40, "Linked"},
        {T + 50, "Unlinked"}, {T + 60, "Hid"}, {T + 70, "Drawn"}, {T + 80, "Hid"},
        {T + 90, "Un-hid"}, {T + 100, "Drawn"}};
    ASSERT_EQ((int)expected.size() + 1, list->GetItemCount());
    EXPECT_EQ("     Before Annotations", history_cell(list, 0, 0));
    EXPECT_EQ(1, (long)list->GetItemData(0));
    for (size_t i = 0; i < expected.size(); i++) {
        SCOPED_TRACE(expected[i].second);
        EXPECT_EQ((long)expected[i].first, (long)list->GetItemData((long)i + 1));
        EXPECT_EQ(expected[i].second, history_cell(list, (long)i + 1, 1));
        EXPECT_EQ(type, history_cell(list, (long)i + 1, 2));
    }
    char when[64];
    util_wx_time_text(T + 10, when, sizeof when);
    EXPECT_EQ(when, history_cell(list, 1, 0));
    // The table holds what the list shows.
    item_db_rows rows;
    ASSERT_EQ((int)expected.size(),
              item_db__query(&frame->session_info.item_db,
                             "SELECT time, action FROM annot_history ORDER BY time", &rows));
    EXPECT_EQ(std::to_string(T + 60) + "\tHid", std::string(rows.rows[5]));
    item_db__free_rows(&rows);

    // Opened at the newest entry, highlighting.
    EXPECT_EQ(T + 100, frame->vector.history_time);
    EXPECT_TRUE(frame->vector.history_highlight);
    // Before Annotations: the sheet without any.
    const wxImage before_screen = kd_capture_screen();
    choose_row(0);
    EXPECT_EQ(1u, frame->vector.history_time);
    const wxImage bare = painted(frame);
    ASSERT_TRUE(bare.IsOk() && present.IsOk());
    EXPECT_FALSE(memcmp(bare.GetData(), present.GetData(),
                        (size_t)bare.GetWidth() * bare.GetHeight() * 3) == 0);
    choose_row(2); // moved, still red
    EXPECT_EQ(T + 20, frame->vector.history_time);
    const wxImage then = painted(frame);
    EXPECT_FALSE(memcmp(bare.GetData(), then.GetData(),
                        (size_t)bare.GetWidth() * bare.GetHeight() * 3) == 0);
    kd_screenshot_window(window_test_window("WIN_History"), "WIN_History.png", &before_screen);

    // Its close button returns the view to the present.
    window_test_click(window_test_window("WIN_History"), "ID_close_history");
    EXPECT_FALSE(history_window_is_open());
    EXPECT_EQ(0u, frame->vector.history_time);
    EXPECT_FALSE(window_test_window("WIN_History")->IsShown());

    // A click in the sheet's history corner opens it, a second one closes it.
    const double scale = frame->view.content_scale > 0 ? frame->view.content_scale : 1;
    const wxPoint corner((int)(frame->view.phy_client_w / scale) - 15, 15);
    window_test_click_canvas(frame, corner);
    ASSERT_TRUE(window_test_run_until([] { return history_window_is_open(); }, 5000));
    window_test_wait_mapped(window_test_window("WIN_History"));
    choose_row(0);
    window_test_click_canvas(frame, corner);
    ASSERT_TRUE(window_test_run_until([] { return !history_window_is_open(); }, 5000));
    EXPECT_EQ(0u, frame->vector.history_time);

    // Closing the tool windows closes it too, back to the present.
    history_window_show(frame);
    choose_row(0);
    frame->m_modeless_close_all(false, false);
    EXPECT_FALSE(history_window_is_open());
    EXPECT_EQ(0u, frame->vector.history_time);
}

// A history that cannot be read back from its table still offers the
// sheet before its annotations, alone, and shows it.
TEST(HistoryWindow, AHistoryThatCannotBeReadListsBeforeAnnotationsAlone)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    add_revision(sheet, {1, 0, T + 10, 0, -1, 100, 200, 0, 0, 0, 0, true});
    sqlite3** db = &frame->session_info.item_db;
    ASSERT_EQ(1, item_db__exec(db, "ALTER TABLE annot_history RENAME TO annot_history_away"));
    testing::internal::CaptureStdout(); // the refused statements are reported there
    history_window_show(frame);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(1, item_db__exec(db, "ALTER TABLE annot_history_away RENAME TO annot_history"));
    wxListCtrl* list = history_list();
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(1, list->GetItemCount());
    EXPECT_EQ("     Before Annotations", history_cell(list, 0, 0));
    EXPECT_EQ(1u, frame->vector.history_time);
    frame->m_modeless_close_all(false, false);
    EXPECT_FALSE(history_window_is_open());
}

TEST(HistoryWindow, ASheetWithoutAnnotationsListsNothingAndItsPlaceIsRemembered)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    sheet.config()->DeleteEntry("/UserPreferences/HistoryWindow/Left");
    sheet.config()->DeleteEntry("/UserPreferences/HistoryWindow/Top");
    history_window_show(frame);
    wxTopLevelWindow* window = dynamic_cast<wxTopLevelWindow*>(window_test_window("WIN_History"));
    window_test_wait_mapped(window);
    EXPECT_EQ(0, history_list()->GetItemCount());
    EXPECT_EQ(0u, frame->vector.history_time);
    // By default near the top-right of the display's work area.
    const wxRect at = window->GetRect();
    EXPECT_GT(at.x, 1920 / 2);
    EXPECT_GE(at.y, 0);
    window->Move(300, 200);
    window_test_pump(200);
    history_window_close(frame);
    EXPECT_EQ(300, sheet.read_int("/UserPreferences/HistoryWindow/Left", -1));
    // A place off every display falls back to the default.
    sheet.config()->Write("/UserPreferences/HistoryWindow/Left", 5000);
    history_window_show(frame);
    window_test_pump(200);
    EXPECT_GT(window->GetPosition().x, 1920 / 2);
    EXPECT_LT(window->GetPosition().x, 1920);
    history_window_close(frame);
}
