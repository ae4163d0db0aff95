// The Delete Specs dialog: several specification documents of the project
// chosen and deleted in one go (see volume_edit.h).
#include "ui/sheets/volume_edit.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/items/item_controls.h"
#include "ui/sheets/sheet_lists.h"
#include "ui/sheets/volume_delete.h"
#include "volume/volume_set.h"

#include <wx/listctrl.h>

#include <vector>

namespace {

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "volume_dialog.cpp", line, REPORT_TRACE, text, nullptr);
}

// Looked up afresh on each call and handed on unchecked, so callers test the result before they
// use it.
wxGenericListCtrl* specs_list(KendavorFrame* frame)
{
    return ui_control<wxGenericListCtrl>(frame->DLG_DeleteSpecs, "ID_delete_specs_list");
}

// The table the rows come from: the volume table of a project with
// volumes, else the internet project's list.
void source_table(KendavorFrame* frame, const volume_record** table, int* count)
{
    session_info* s = &frame->session_info;
    if (s->project_kind >= 1 && s->project_kind <= 4) {
        *table = frame->frame_info.tmp_volumes;
        *count = frame->frame_info.tmp_volume_ct;
    } else {
        *table = s->kdv_volumes;
        *count = s->kdv_volume_count;
    }
    // A null table is reported as empty, so callers can loop up to the count without testing the
    // pointer.
    if (!*table)
        *count = 0;
}

bool any_selected(wxGenericListCtrl* list)
{
    return list && list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) != -1;
}

} // namespace

void m_delete_specs_dlg(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    wxWindow* d = frame->DLG_DeleteSpecs;
    wxGenericListCtrl* list = specs_list(frame);
    if (!list)
        return;
    list->DeleteAllItems();
    const volume_record* table = nullptr;
    int count = 0;
    source_table(frame, &table, &count);
    const bool with_volumes = s->project_kind >= 1 && s->project_kind <= 4;
    long preselect = -1;
    for (int i = 0; i < count; i++) {
        // Other volumes get no row, so a list row is not a table index: for a table of spec,
        // drawing, spec, the third entry is row 1. OnDeleteSpecs_ModalClose repeats this skipping
        // to get from rows back to volumes, so both loops must change together.
        if (!table[i].spec)
            continue;
        const long row = list->InsertItem(list->GetItemCount(), wxString());
        list->SetItem(row, 1, wxString::FromUTF8(table[i].name));
        // A project with volumes matches by volume id, and a negative list_volume_id matches
        // nothing; an internet project compares the table index itself with volume_index.
        const bool chosen = with_volumes ? f->list_volume_id >= 0 &&
                                               table[i].volume_id == f->list_volume_id
                                         : i == f->volume_index;
        if (chosen)
            preselect = row;
    }
    if (preselect >= 0) {
        list->SetItemState(preselect, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        list_ensure_visible(list, (int)preselect);
    }
    // The button follows the selection from the start, so it is disabled when no row was
    // preselected.
    item_enable(d, "ID_delete_specs_now", any_selected(list));
    util_wx_fit_xrc_bitmap(1, "ID_close_delete_specs", d);
    d->Centre(wxBOTH);
    // Returns at once while the dialog stays up; the outcome arrives later in
    // OnDeleteSpecs_ModalClose.
    frame->DLG_DeleteSpecs->ShowWindowModal();
}

void KendavorFrame::OnDeleteSpecs_List(wxListEvent&)
{
    trace(&session_info, __LINE__, "top: OnDeleteSpecs_List");
    item_enable(DLG_DeleteSpecs, "ID_delete_specs_now", any_selected(specs_list(this)));
}

void KendavorFrame::OnDeleteSpecs_SelectAll(wxCommandEvent&)
{
    wxGenericListCtrl* list = specs_list(this);
    for (long row = 0; list && row < list->GetItemCount(); row++)
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    item_enable(DLG_DeleteSpecs, "ID_delete_specs_now", any_selected(list));
}

void KendavorFrame::OnDeleteSpecs_Now(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnDeleteSpecs_Now");
    // Nothing is deleted here. The return code carries the decision to OnDeleteSpecs_ModalClose,
    // which reads the selection from the list afterwards.
    if (DLG_DeleteSpecs->IsModal())
        DLG_DeleteSpecs->EndModal(wxID_OK);
}

void KendavorFrame::OnDeleteSpecs_Close(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnDeleteSpecs_Close");
    if (DLG_DeleteSpecs->IsModal())
        DLG_DeleteSpecs->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnDeleteSpecs_ModalClose(wxWindowModalDialogEvent& event)
{
    if (!session_info.local_projects_path[0])
        return;
    trace(&session_info, __LINE__, "top: OnDeleteSpecs_ModalClose");
    if (event.GetReturnCode() == wxID_CANCEL)
        return;
    const volume_record* table = nullptr;
    int count = 0;
    // The rows hold no volume ids, so they are matched against the table by position. This relies
    // on its specs keeping the order they had when the list was filled.
    source_table(this, &table, &count);
    wxGenericListCtrl* list = specs_list(this);
    std::vector<int> ids;
    long row = 0;
    for (int i = 0; list && i < count; i++) {
        if (!table[i].spec)
            continue;
        // The bound keeps the list from being asked about a row it lacks, should the table hold
        // more specs than were listed.
        if (row < list->GetItemCount() &&
            (list->GetItemState(row, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED))
            ids.push_back(table[i].volume_id);
        // Counts each spec, selected or not, to stay in step with the list. Moving it inside the
        // selection test would pair later rows with the wrong volumes.
        row++;
    }
    if (ids.empty())
        return;
    // The question and the deletion run from the event loop, after this
    // dialog's modal loop has ended.
    CallAfter([this, ids] {
        // The ids were captured by value because the local vector is gone by the time this runs.
        // The volume is unloaded before the deletion is tried, and the sheet selection is updated
        // only when m_delete_volume reports success.
        volume_aux__unload_volume(&session_info, &frame_info, &view, &vector, 0);
        if (m_delete_volume(this, ids.data(), (int)ids.size(), DLG_SelectSheet))
            select_sheet__after_volume_delete(this);
    });
}
