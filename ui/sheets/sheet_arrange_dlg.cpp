// The Arrange Sheets dialog (see sheet_arrange.h).
#include "ui/sheets/sheet_arrange.h"

#include "app/kendavor_dialog.h"
#include "app/list_rows.h"
#include "app/kendavor_frame.h"
#include "app/main_timer.h"
#include "app/sheet_calls.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "core/wx/util_wx_controls.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "measure/model/meas_write_sheets.h"
#include "ui/items/item_controls.h"
#include "ui/sheets/volume_delete.h"
#include "ui/sheets/volume_arrange.h"
#include "ui/sheets/select_sheet.h"
#include "ui/sheets/sheet_arrange_rules.h"
#include "ui/sheets/sheet_lists.h"
#include "volume/volume_aux.h"
#include "volume/volume_tweak.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/listctrl.h>

namespace {

// Set while OnArrangeSheets_List fills in rows itself: their selection
// events come back into it.
bool filling_block = false;

// The order matters: m_arrange_sheets_update_buttons treats indexes 0 to 2 as the upward moves and
// 3 to 5 as the downward ones, so a new button has to join its own half.
const char* const MOVE_BUTTONS[] = {"ID_sh_move_top",  "ID_sh_move_upward",
                                    "ID_sh_move_up",   "ID_sh_move_down",
                                    "ID_sh_move_downward", "ID_sh_move_bottom"};

// Callers pass their own __LINE__, so the log entry points at the calling step and not at this
// helper.
void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "volume_arrange", line, REPORT_TRACE, text, nullptr);
}

// The result points into tmp_volumes, or is null when there is no table or arrange_volume_index
// lies outside it. Callers test for null before using it.
volume_record* arranged_volume(KendavorFrame* frame)
{
    frame_info* f = &frame->frame_info;
    const int index = frame->session_info.arrange_volume_index;
    return f->tmp_volumes && index >= 0 && index < f->tmp_volume_ct ? &f->tmp_volumes[index]
                                                                    : nullptr;
}

// Runs after the sheets are loaded or reordered and before m_arrange_sheets_fill_list, which turns
// has_marks into the "*" column. With kdv_loaded above zero nothing is marked, matching the fill,
// which leaves that column blank then.
void mark_sheets(KendavorFrame* frame)
{
    frame_info* f = &frame->frame_info;
    volume_record* volume = arranged_volume(frame);
    if (volume && f->pending_sheets && frame->session_info.kdv_loaded <= 0)
        meas_write__mark_sheets(&frame->session_info, &frame->vector, volume->volume_id,
                                f->pending_sheet_ct, f->pending_sheets, 0);
}

// The button handlers only end the dialog with a code; OnArrangeSheets_ModalClose receives it and
// does the work. EndModal may only be called on a dialog that is running modally, hence the test.
void end_arrange(KendavorFrame* frame, int code, const char* text)
{
    trace(&frame->session_info, __LINE__, text);
    if (frame->DLG_ArrangeSheets->IsModal())
        frame->DLG_ArrangeSheets->EndModal(code);
}

// The order is relied on twice in move_block: values up to MOVE_UP count as upward moves, and each
// value indexes the table of step counts.
enum move_kind { MOVE_TOP, MOVE_UPWARD, MOVE_UP, MOVE_DOWN, MOVE_DOWNWARD, MOVE_BOTTOM };

// Moves the selected block, stores the new order (the volume store), then
// shows the stored order with the block selected where it went.
void move_block(KendavorFrame* frame, move_kind kind)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    wxGenericListCtrl* list = arrange_sheets_list(frame);
    int lowest, highest, focused;
    list_selection_range(list, &lowest, &highest, &focused);
    // With no row selected the range is -1, and the step counts below would make no sense.
    if (lowest < 0)
        return;
    const int n = f->pending_sheet_ct;
    const bool up = kind <= MOVE_UP;
    // One entry per move_kind. Top needs as many steps as there are rows above the block, Bottom
    // as many as there are below it: with 10 sheets and block 2..3 that is 2 steps up or 10 - 3 -
    // 1 = 6 down.
    const int steps[] = {lowest, 5, 1, 1, 5, n - highest - 1};
    const int moved = volume_tweak__shift_sheets(s, f, &frame->view, up ? 1 : 0, steps[kind],
                                                 lowest, highest, frame->DLG_ArrangeSheets);
    // The new selection follows the distance the store reports, except for the single-row moves,
    // which count as one row. If Upward on block 7..8 reports 5, the shift becomes -5 and rows
    // 2..3 are selected again.
    int shift = moved;
    if (kind == MOVE_UP || kind == MOVE_DOWN)
        shift = 1;
    if (up)
        shift = -shift;
    // The rows are about to be rebuilt from pending_sheets, so the marks must be up to date in
    // that table first.
    mark_sheets(frame);
    // Rebuilding and reselecting raise selection events; without the flag OnArrangeSheets_List
    // would react to each intermediate state.
    filling_block = true;
    m_arrange_sheets_fill_list(s, f, s->arrange_volume_index, list);
    list_reselect_range(lowest + shift, highest + shift, focused + shift, list);
    filling_block = false;
    // The handler was silenced, so the buttons are set here, from the range the list really shows.
    // A block that reached row 0 loses its upward buttons this way.
    list_selection_range(list, &lowest, &highest, &focused);
    m_arrange_sheets_update_buttons(s, f->pending_sheet_ct, lowest, highest,
                                    frame->DLG_ArrangeSheets);
}

} // namespace

wxGenericListCtrl* arrange_sheets_list(KendavorFrame* frame)
{
    return ui_control<wxGenericListCtrl>(frame->DLG_ArrangeSheets, "ID_arrangesheets_list");
}

// The volume index is ignored: the rows come from whatever pending_sheets holds, so the caller
// loads the right volume first. Column 0 gets the mark and column 1 the description, which the
// Auto selection and the separate key later read back from the list.
void m_arrange_sheets_fill_list(session_info* s, frame_info* f, int, wxGenericListCtrl* list)
{
    if (!list)
        return;
    const bool internet = s->kdv_loaded > 0;
    // A missing table or a negative count gives zero rows, which still goes through
    // list_show_rows, so the old rows do not stay.
    std::vector<list_row> rows((size_t)std::max(0, f->pending_sheets ? f->pending_sheet_ct : 0));
    const std::string not_uploaded = wxGetTranslation("X").utf8_string();
    const std::string marked = wxGetTranslation("*").utf8_string();
    for (size_t i = 0; i < rows.size(); i++) {
        const sheet_record& sheet = f->pending_sheets[i];
        std::string mark;
        // "X" wins over "*": a sheet of a project of kind 1 that is neither uploaded nor free of
        // marks shows only "X".
        if (!internet && s->project_kind == 1 && !sheet.uploaded)
            mark = not_uploaded;
        else if (!internet && sheet.has_marks)
            mark = marked;
        rows[i].cells = {mark, sheet.description};
    }
    list_show_rows(list, std::move(rows));
}

// Only count and the block decide the states. For 5 sheets and block 0..1 the selection buttons
// and the downward moves are enabled and the upward moves disabled; with lowest -1 all of them are
// disabled.
void m_arrange_sheets_update_buttons(session_info*, int count, int lowest, int highest,
                                     wxWindow* dialog)
{
    item_set_label(dialog, "ID_arrangesheets_separate", wxGetTranslation("Separate / Copy"));
    const sheet_arrange_buttons b = sheet_arrange__buttons(count, lowest, highest);
    for (const char* name : {"arr_append_descs", "unselect_sheets", "ID_arrangesheets_delete",
                             "ID_arrangesheets_separate"})
        item_enable(dialog, name, b.selection);
    for (int k = 0; k < 3; k++)
        item_enable(dialog, MOVE_BUTTONS[k], b.up);
    for (int k = 3; k < 6; k++)
        item_enable(dialog, MOVE_BUTTONS[k], b.down);
}

void m_arrange_sheets_auto_select(session_info* s, frame_info* f, wxGenericListCtrl* list)
{
    // With Auto off the present selection is left alone, so switching Auto off does not clear the
    // user's block.
    if (!s->auto_separate_sheets || !list)
        return;
    util_wx_list_deselect_all(list);
    std::vector<std::string> prefixes, names;
    for (long row = 0; row < list->GetItemCount(); row++) {
        // Prefixes are taken from the displayed descriptions, so the list must have been filled
        // before this runs.
        const std::string prefix = sheet_number_prefix(list->GetItemText(row, 1).utf8_string());
        char name[501];
        volume_tweak__load_def_vol_name(s, prefix.c_str(), name, sizeof name);
        prefixes.push_back(prefix);
        names.push_back(name);
    }
    // The run starts at row 0 and has no gaps, so it already meets the unbroken-block rule that
    // the moves and Separate depend on. An empty list gives 0 and selects nothing.
    const int run = sheet_arrange__auto_run(prefixes, names);
    // Only row 0 also gets the focus; for the other rows the focus bit is left out of the mask, so
    // their focus state is not touched.
    for (int row = 0; row < run; row++)
        list->SetItemState(row, wxLIST_STATE_SELECTED | (row == 0 ? wxLIST_STATE_FOCUSED : 0),
                           wxLIST_STATE_SELECTED | (row == 0 ? wxLIST_STATE_FOCUSED : 0));
    (void)f;
}

void arrange_sheets_reload(KendavorFrame* frame, wxWindow* parent)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    // The table and count are passed by address because the load may replace both, so they are
    // read again from frame_info afterwards. Sheets are loaded, then marked, then shown; another
    // order would display old names or marks.
    if (s->kdv_loaded <= 0)
        volume_aux__load_sheets_for_kd_volume(s, f, s->arrange_volume_index, &f->pending_sheets,
                                              &f->pending_sheet_ct, 0, parent);
    mark_sheets(frame);
    filling_block = true;
    m_arrange_sheets_fill_list(s, f, s->arrange_volume_index, arrange_sheets_list(frame));
    filling_block = false;
    m_arrange_sheets_update_buttons(s, f->pending_sheet_ct, -1, -1, frame->DLG_ArrangeSheets);
}

// Opens the dialog for arrange_volume_index, which must be set beforehand, as
// OnEditSheet_ModalClose does. Without a valid volume or list control it returns and no dialog
// appears.
void m_arrange_sheets_dlg(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    wxDialog* d = frame->DLG_ArrangeSheets;
    volume_record* volume = arranged_volume(frame);
    wxGenericListCtrl* list = arrange_sheets_list(frame);
    trace(s, __LINE__, "top: m_arrange_sheets_dlg");
    if (!volume || !list)
        return;
    item_set_label(d, "vol_name_label", wxString::FromUTF8(volume->name));
    if (auto* box = ui_control<wxCheckBox>(d, "auto_separate"))
        box->SetValue(s->auto_separate_sheets != 0);
    if (s->kdv_loaded <= 0) {
        // Arranging works on pending_sheets, separate from the listed_sheets table behind the
        // Select Sheet dialog. The volume record's sheet count is then brought in line with what
        // was loaded.
        volume_aux__load_sheets_for_kd_volume(s, f, s->arrange_volume_index, &f->pending_sheets,
                                              &f->pending_sheet_ct, 0, frame);
        volume->sheet_count = f->pending_sheet_ct;
    }
    mark_sheets(frame);
    // The flag covers the opening selection as well as the fill; the buttons are then set once,
    // from the final range.
    filling_block = true;
    m_arrange_sheets_fill_list(s, f, s->arrange_volume_index, list);
    int reference = 0;
    if (s->auto_separate_sheets) {
        m_arrange_sheets_auto_select(s, f, list);
    } else {
        // The sheet chosen in the Select Sheet dialog is a usable row number here only if both
        // dialogs hold the same number of sheets. Otherwise, or with nothing chosen, row 0 is
        // selected.
        const int chosen = selected_sheet_index(f, frame->DLG_SelectSheet);
        if (chosen >= 0 && f->pending_sheet_ct == f->sheets_listed_total)
            reference = chosen;
        // An empty list has no row 0, so nothing is selected and the buttons come out disabled.
        if (reference < list->GetItemCount()) {
            list->SetItemState(reference, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            list->EnsureVisible(reference);
        }
    }
    filling_block = false;
    int lowest, highest, focused;
    list_selection_range(list, &lowest, &highest, &focused);
    m_arrange_sheets_update_buttons(s, f->pending_sheet_ct, lowest, highest, d);
    for (const char* name : MOVE_BUTTONS)
        util_wx_fit_xrc_bitmap(1, name, d);
    util_wx_fit_xrc_bitmap(1, "ID_close_arrangesheets", d);
    d->Centre(wxBOTH);
    // The outcome arrives as an event in OnArrangeSheets_ModalClose, and on some platforms this
    // call returns while the dialog is still open, so nothing that needs the result may follow it.
    d->ShowWindowModal();
}

void KendavorFrame::OnArrangeSheets_List(wxListEvent&)
{
    // Ignores the events caused by the program's own fills and by the gap filling below, which
    // would otherwise re-enter this handler for every row it selects.
    if (filling_block)
        return;
    wxGenericListCtrl* list = arrange_sheets_list(this);
    int lowest, highest, focused;
    list_selection_range(list, &lowest, &highest, &focused);
    char line[120];
    snprintf(line, sizeof line, "arrange sheet selection changed, lowest = %d, highest = %d",
             lowest, highest);
    trace(&session_info, __LINE__, line);
    // The selection is always one unbroken block: the moves, Delete and
    // Separate act on lowest..highest.
    filling_block = true;
    // Fills the gaps between the outermost selected rows: with rows 2 and 5 selected, rows 3 and 4
    // are added. When nothing is selected, lowest is -1 and the loop does not start.
    for (int row = lowest; row >= 0 && row <= highest; row++) {
        if (list->GetItemState(row, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED)
            continue;
        snprintf(line, sizeof line, "selecting inbetween, sh = %d", row);
        trace(&session_info, __LINE__, line);
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    filling_block = false;
    trace(&session_info, __LINE__, "calling setup buttons");
    // Filling gaps never changes the outermost rows, so the range read at the top is still right
    // for the buttons.
    m_arrange_sheets_update_buttons(&session_info, frame_info.pending_sheet_ct, lowest, highest,
                                    DLG_ArrangeSheets);
    trace(&session_info, __LINE__, "arrange sheet selection changed, returning\n");
}

void KendavorFrame::OnArrangeSheets_Unselect(wxCommandEvent&)
{
    // The button states are set explicitly for an empty selection and do not depend on which
    // events the deselection raises.
    util_wx_list_deselect_all(arrange_sheets_list(this));
    m_arrange_sheets_update_buttons(&session_info, frame_info.pending_sheet_ct, -1, -1,
                                    DLG_ArrangeSheets);
}

void KendavorFrame::OnArrangeSheets_Top(wxCommandEvent&) { move_block(this, MOVE_TOP); }
void KendavorFrame::OnArrangeSheets_Upward(wxCommandEvent&) { move_block(this, MOVE_UPWARD); }
void KendavorFrame::OnArrangeSheets_Up(wxCommandEvent&) { move_block(this, MOVE_UP); }
void KendavorFrame::OnArrangeSheets_Down(wxCommandEvent&) { move_block(this, MOVE_DOWN); }
void KendavorFrame::OnArrangeSheets_Downward(wxCommandEvent&) { move_block(this, MOVE_DOWNWARD); }
void KendavorFrame::OnArrangeSheets_Bottom(wxCommandEvent&) { move_block(this, MOVE_BOTTOM); }

void KendavorFrame::OnArrangeSheets_AutoSeparate(wxCommandEvent&)
{
    auto* box = ui_control<wxCheckBox>(DLG_ArrangeSheets, "auto_separate");
    // A missing check box counts as Auto off. The value is stored in the session before
    // m_arrange_sheets_auto_select runs, since that function tests it.
    session_info.auto_separate_sheets = box && box->GetValue() ? 1 : 0;
    util_wx_config_write_int(session_info.config, "/UserPreferences/AutoSeparateSheets",
                             session_info.auto_separate_sheets);
    m_arrange_sheets_auto_select(&session_info, &frame_info, arrange_sheets_list(this));
    int lowest, highest, focused;
    // The range is read back because Auto may have replaced the selection or, when just switched
    // off, left it as it was.
    list_selection_range(arrange_sheets_list(this), &lowest, &highest, &focused);
    m_arrange_sheets_update_buttons(&session_info, frame_info.pending_sheet_ct, lowest, highest,
                                    DLG_ArrangeSheets);
}

void KendavorFrame::OnArrangeSheets_Import(wxCommandEvent&)
{
    end_arrange(this, ID_IMPORT_SHEETS, "top: OnArrangeSheets_Import");
}

// The rows stay selected in the list after the dialog ends; the range is needed once
// OnArrangeSheets_ModalClose runs.
void KendavorFrame::OnArrangeSheets_Delete(wxCommandEvent&)
{
    end_arrange(this, ID_DELETE_SHEETS, "top: OnArrangeSheets_Delete");
}

void KendavorFrame::OnArrangeSheets_Separate(wxCommandEvent&)
{
    end_arrange(this, ID_SEPARATE_SHEETS, "top: OnArrangeSheets_Separate");
}

// Continue and Close end with the same code. There is nothing to save or undo, since each move was
// stored when it was made.
void KendavorFrame::OnArrangeSheets_Continue(wxCommandEvent&)
{
    end_arrange(this, wxID_CANCEL, "top: OnArrangeSheets_Continue");
}

void KendavorFrame::OnArrangeSheets_Close(wxCommandEvent&)
{
    end_arrange(this, wxID_CANCEL, "top: OnArrangeSheets_Close");
}

// Import and Separate lead to another dialog and return early; every other code, Delete included,
// ends by scheduling the Select Sheet dialog again.
void KendavorFrame::OnArrangeSheets_ModalClose(wxWindowModalDialogEvent& event)
{
    // With no local projects path, or while the frame is being destroyed, no follow-up dialog may
    // be started.
    if (!session_info.local_projects_path[0] || IsBeingDeleted())
        return;
    const int code = event.GetReturnCode();
    trace(&session_info, __LINE__, "top: OnArrangeSheets_ModalClose");
    if (code == ID_IMPORT_SHEETS) {
        // The row is read now and captured by value. CallAfter opens the next dialog from the
        // event loop, once this one's closing event has been fully handled.
        const int row = selected_volume_row(DLG_SelectSheet);
        // Imports from Arrange Sheets start in black and white.
        CallAfter([this, row] { m_add_to_volume_dlg(this, row, false); });
        return;
    }
    if (code == ID_SEPARATE_SHEETS) {
        // Cleared first, so that a key from an earlier separation cannot carry over when Auto is
        // off or nothing is selected.
        session_info.separate_key[0] = 0;
        wxGenericListCtrl* list = arrange_sheets_list(this);
        int lowest, highest, focused;
        list_selection_range(list, &lowest, &highest, &focused);
        // The key is the prefix of the block's first row, for instance "A" for "A101 First Floor".
        // It is cut to one byte less than the buffer, which leaves room for the terminator and
        // keeps a multi-byte character whole.
        if (session_info.auto_separate_sheets && lowest >= 0)
            util_strncpy(session_info.separate_key,
                         utf8_cut(sheet_number_prefix(list->GetItemText(lowest, 1).utf8_string()),
                                  sizeof session_info.separate_key - 1)
                             .c_str(),
                         sizeof session_info.separate_key);
        CallAfter([this] { m_new_volume_name_dlg(this, 1); });
        return;
    }
    // Runs directly, not through CallAfter, and then falls through to the deferred Select Sheet
    // dialog below.
    if (code == ID_DELETE_SHEETS)
        delete_sheets(this);
    main_timer_defer(&session_info, &session_info.pending_select_sheet, 250);
}
