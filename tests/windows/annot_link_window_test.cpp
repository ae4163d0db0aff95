// The annotation link dialogs on the real main frame, over a local project
// of three sheets: the sheet a new link suggests, what Save stores in the
// measurement store, the single-address check, the filter, and the list
// dialog's editing; the hand-overs between the two dialogs run from the
// main loop, never inside the ending dialog's loop.
#include "core/util_string.h"
#include "measure/model/meas_modify_annot.h"
#include "measure/model/vector_saved_access.h"
#include "tests/support/screen_capture.h"
#include "tests/windows/measuring_sheet.h"
#include "ui/measure/annot_link_dialog.h"
#include "ui/measure/sheet_choice_lists.h"

#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

std::vector<window_test_sheet> sheets(int count)
{
    std::vector<window_test_sheet> list;
    for (int i = 0; i < count; i++) {
        window_test_sheet sheet;
        sheet.width = 1200;
        sheet.height = 800;
        list.push_back(sheet);
    }
    return list;
}

// A rectangle drawn on the sheet on view and saved: the annotation in
// progress, as the annotation window hands it to the link dialog.
int draw_rectangle(measuring_sheet& sheet, int x)
{
    vector* v = sheet.v();
    vector_saved__free_annot(&v->annot);
    memset(&v->annot, 0, sizeof v->annot);
    annot& a = v->annot;
    a.type = ANNOT_RECT;
    a.sheet_id = sheet.frame->view.sheet_id;
    a.annot_id = -1;
    a.caret = -1;
    a.points = (geom_point*)malloc(2 * sizeof(geom_point));
    a.points[0] = {x, 100};
    a.points[1] = {x + 200, 300};
    a.point_count = 2;
    a.line_thickness = 3;
    a.color = {200, 0, 0};
    EXPECT_TRUE(meas_modify__save_annot(v, &a, true, nullptr, 1));
    v->annot_edit_index = -1;
    sheet.frame->session_info.annotation_window_open = 1;
    return a.annot_id;
}

// The newest record of annotation `id`.
annot stored(measuring_sheet& sheet, int id)
{
    annot out;
    memset(&out, 0, sizeof out);
    for (int n = 0; n < vector_saved__annot_count(sheet.store()); n++) {
        annot a;
        memset(&a, 0, sizeof a);
        if (vector_saved__get_annot(sheet.store(), n, &a) && a.annot_id == id && a.last) {
            vector_saved__free_annot(&out);
            out = a;
        } else {
            vector_saved__free_annot(&a);
        }
    }
    return out;
}

bool enabled(wxWindow* dialog, const char* name)
{
    return window_test_find_control(dialog, name)->IsEnabled();
}

long selected_sheet(wxWindow* dialog)
{
    auto* list = window_test_control<wxListCtrl>(dialog, "link_sheets");
    return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

std::string row_name(wxWindow* dialog, const char* list_name, long row)
{
    auto* list = window_test_control<wxListCtrl>(dialog, list_name);
    return std::string(list->GetItemText(row, 1).utf8_str());
}

// The preview's centre pixel: grey (94) for no sheet, white paper otherwise.
int preview_centre(wxWindow* dialog)
{
    auto* bitmap = window_test_control<wxStaticBitmap>(dialog, "link_preview");
    wxImage image = bitmap->GetBitmap().ConvertToImage();
    return image.GetRed(image.GetWidth() / 2, image.GetHeight() / 2);
}

bool in_link_dialog(KendavorFrame* frame, int option, const std::function<void(wxWindow*)>& act)
{
    return in_dialog("DLG_AnnotLink", [&] { m_run_annot_link_dlg(frame, option); }, act);
}

} // namespace

TEST(AnnotLinkWindow, ANewLinkSuggestsTheFirstUnlinkedLaterSheetAndStoresIt)
{
    measuring_sheet sheet(sheets(3));
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    const int first = draw_rectangle(sheet, 100);
    const wxImage before = kd_capture_screen();
    ASSERT_TRUE(in_link_dialog(frame, -1, [&](wxWindow* dialog) {
        EXPECT_EQ(1, window_test_control<wxRadioBox>(dialog, "link_option")->GetSelection());
        EXPECT_EQ(3, window_test_control<wxListCtrl>(dialog, "link_sheets")->GetItemCount());
        EXPECT_EQ(1, selected_sheet(dialog));
        EXPECT_EQ("A-101  \xE2\x87\xA6 Current Sheet", row_name(dialog, "link_sheets", 0));
        EXPECT_EQ(255, preview_centre(dialog));
        EXPECT_TRUE(enabled(dialog, "link_save"));
        EXPECT_FALSE(enabled(dialog, "link_url"));
        kd_screenshot_window(dialog, "DLG_AnnotLink.png", &before);
        window_test_click(dialog, "link_save");
    }));
    annot a = stored(sheet, first);
    EXPECT_EQ(-3, a.ref_volume_id);
    EXPECT_EQ(sheet_choice_state().sheets[1].sheet_id, a.ref_sheet_id);
    EXPECT_EQ(1, a.ref_preview);
    vector_saved__free_annot(&a);
    EXPECT_EQ(1, pending_calls().count("autorepeat"));

    // A-102 is linked now: the next new link suggests A-103; selecting
    // the sheet on view greys the preview and disables Save.
    draw_rectangle(sheet, 500);
    ASSERT_TRUE(in_link_dialog(frame, -1, [&](wxWindow* dialog) {
        EXPECT_EQ(2, selected_sheet(dialog));
        window_test_select_row(dialog, "link_sheets", 0);
        EXPECT_EQ(94, preview_centre(dialog));
        EXPECT_FALSE(enabled(dialog, "link_save"));
        window_test_click(dialog, "ID_close_annot_link");
    }));
}
