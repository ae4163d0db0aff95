// Opening the Item Creator for the current sheet, or refusing, and what
// follows when it ends: its window-modal close handler repaints the sheet
// and opens the follow-on window of the end code.
//
// Follow-on windows are opened after the close handler has returned
// (CallAfter), so that however many times the user goes round the cycle of
// windows only one modal loop runs at a time.
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/feature_windows.h"
#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "imaging/view_refresh.h"
#include "measure/engine/bridge_windows.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/annot_legend_refresh.h"
#include "measure/model/group_current.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/meas_modify_symbols.h"
#include "measure/model/vector_saved_access.h"
#include "ui/items/group_dialog.h"
#include "ui/items/group_dlg.h"
#include "ui/items/group_item.h"
#include "ui/items/group_rules.h"
#include "ui/items/item_controls.h"
#include "ui/library/library_window_calls.h"
#include "ui/library/store/library_edit.h"
#include "ui/measure/symbol_select.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

namespace {

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, __FILE__, line, REPORT_TRACE, text, nullptr);
}

// The sheet is redrawn with whatever the dialog changed.
void repaint_sheet(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    if (frame->frame_info.canvas)
        frame->frame_info.canvas->SetFocus();
    vector_annot_aux__legend_refresh(&frame->vector, frame->view.sheet_id);
    frame->view.regen_needed = 1;
    trace(s, __LINE__, "setting regen_needed");
    image__refresh(s, &frame->frame_info, &frame->view, nullptr, false);
}

// A PDF opened on its own has no measurements to create items for.
void refuse_lone_pdf(KendavorFrame* frame)
{
    MessageBox_replace("To measure over a pdf, it must first be imported into a Kendavor Project.",
                       item_tr("Kendavor Measurement").c_str(), MB_OK | MB_ICON_QUESTION, frame);
}

// The item data of the first selected row of the quantity items; -1 none.
long selected_item(wxWindow* dialog)
{
    auto* list = ui_control<wxListCtrl>(dialog, "ID_group_quantity_items");
    if (!list)
        return -1;
    long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return row < 0 ? -1 : (long)list->GetItemData(row);
}

// Opens the symbol chooser on the current group's symbol; nothing when the
// group or its symbol cannot be read.
void open_group_symbol_chooser(KendavorFrame* frame)
{
    vector* v = &frame->vector;
    const vector_saved* store = meas_modify__current_store(v);
    measure_group group;
    if (v->current_group_index < 0 || !vector_saved__get_group(store, v->current_group_index, &group))
        return;
    symbol_def symbol;
    if (!vector_saved__get_symbol(store, group.symbol_index, &symbol)) {
        if (group.symbol_index != 0 || !meas_modify__symbol_cross_solid(&symbol))
            return;
    }
    m_run_select_symbol_dlg(frame, 1, group.color, symbol.checksum);
}

// The follow-on window of `code` (item: the selected item's store index).
void follow_on(KendavorFrame* frame, int code, long item)
{
    session_info* s = &frame->session_info;
    switch (code) {
    case wxID_OK:
        items__open_dlg(frame);
        break;
    case ITEM_CREATOR_MEASURE:
        m_run_measure_tool_dlg(frame, 0);
        break;
    case ITEM_CREATOR_MINI_CREATOR:
        measure_mini_dialog_open(frame);
        break;
    case ITEM_CREATOR_REVIEW:
        group_review__open(frame, 1);
        break;
    case ITEM_CREATOR_EDIT_ITEM:
        group_item__edit(s, &frame->vector, (int)item, frame);
        break;
    case ITEM_CREATOR_VARS:
        group_vars__open_dlg(frame);
        break;
    case ITEM_CREATOR_CREATE_ITEM:
        group_item__new(s, &frame->vector, frame);
        break;
    case ITEM_CREATOR_SYMBOL:
        open_group_symbol_chooser(frame);
        break;
    case ITEM_CREATOR_LIBRARY:
        library__open_dlg(frame);
        break;
    default:
        break;
    }
}

} // namespace

wxWindow* group_dlg_window(KendavorFrame* frame)
{
    return frame ? (wxWindow*)frame->DLG_ItemCreator : nullptr;
}

void m_run_item_creator_dlg(KendavorFrame* frame)
{
    if (!frame || !frame->DLG_ItemCreator.get())
        return;
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    view* w = &frame->view;
    vector* v = &frame->vector;
    wxDialog* dialog = frame->DLG_ItemCreator;
    trace(s, __LINE__, "m_run_item_creator_dlg, top");
    const bool internet = s->kdv_loaded > 0;
    if (internet && s->kdv_limited && s->kdv_no_measure)
        return;
    frame->m_modeless_close_all(false, false);
    if (!s->basic_mode) {
        if (internet && !s->kdv_limited) {
            MessageBox_replace("To create an Estimate, you must first download the\ndocuments into "
                               "a Kendavor Project.\n(or you can use Basic Mode)",
                               item_tr("Kendavor Measurement").c_str(), MB_OK | MB_ICON_QUESTION,
                               frame);
            m_download_dlg(frame, 0);
            return;
        }
        if (internet)
            v->tmp_measure_mode = 1;
        if (f->volume_pdf && s->project_kind == 6) {
            refuse_lone_pdf(frame);
            return;
        }
    }
    // Without a measurement store (nothing loaded, or a PDF opened on its
    // own) there is nothing to show: the dialog would open unfilled, with
    // its placeholders and every button enabled. Nor is there a sheet scale
    // to ask for.
    if (!meas_modify__current_store(v)) {
        if (f->volume_pdf && s->project_kind == 6)
            refuse_lone_pdf(frame);
        return;
    }
    if (!m_check_sheet_scale(frame, 1))
        return;
    library__update_feature_flags(s);
    group__check(s, w->sheet_id, v);

    for (const char* name : {"ID_group_location", "ID_group_work_type", "ID_current_location"})
        item_set_max_length(dialog, name, 30);
    group_dlg_show_count_rows(s, dialog);
    const bool view_only = v->basic_mode != 0;
    if (view_only)
        v->current_location[0] = 0;
    item_enable(dialog, "ID_current_location", !view_only);
    item_enable(dialog, "ID_current_location_pd", !view_only);
    item_set_text_quiet(dialog, "ID_current_location", wxString::FromUTF8(v->current_location));

    setup_group_dlg(s, f, w, v, true, dialog);

    item_set_label(dialog, "ID_item_edit",
                   wxGetTranslation(!view_only || v->tmp_measure_mode ? "Edit" : "View"));
    item_set_label(dialog, "item_creator_title",
                   wxString::FromUTF8(group_dlg__title(s, v).c_str()));
    item_enable(dialog, "ID_mini_creator", !view_only);
    const bool working_phase = v->current_phase == s->working_phase;
    item_enable(dialog, "ID_group_new", working_phase);
    if (working_phase)
        if (wxWindow* button = ui_control<wxWindow>(dialog, "ID_group_new"))
            button->SetFocus();
    group_dlg_basic_mode_tips(s, dialog);

    dialog->Layout();
    dialog->Fit();
    dialog->CentreOnParent(wxBOTH);
    trace(s, __LINE__, "m_run_item_creator_dlg, calling show modal");
    dialog->ShowWindowModal();
    trace(s, __LINE__, "m_run_item_creator_dlg");
}

void KendavorFrame::OnItemCreator_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    wxDialog* dialog = event.GetDialog();
    // An empty marker: the main window is tearing down.
    if (!s->running_marker[0] || !dialog || !meas_modify__current_store(&vector))
        return;
    const int code = dialog->GetReturnCode();
    char line[40];
    snprintf(line, sizeof line, "rc = %d", code);
    trace(s, __LINE__, line);
    repaint_sheet(this);
    if (code == wxID_CANCEL) {
        if (!vector.basic_mode)
            vector__measure_off(s, &frame_info, &view, &vector, false, false);
        return;
    }
    const long item = code == ITEM_CREATOR_EDIT_ITEM ? selected_item(dialog) : -1;
    CallAfter([this, code, item] { follow_on(this, code, item); });
}
