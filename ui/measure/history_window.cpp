// The Sheet History window: building its list from the annotation records,
// showing the sheet at a chosen time, and placing and closing the window.
#include "ui/measure/history_window.h"

#include "app/kendavor_frame.h"
#include "app/tool_windows.h"
#include "app/feature_windows.h"
#include "core/records/vector.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_dates.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "imaging/view_refresh.h"
#include "measure/model/meas_modify_store.h"
#include "ui/measure/history_rules.h"
#include "ui/measure/measure_frame.h"
#include "ui/measure/measure_windows.h"
#include "ui/measure/scale_window_place.h"

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/toplevel.h>

namespace {

// Lists the dated annotation entries of the sheet and turns the chosen row into `history_time`,
// the moment for which the view is regenerated. Showing first switches measuring off and closes
// the other modeless windows, then sets the open flag, fills the list, and shows and places the
// window. Filling selects the newest row, so a time is chosen before the user clicks. Closing
// saves the position, resets the flag and the time, and requests a repaint. `window_open` is
// shared by these steps and makes a repeated show or close do nothing.
bool window_open = false;

const char* const left_key = "/UserPreferences/HistoryWindow/Left";
const char* const top_key = "/UserPreferences/HistoryWindow/Top";

void trace(KendavorFrame* frame, int line, const char* text)
{
    measure_trace(frame, "vector_dialog", line, text);
}

wxTopLevelWindow* history_of(KendavorFrame* frame)
{
    return measure_window(frame, "WIN_History");
}

// The view shows the annotations as they stood at the selected entry.
void entry_selected(KendavorFrame* frame)
{
    auto* list = ui_control<wxListCtrl>(history_of(frame), "history_list");
    // A missing list and an empty selection both give -1, which leaves the current time as it is.
    const long row = list ? list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
    if (row < 0)
        return;
    // The row carries its time as item data. Where long has 32 bits, a time such as 3000000000 is
    // held as a negative number, and the unsigned cast restores it.
    frame->vector.history_time = (unsigned int)list->GetItemData(row);
    measure_regenerate(frame);
}

// Works from the window's present rectangle, so it runs after the window has been fitted and
// shown. A coordinate without a stored setting is passed on as -1.
void place(KendavorFrame* frame, wxTopLevelWindow* window)
{
    int left = -1, top = -1;
    util_wx_config_read_int(frame->session_info.config, left_key, &left, -1);
    util_wx_config_read_int(frame->session_info.config, top_key, &top, -1);
    const wxRect now = window->GetRect();
    const wxRect owner = frame->GetRect();
    scale_window_placing p{left, top, now.width, now.height, now.x, now.y,
                           owner.x, owner.y, owner.width, owner.height};
    p.right_edge = true;
    const std::vector<display_area> all = measure_displays();
    const geom_point at = scale_window_position(all.data(), (int)all.size(), p);
    if (at.x != now.x || at.y != now.y)
        window->Move(at.x, at.y);
}

} // namespace

bool history_window_is_open()
{
    return window_open;
}

void annot_history_fill_window(KendavorFrame* frame)
{
    ::vector& vec = frame->vector;
    const vector_saved* store = meas_modify__current_store(&vec);
    auto* list = ui_control<wxListCtrl>(history_of(frame), "history_list");
    // Leaving here keeps the old rows; past this point the list is emptied even if no new rows
    // follow.
    if (vec.current_phase < 0 || !store || !list)
        return;
    list->DeleteAllItems();
    std::vector<history_entry> entries;
    const history_build built =
        annot_history_build(&frame->session_info.item_db, store, frame->view.sheet_id, &entries);
    // A history that could not be read back still offers the sheet before
    // its annotations.
    if (built == HISTORY_NOT_BUILT || (built == HISTORY_BUILT && entries.empty()))
        return;
    list->InsertItem(0, "     " + wxGetTranslation("Before Annotations"));
    // Time 1 stands for the state before annotations. annot_history_build drops times of 1 and
    // below, so no dated row can share this value.
    list->SetItemData(0, 1);
    for (const history_entry& e : entries) {
        char when[64];
        util_wx_time_text(e.time, when, sizeof when);
        // Appending at the end keeps the time order of the entries, which is why the last row is
        // the newest.
        const long row = list->InsertItem(list->GetItemCount(), wxString::FromUTF8(when));
        list->SetItem(row, 1, wxString::FromUTF8(e.action.c_str()).Left(20));
        list->SetItem(row, 2, wxString::FromUTF8(e.type.c_str()));
        list->SetItemData(row, (long)e.time);
    }
    // The row inserted above guarantees that this index is at least 0.
    const long last = list->GetItemCount() - 1;
    list->SetItemState(last, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list->EnsureVisible(last);
    // Called directly, so the view is updated without relying on an event for a selection made in
    // code.
    entry_selected(frame);
}

void history_window_show(KendavorFrame* frame)
{
    if (window_open)
        return;
    wxTopLevelWindow* window = history_of(frame);
    if (!window)
        return;
    trace(frame, __LINE__, "calling vector__measure_off");
    measure_off(frame);
    trace(frame, __LINE__, "back from vector__measure_off");
    // The open flag is still false here, so a history_window_close reached from this call returns
    // at once.
    frame->m_modeless_close_all(false, false);
    if (frame->vector.show_hidden) {
        frame->vector.show_hidden = 0;
        measure_regenerate(frame);
    }
    window_open = true;
    annot_history_fill_window(frame);
    // SetValue on a checkbox sends no event, so the field and the box are set separately to agree.
    frame->vector.history_highlight = 1;
    if (auto* box = ui_control<wxCheckBox>(window, "highlight_annot"))
        box->SetValue(true);
    util_wx_fit_xrc_bitmap(1, "ID_close_history", window);
    window->Show();
    place(frame, window);
}

// The window is looked up only if it was already created, so closing never loads it. Without a
// frame or window the position is not saved, but the flag and the time are still reset.
void history_window_close(session_info* s, frame_info* f, view* w, vector* vec)
{
    if (!window_open)
        return;
    auto* frame = dynamic_cast<KendavorFrame*>(f->main_frame);
    wxTopLevelWindow* window = frame ? measure_window_if_created(frame, "WIN_History") : nullptr;
    if (window) {
        const wxPoint at = window->GetPosition();
        util_wx_config_write_int(s->config, left_key, at.x);
        util_wx_config_write_int(s->config, top_key, at.y);
        util_wx_config_flush(s->config);
        if (window->IsShown())
            window->Hide();
    }
    window_open = false;
    // Cleared before the repaint is requested, so the regenerated view no longer uses the chosen
    // time.
    vec->history_time = 0;
    if (s->project_kind != 0) {
        report__log(s->log_path, "vector_dialog", __LINE__, REPORT_TRACE, "setting regen_needed",
                    nullptr);
        w->regen_needed = 1;
        image__refresh_rect(s, f, w, nullptr, false);
    }
}

void history_window_close(KendavorFrame* frame)
{
    history_window_close(&frame->session_info, &frame->frame_info, &frame->view, &frame->vector);
}

void KendavorFrame::OnHistory_ListSelected(wxListEvent&)
{
    entry_selected(this);
}

void KendavorFrame::OnHistory_HighlightAnnot(wxCommandEvent& event)
{
    vector.history_highlight = event.IsChecked() ? 1 : 0;
    measure_regenerate(this);
}

void KendavorFrame::OnHistory_Close(wxCommandEvent&)
{
    history_window_close(this);
}
