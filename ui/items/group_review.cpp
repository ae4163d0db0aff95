// The Review window (WIN_Review, "Measurement Review"): one group of the
// shown sheet at a time, drawn alone (or with all groups on request),
// highlighted and labelled as chosen, stepped group by group and sheet by
// sheet. While it is open the view is in review mode; the painter reads
// the review fields of the session. Closing returns to the Item Creator or
// the Item Summary when one of them opened it.
#include "app/window_position_savers.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/tool_windows.h"
#include "app/feature_windows.h"
#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "imaging/view_refresh.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_status.h"
#include "measure/model/group_current.h"
#include "measure/model/group_facts.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/meas_write_sheets.h"
#include "measure/model/vector_saved_access.h"
#include "ui/items/group_dialog.h"
#include "ui/items/group_dialog_rules.h"
#include "ui/items/group_dlg.h"
#include "ui/items/item_controls.h"
#include "volume/loaded_sheets.h"
#include "volume/volume_set.h"
#include "volume/volume_sheet_set.h"

#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/slider.h>

namespace {

// Steps through measured groups in a window while the session's review fields steer the drawing.
// group_review__open ends measuring, resets those fields and shows the window; the step helpers
// change the current group or sheet and refill the window through group_review__show. The option
// handlers copy a control's state into the session and redraw. group_review__close leaves the mode
// and queues the window named by review_return_to. The current group index and the review fields
// are shared state, so they must be set before refilling or redrawing.
const char* const HIGHLIGHT_KEY = "/UserPreferences/Measurement_Review/Highlight";
const char* const LEFT_KEY = "/UserPreferences/ReviewWindow/Left";
const char* const TOP_KEY = "/UserPreferences/ReviewWindow/Top";

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, __FILE__, line, REPORT_TRACE, text, nullptr);
}

void redraw(KendavorFrame* frame)
{
    frame->view.regen_needed = 1;
    trace(&frame->session_info, __LINE__, "setting regen_needed");
    image__refresh(&frame->session_info, &frame->frame_info, &frame->view, nullptr, false);
}

bool box_checked(wxWindow* window, const char* name)
{
    // A control that is not found counts as unchecked.
    auto* box = ui_control<wxCheckBox>(window, name);
    return box && box->GetValue();
}

void set_box(wxWindow* window, const char* name, bool on)
{
    if (auto* box = ui_control<wxCheckBox>(window, name))
        box->SetValue(on);
}

// Where the window opens: the remembered place when its centre lies on a
// display, else 2 pixels right of the client area and 90 below the main
// frame's top, moved up to fit. A coordinate of -1 keeps the current one.
wxPoint opening_position(KendavorFrame* frame, wxWindow* window)
{
    session_info* s = &frame->session_info;
    int left = -1, top = -1;
    util_wx_config_read_int(s->config, LEFT_KEY, &left, -1);
    util_wx_config_read_int(s->config, TOP_KEY, &top, -1);
    const wxSize size = window->GetSize();
    // The centre is tested, so a window partly off the display keeps its place. With a single
    // display 1920 wide, a window 400 wide saved at left 1900 has its centre at 2100, so both
    // coordinates are dropped and the default place is used.
    if (left != -1 && top != -1 &&
        wxDisplay::GetFromPoint(wxPoint(left + size.x / 2, top + size.y / 2)) == wxNOT_FOUND)
        left = top = -1;
    // The default applies only when both coordinates are -1. A single -1 is passed on, and
    // group_review__open replaces it with the window's current coordinate.
    if (left == -1 && top == -1) {
        // A frame that lies on no display gives wxNOT_FOUND, and display 0 is used instead.
        int index = wxDisplay::GetFromWindow(frame);
        const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0 : (unsigned)index).GetClientArea();
        left = area.x + 2;
        top = frame->GetPosition().y + 90;
        if (top + size.y > area.height)
            top = area.height - size.y;
    }
    return wxPoint(left, top);
}

void step_group(KendavorFrame* frame, bool forward)
{
    vector* v = &frame->vector;
    const int n = forward ? group__next_on_sheet(v, frame->view.sheet_id)
                          : group__prev_on_sheet(v, frame->view.sheet_id);
    // A negative result means there is no group to step to, so the window and the drawing stay as
    // they are.
    if (n < 0)
        return;
    // The new index must be set before the refill, because group_review__show takes the group from
    // the vector and not from an argument.
    group__set_current(v, n);
    group_review__show(frame);
    redraw(frame);
}

void step_sheet(KendavorFrame* frame, bool forward)
{
    session_info* s = &frame->session_info;
    vector* v = &frame->vector;
    const int target =
        volume__adjacent_marked_sheet(s, &frame->frame_info, &frame->view, v, 1, forward ? 0 : 1, 0);
    if (target < 0) {
        const char* text = forward ? "No more sheets with measurements found."
                                   : "No prior sheet with measurements found.";
        MessageBox_replace(item_tr(text).c_str(), app_title(s->organizer_mode, nullptr),
                           MB_OK | MB_ICON_INFORMATION, frame->WIN_Review);
        return;
    }
    // Once the user has moved to another sheet, closing no longer leads back to the window that
    // opened the review. OnReview_EditGroup can still set a return afterwards.
    s->review_return_to = 0;
    volume_sheet__set(s, 0, &frame->frame_info, &frame->view, v, target, v->current_phase, nullptr);
    // The group check runs with the new sheet's id before the refill, since group_review__show
    // does nothing while the current group index is negative.
    group__check(s, frame->view.sheet_id, v);
    group_review__show(frame);
    redraw(frame);
}

} // namespace

void group_review__open(KendavorFrame* frame, int return_to)
{
    if (!frame || !frame->WIN_Review.get())
        return;
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    vector* v = &frame->vector;
    wxFrame* window = frame->WIN_Review;
    trace(s, __LINE__, "calling vector__measure_off");
    // Measuring is ended and the measurements are saved before review_mode is set. The sheets are
    // marked here because step_sheet later looks for the nearest marked one.
    vector__measure_off(s, f, &frame->view, v, false, false);
    vector__save_to_server(s, f, v, false, nullptr);
    int sheet_count = 0;
    sheet_record* sheets = volume_sheet__loaded_sheets(s, f, &sheet_count);
    meas_write__mark_sheets(s, v, f->volume_id, sheet_count, sheets, 1);
    trace(s, __LINE__, "back from vector__measure_off");

    // The value is acted on in group_review__close: 1 reopens the Item Creator, 2 the Item
    // Summary, and other values open nothing.
    s->review_return_to = return_to;
    s->review_mode = 1;
    // From here each option is set both in the session and in its control, because setting a wx
    // control from code sends no command event and the handlers below would not run. All options
    // but the highlight start afresh at each opening.
    s->review_all = 0;
    set_box(window, "ID_review_all", false);
    // Choice 1 is used for the fields and for the radio box below; the two must stay equal or the
    // window would show a different choice from the one drawn.
    const review_label_fields labels = group_review__label_fields(1);
    s->review_labels = labels.labels;
    s->review_label_items = labels.label_items;
    s->review_number_counts = labels.number_counts;
    if (auto* choice = ui_control<wxRadioBox>(window, "ID_review_labels"))
        choice->SetSelection(1);
    s->review_label_counts = 0;
    set_box(window, "ID_label_counts", false);
    s->review_label_size = 14;
    if (auto* size = ui_control<wxSlider>(window, "ID_review_size"))
        size->SetValue(14);
    // The highlight is the one option remembered between openings; it is on when nothing has been
    // saved.
    util_wx_config_read_bool(s->config, HIGHLIGHT_KEY, &s->review_highlight, 1);
    set_box(window, "ID_highlight_group", s->review_highlight != 0);

    // The texts are filled in before Fit, so the window is sized for its real contents.
    group_review__show(frame);
    redraw(frame);
    for (const char* name :
         {"ID_review_prior", "ID_review_next", "ID_sheet_prior", "ID_sheet_next", "ID_close_review"})
        util_wx_fit_xrc_bitmap(1, name, window);
    window->Layout();
    window->Fit();
    // This has to follow Fit, because the position is worked out from the window's final size.
    const wxPoint at = opening_position(frame, window);
    window->Show();
    const wxPoint now = window->GetPosition();
    // Each -1 is replaced separately: a result of (-1, 40) for a window now at (300, 200) gives
    // (300, 40). The window is moved only if that differs from where it already is.
    const wxPoint target(at.x == -1 ? now.x : at.x, at.y == -1 ? now.y : at.y);
    if (target != now)
        window->Move(target);
}

void group_review__show(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    vector* v = &frame->vector;
    wxWindow* window = frame->WIN_Review;
    const vector_saved* store = meas_modify__current_store(v);
    const int current = v->current_group_index;
    // Without a current group or a store the window keeps its former contents.
    if (!window || current < 0 || !store)
        return;
    const review_position at = group_review__position(store, frame->view.sheet_id, current);
    // Both buttons are disabled when the sheet's only group is the current one, as it is then
    // first and last at once.
    item_enable(window, "ID_review_prior", current != at.first);
    item_enable(window, "ID_review_next", current < at.last);
    item_set_label(window, "display_review_sequence",
                   wxString::Format(wxGetTranslation("%d of %d"), at.position, at.total));
    measure_group group;
    if (!vector_saved__get_group(store, current, &group))
        return;
    char summary[61];
    group__summary_text(v, current, summary, sizeof summary);
    item_set_label(window, "display_review_name", wxString::FromUTF8(summary));
    const bool work_type = group.work_type[0] != 0;
    item_enable(window, "work_type_label", work_type);
    item_set_label(window, "work_type_text",
                   work_type ? wxString::FromUTF8(group.work_type) : wxString());
    if (auto* list = ui_control<wxListCtrl>(window, "review_quantity_items")) {
        // The heading is set at each refill because labor_unit_first can be changed in the
        // options. Column 3 is the one that group_dlg_fill_item_list fills with the labour text.
        wxListItem heading;
        heading.SetMask(wxLIST_MASK_TEXT);
        heading.SetText(wxGetTranslation(s->labor_unit_first ? "Labor" : "Prod."));
        list->SetColumn(3, heading);
        // Emptying the list first makes group_dlg_fill_item_list find no selection, so a row
        // chosen in one group is not selected again in the next.
        list->DeleteAllItems();
        group_dlg_fill_item_list(s, v, list);
    }
}

void group_review__close(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    // if_created can give null, so closing also works when the window has not been created.
    if (wxWindow* window = frame->WIN_Review.if_created(); window && window->IsShown())
        window->Hide();
    // The mode is cleared before the redraw so that the sheet is painted outside review.
    s->review_mode = 0;
    // With project_kind 0 there is neither a redraw nor a window to return to.
    if (s->project_kind == 0)
        return;
    redraw(frame);
    // The target is copied and cleared before anything is queued, so one opening leads back at
    // most once.
    const int target = s->review_return_to;
    s->review_return_to = 0;
    // Opened once the caller has returned: a caller may be a dialog's
    // close handler (printing), whose modal loop is still ending.
    if (target == 2)
        frame->CallAfter([frame] { items__open_dlg(frame); });
    else if (target == 1)
        frame->CallAfter([frame] { m_run_item_creator_dlg(frame); });
}

void group_review__close_if_open(KendavorFrame* frame)
{
    // review_mode serves as the open flag: after the first close it is 0, so a second call does
    // not queue another window.
    if (frame && frame->session_info.review_mode)
        group_review__close(frame);
}

void group_review__save_position(KendavorFrame* frame)
{
    wxWindow* window = frame ? frame->WIN_Review.if_created() : nullptr;
    if (!window)
        return;
    // The place is saved even if the window is hidden. opening_position reads it back and takes -1
    // as not saved.
    const wxPoint at = window->GetPosition();
    util_wx_config_write_int(frame->session_info.config, LEFT_KEY, at.x);
    util_wx_config_write_int(frame->session_info.config, TOP_KEY, at.y);
    util_wx_config_flush(frame->session_info.config);
}

void KendavorFrame::OnReview_Prior(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnReview_Prior");
    step_group(this, false);
}

void KendavorFrame::OnReview_Next(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnReview_Next");
    step_group(this, true);
}

void KendavorFrame::OnReview_All(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnReview_All");
    session_info.review_all = box_checked(WIN_Review, "ID_review_all") ? 1 : 0;
    redraw(this);
}

void KendavorFrame::OnReview_EditGroup(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnReview_EditGroup");
    // Set before closing, since group_review__close reads it. Editing therefore leads to the Item
    // Creator even when the review was opened from the Item Summary.
    session_info.review_return_to = 1;
    group_review__close_if_open(this);
}

void KendavorFrame::OnReview_Labels(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnReview_Labels");
    auto* choice = ui_control<wxRadioBox>(WIN_Review, "ID_review_labels");
    // Without the radio box, choice 0 is used.
    const review_label_fields labels = group_review__label_fields(choice ? choice->GetSelection() : 0);
    session_info.review_labels = labels.labels;
    session_info.review_label_items = labels.label_items;
    session_info.review_number_counts = labels.number_counts;
    redraw(this);
}

void KendavorFrame::OnReview_Size(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnReview_Size");
    // If the slider is not found, the earlier size stays in force.
    if (auto* size = ui_control<wxSlider>(WIN_Review, "ID_review_size"))
        session_info.review_label_size = size->GetValue();
    redraw(this);
}

void KendavorFrame::OnReview_LabelCounts(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnReview_LabelCounts");
    session_info.review_label_counts = box_checked(WIN_Review, "ID_label_counts") ? 1 : 0;
    redraw(this);
}

void KendavorFrame::OnReview_Highlight(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnReview_Highlight");
    session_info.review_highlight = box_checked(WIN_Review, "ID_highlight_group") ? 1 : 0;
    // Written and flushed at once, because group_review__open reads this key again at the next
    // opening.
    util_wx_config_write_int(session_info.config, HIGHLIGHT_KEY, session_info.review_highlight);
    util_wx_config_flush(session_info.config);
    redraw(this);
}

void KendavorFrame::OnReview_SheetPrior(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnReview_SheetPrior");
    step_sheet(this, false);
}

void KendavorFrame::OnReview_SheetNext(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnReview_SheetNext");
    step_sheet(this, true);
}

void KendavorFrame::OnReview_Close(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnReview_Close");
    // review_return_to is left alone here, unlike in OnReview_EditGroup, so the user returns to
    // whichever window opened the review unless a sheet step has cleared it.
    group_review__close_if_open(this);
}
