// The Arrange Volumes dialog (see volume_arrange.h).
#include "ui/sheets/volume_arrange.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/main_timer.h"
#include "core/bridge_message_box.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/wx/util_wx_controls.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "imaging/view_change.h"
#include "ui/items/item_controls.h"
#include "ui/sheets/select_sheet.h"
#include "ui/sheets/sheet_lists.h"
#include "ui/sheets/volume_number.h"
#include "volume/kds_volume.h"
#include "volume/volume_aux.h"
#include "volume/zad_store.h"

#include <wx/listctrl.h>

#include <algorithm>

namespace {

// Moves a block of volumes within the project's order and lets the user start a new volume, a
// merge or a new project. A move button reads the selected range, m_arrange_volumes_move limits
// the step and stores the order, and after_move loads the list again and selects the block at its
// new place. The selection is kept unbroken, so its lowest and highest rows are enough to describe
// it. New, Merge and Project only end the dialog with a code, which the close handler turns into a
// deferred request.
const char SOURCE[] = "volume_arrange.cpp";

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, SOURCE, line, REPORT_TRACE, text, nullptr);
}

// Null when the control is not found, which the list helpers below allow for.
wxGenericListCtrl* arrange_list(KendavorFrame* frame)
{
    return ui_control<wxGenericListCtrl>(frame->DLG_ArrangeVolumes, "ID_arrangevols_list");
}

void end_arrange(KendavorFrame* frame, int code)
{
    if (frame->DLG_ArrangeVolumes->IsModal())
        frame->DLG_ArrangeVolumes->EndModal(code);
}

// Re-entry guard: the handler's own selections raise selection events.
bool g_keeping_block = false;

// After a move: the stored order shown again and the block reselected where
// it went (`shift` rows towards the top when negative).
void after_move(KendavorFrame* frame, int lowest, int highest, int focused, int shift)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    image_close(s, f, &frame->view);
    int selected = -1;
    m_load_volume_list(s, f, &frame->view, &frame->vector, 0, &selected,
                       ui_control<wxListCtrl>(frame->DLG_SelectSheet, "ID_volumes_list"),
                       frame->DLG_SelectSheet);
    // This list is filled from `tmp_volumes`, so it comes after the volume list has been loaded
    // again.
    wxGenericListCtrl* list = arrange_list(frame);
    m_arrange_volumes_fill_list(s, f, list);
    list_reselect_range(lowest + shift, highest + shift, focused + shift, list);
    // The range is read back from the list instead of being worked out, so the buttons match what
    // is really selected, also when list_reselect_range selected nothing.
    int low = -1, high = -1, focus = -1;
    list_selection_range(list, &low, &high, &focus);
    m_arrange_volumes_update_buttons(s, f, low, high, frame->DLG_ArrangeVolumes);
}

// The order counts: move_block takes everything up to MOVE_UP as a move towards the top.
enum move_kind { MOVE_TOP, MOVE_UPWARD, MOVE_UP, MOVE_DOWN, MOVE_DOWNWARD, MOVE_BOTTOM };

void move_block(KendavorFrame* frame, move_kind kind, const char* line)
{
    trace(&frame->session_info, __LINE__, line);
    int lowest = -1, highest = -1, focused = -1;
    list_selection_range(arrange_list(frame), &lowest, &highest, &focused);
    // With nothing selected there is no block to move.
    if (lowest < 0)
        return;
    const int n = frame->frame_info.tmp_volume_ct;
    const bool up = kind <= MOVE_UP;
    int step = 1;
    switch (kind) {
    // Top and Bottom use the number of rows beyond the block as the step: in a list of 10 with
    // rows 3 to 6 selected, that is 3 up or 3 down.
    case MOVE_TOP: step = lowest; break;
    case MOVE_UPWARD: step = 5; break;
    case MOVE_DOWNWARD: step = 5; break;
    case MOVE_BOTTOM: step = n - highest - 1; break;
    default: step = 1; break;
    }
    // May be less than `step` near an end of the list, and is 0 when the move was not stored.
    const int moved = m_arrange_volumes_move(frame, up, step, lowest, highest,
                                             frame->DLG_ArrangeVolumes);
    // Up and Down follow the block by one place whatever the move gave.
    int shift = moved;
    if (kind == MOVE_UP || kind == MOVE_DOWN)
        shift = 1;
    after_move(frame, lowest, highest, focused, up ? -shift : shift);
}

} // namespace

// Only the outer rows are reported: with rows 2 and 5 selected the result is 2 and 5, whatever
// lies between. All three stay -1 for a null list or when nothing is selected or focused.
void list_selection_range(wxGenericListCtrl* list, int* lowest, int* highest, int* focused)
{
    *lowest = *highest = *focused = -1;
    for (long row = 0; list && row < list->GetItemCount(); row++) {
        const long state = list->GetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        if (state & wxLIST_STATE_SELECTED) {
            if (*lowest < 0)
                *lowest = (int)row;
            *highest = (int)row;
        }
        if (state & wxLIST_STATE_FOCUSED)
            *focused = (int)row;
    }
}

// Either the whole range and the focus fit the list or nothing changes; a block is never selected
// in part.
void list_reselect_range(int lowest, int highest, int focused, wxGenericListCtrl* list)
{
    if (!list || lowest < 0 || focused < 0 || highest < lowest ||
        std::max(highest, focused) >= list->GetItemCount())
        return;
    for (int row = lowest; row <= highest; row++)
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->EnsureVisible(lowest);
    list->SetItemState(focused, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    list->SetFocus();
}

// Row i must stay volume i of `tmp_volumes`, because row numbers from this list are used as volume
// positions in a move.
void m_arrange_volumes_fill_list(session_info*, frame_info* f, wxGenericListCtrl* list)
{
    if (!list)
        return;
    list->DeleteAllItems();
    for (int i = 0; f->tmp_volumes && i < f->tmp_volume_ct; i++)
        list->InsertItem(i, wxString::FromUTF8(f->tmp_volumes[i].name));
}

// Takes the range as arguments, -1 for none, and leaves the decision to arrange_volumes__buttons.
// The three upward buttons share one state, and so do the three downward ones.
void m_arrange_volumes_update_buttons(session_info* s, frame_info* f, int lowest, int highest,
                                      wxWindow* dialog)
{
    std::vector<bool> spec;
    for (int i = 0; f->tmp_volumes && i < f->tmp_volume_ct; i++)
        spec.push_back(f->tmp_volumes[i].spec != 0);
    const arrange_buttons b =
        arrange_volumes__buttons(f->tmp_volume_ct, lowest, highest, s->project_kind == 1, spec);
    for (const char* name : {"ID_vol_move_top", "ID_vol_move_upward", "ID_vol_move_up"})
        item_enable(dialog, name, b.up);
    for (const char* name : {"ID_vol_move_down", "ID_vol_move_downward", "ID_vol_move_bottom"})
        item_enable(dialog, name, b.down);
    item_enable(dialog, "ID_arrangevols_merge", b.merge);
    item_enable(dialog, "ID_arrangevols_proj", b.project);
}

// Gives the number of places the block moved, or 0 when there was nothing to move, the project
// kind has no arranging, or the store refused.
int m_arrange_volumes_move(KendavorFrame* frame, bool up, int step, int lowest, int highest,
                           wxWindow* parent)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    const int n = f->tmp_volume_ct;
    step = arrange_volumes__clamp_step(n, up, step, lowest, highest);
    if (step <= 0 || !f->tmp_volumes)
        return 0;
    switch (s->project_kind) {
    case 1: {
        // Kind 1 gives every volume of the list a sort number and sends the whole list, while
        // kinds 3 and 4 pass only the range and the step to the local store.
        const std::vector<int> sort = arrange_volumes__sort_numbers(n, up, step, lowest, highest);
        for (int i = 0; i < n; i++)
            f->tmp_volumes[i].sort = sort[i];
        if (!kds_volume_sort(s, s->project.project_id, f->tmp_volumes, n, parent))
            return 0;
        break;
    }
    case 3:
    case 4:
        if (!volume_aux__move_local_volumes(s, up ? 1 : 0, step, lowest, highest))
            return 0;
        break;
    default:
        return 0;
    }
    // The list is loaded again first so that the numbering sees the new order; if loading fails,
    // the numbering is left out. The step is returned either way, since the move itself is already
    // stored.
    if (s->auto_number_volumes &&
        volume_aux__load_volume_list(s, f, &frame->view, &frame->vector, parent))
        volume_number_update_all(s, f, parent);
    return step;
}

void m_arrange_volumes_dlg(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    wxWindow* d = frame->DLG_ArrangeVolumes;
    item_set_label(d, "project_name_label", wxString::FromUTF8(s->project.name));
    wxGenericListCtrl* list = arrange_list(frame);
    m_arrange_volumes_fill_list(s, f, list);
    // The row selected in the Select Sheet dialog is taken over as the first selection, which
    // works because both lists show the volumes in one order.
    const int row = selected_volume_row(frame->DLG_SelectSheet);
    if (list && row >= 0 && row < list->GetItemCount()) {
        list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        list->EnsureVisible(row);
    }
    // Lowest and highest are the same row here, a block of one.
    m_arrange_volumes_update_buttons(s, f, row, row, d);
    for (const char* name : {"ID_vol_move_top", "ID_vol_move_upward", "ID_vol_move_up",
                             "ID_vol_move_down", "ID_vol_move_downward", "ID_vol_move_bottom",
                             "ID_close_arrangevols"})
        util_wx_fit_xrc_bitmap(1, name, d);
    d->Centre(wxBOTH);
    frame->DLG_ArrangeVolumes->ShowWindowModal();
}

// Selecting rows 2 and 5 selects 3 and 4 as well, so a move always gets an unbroken block.
void KendavorFrame::OnArrangeVols_List(wxListEvent&)
{
    if (g_keeping_block)
        return;
    int lowest = -1, highest = -1, focused = -1;
    wxGenericListCtrl* list = arrange_list(this);
    list_selection_range(list, &lowest, &highest, &focused);
    // Each SetItemState below raises this same event; with the flag set those nested calls return
    // at once, and the buttons are updated a single time at the end.
    g_keeping_block = true;
    // Equal ends mean one row or, at -1, none, and then there is no gap to fill.
    for (int row = lowest; lowest != highest && row >= 0 && row <= highest; row++)
        if (!(list->GetItemState(row, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED))
            list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    g_keeping_block = false;
    m_arrange_volumes_update_buttons(&session_info, &frame_info, lowest, highest,
                                     DLG_ArrangeVolumes);
}

void KendavorFrame::OnArrangeVols_Unselect(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnArrangeVols_Unselect");
    util_wx_list_deselect_all(arrange_list(this));
    // -1 for both ends says that nothing is selected.
    m_arrange_volumes_update_buttons(&session_info, &frame_info, -1, -1, DLG_ArrangeVolumes);
}

void KendavorFrame::OnArrangeVols_Top(wxCommandEvent&)
{
    move_block(this, MOVE_TOP, "top: OnArrangeVols_Top");
}

// Asks for five places; with only two rows above the block the step is cut to fit.
void KendavorFrame::OnArrangeVols_Upward(wxCommandEvent&)
{
    move_block(this, MOVE_UPWARD, "top: OnArrangeVols_Upward");
}

void KendavorFrame::OnArrangeVols_Up(wxCommandEvent&)
{
    move_block(this, MOVE_UP, "top: OnArrangeVols_Up");
}

void KendavorFrame::OnArrangeVols_Down(wxCommandEvent&)
{
    move_block(this, MOVE_DOWN, "top: OnArrangeVols_Down");
}

void KendavorFrame::OnArrangeVols_Downward(wxCommandEvent&)
{
    move_block(this, MOVE_DOWNWARD, "top: OnArrangeVols_Downward");
}

void KendavorFrame::OnArrangeVols_Bottom(wxCommandEvent&)
{
    move_block(this, MOVE_BOTTOM, "top: OnArrangeVols_Bottom");
}

// Only ends the dialog; OnArrangeVols_ModalClose puts the request on the timer.
void KendavorFrame::OnArrangeVols_New(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnArrangeVols_New");
    end_arrange(this, ID_NEW_VOLUME);
}

void KendavorFrame::OnArrangeVols_Merge(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnArrangeVols_Merge");
    end_arrange(this, ID_MERGE_VOLUMES);
}

void KendavorFrame::OnArrangeVols_Project(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnArrangeVols_Project");
    int lowest = -1, highest = -1, focused = -1;
    list_selection_range(arrange_list(this), &lowest, &highest, &focused);
    std::string question = item_tr("Move selected volume");
    // The plural is added for a range: rows 2 to 4 ask about "volumes", row 2 alone about
    // "volume".
    if (lowest >= 0 && lowest != highest)
        question += "s";
    question += item_tr(" into New Project?");
    // Any answer but Yes leaves the dialog open with its selection.
    if (MessageBox_replace(question.c_str(), "Kendavor", MB_YES_NO | MB_ICON_QUESTION,
                           DLG_ArrangeVolumes) == MB_YES)
        end_arrange(this, ID_VOLUMES_TO_NEW_PROJECT);
}

// Ends with the same code as Close, as every move was stored when it was made.
void KendavorFrame::OnArrangeVols_Continue(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnArrangeVols_Continue");
    end_arrange(this, wxID_CANCEL);
}

void KendavorFrame::OnArrangeVols_Close(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnArrangeVols_Close");
    end_arrange(this, wxID_CANCEL);
}

void KendavorFrame::OnArrangeVols_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    if (!s->local_projects_path[0])
        return;
    trace(s, __LINE__, "top: OnArrangeVols_ModalClose");
    const int code = event.GetReturnCode();
    // The Select Sheet dialog below carries these out once the timer ends it.
    if (code == ID_NEW_VOLUME) {
        // A new volume returns here, so the Select Sheet buttons below keep their state.
        main_timer_defer(s, &s->pending_new_volume, 250);
        return;
    }
    if (code == ID_MERGE_VOLUMES)
        main_timer_defer(s, &s->pending_merge_volumes, 250);
    else if (code == ID_VOLUMES_TO_NEW_PROJECT)
        main_timer_defer(s, &s->pending_volume_to_project, 250);
    // Reached after a merge, a move to a new project and a plain close alike.
    for (const char* name : {"ID_open_sheet", "ID_peek", "ID_edit_sheets"})
        item_enable(DLG_SelectSheet, name, false);
}
