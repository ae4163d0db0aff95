// The Append Descriptions dialog over Arrange Sheets: one text appended,
// after a blank, to the descriptions of the selected sheets.
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_message_box.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "core/util_text_convert.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/items/item_controls.h"
#include "ui/sheets/sheet_arrange.h"
#include "ui/sheets/sheet_arrange_rules.h"
#include "volume/volume_set.h"

#include <string>
#include <vector>

#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/utils.h>

namespace {

// Opens the dialog window-modally and does the renaming only after it has closed, in the
// modal-close handler, when the return code is wxID_OK. That handler prepares the typed text,
// walks the selected rows of the Arrange Sheets list, renames them one by one, reloads the list
// and names the rows left unchanged. List row, pending sheet and rename index are the same number,
// so the list must not be reordered or reloaded during the walk.
void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "volume_arrange", line, REPORT_TRACE, text, nullptr);
}

// The description as the store keeps it after a rename: line ends as
// blanks, trimmed.
std::string stored_form(const std::string& text)
{
    // The buffer has the size of the one that receives the old name, so the comparison in
    // append_to_selected is between strings cut at the same length.
    char clean[APPEND_DESCS_MAX_BYTES + 1];
    util_strncpy(clean, text.c_str(), sizeof clean);
    util_wx_plain_text_c(clean, sizeof clean, 1);
    return clean;
}

// Appends `text` to the selected rows' descriptions. A row already ending
// the same way (a full description) is skipped; a refused store stops the
// run, and the names of the rows left as they were are returned.
std::vector<std::string> append_to_selected(KendavorFrame* frame, const std::string& text)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    wxGenericListCtrl* list = arrange_sheets_list(frame);
    std::vector<std::string> not_changed;
    const int n = f->pending_sheet_ct;
    bool failed = false;
    // A missing list control skips the loop, so nothing is renamed and nothing is reported as
    // unchanged.
    for (int i = 0; list && i < n && i < list->GetItemCount(); i++) {
        if (!(list->GetItemState(i, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED))
            continue;
        char old[APPEND_DESCS_MAX_BYTES + 1];
        volume__sheet_name(s, f, s->arrange_volume_index, i, old, sizeof old);
        // After a refusal the loop goes on merely to collect names. With rows 2, 5 and 7 selected
        // and 5 refused, row 2 keeps its new name while 5 and 7 are returned.
        if (failed) {
            not_changed.push_back(old);
            continue;
        }
        const std::string joined = append_descs__joined(old, text);
        // Compares what the store would keep, not the raw join: one that only adds trailing blanks
        // trims back to the old name and needs no rename.
        if (stored_form(joined) == old)
            continue;
        if (!volume__rename_sheet(s, f, s->arrange_volume_index, i, joined.c_str(),
                                  frame->DLG_ArrangeSheets)) {
            failed = true;
            not_changed.push_back(old);
        }
    }
    return not_changed;
}

} // namespace

void KendavorFrame::OnArrangeSheets_AppendDescs(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnArrangeSheets_AppendDescs");
    wxWindow* d = DLG_AppendDescs;
    const int index = session_info.arrange_volume_index;
    if (frame_info.tmp_volumes && index >= 0 && index < frame_info.tmp_volume_ct)
        item_set_label(d, "append_descs_vol", wxString::FromUTF8(frame_info.tmp_volumes[index].name));
    item_set_text_quiet(d, "append_descs_txt", wxEmptyString);
    item_enable(d, "append_descs_save", false);
    util_wx_fit_xrc_bitmap(1, "ID_close_append_descs", d);
    DLG_AppendDescs->Centre(wxBOTH);
    DLG_AppendDescs->ShowWindowModal();
}

void KendavorFrame::OnAppendDescs_Text(wxCommandEvent&)
{
    item_enable(DLG_AppendDescs, "append_descs_save",
                !item_text(DLG_AppendDescs, "append_descs_txt").empty());
}

void KendavorFrame::OnAppendDescs_Save(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnAppendDescs_Save");
    // EndModal works only on a dialog that is running modally. The code given here is what
    // OnAppendDescs_ModalClose tests before it renames anything.
    if (DLG_AppendDescs->IsModal())
        DLG_AppendDescs->EndModal(wxID_OK);
}

void KendavorFrame::OnAppendDescs_Close(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "top: OnAppendDescs_Close");
    if (DLG_AppendDescs->IsModal())
        DLG_AppendDescs->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnAppendDescs_ModalClose(wxWindowModalDialogEvent& event)
{
    if (!session_info.local_projects_path[0] || IsBeingDeleted() ||
        event.GetReturnCode() != wxID_OK)
        return;
    const std::string typed = item_text(DLG_AppendDescs, "append_descs_txt");
    if (typed.empty())
        return;
    std::vector<std::string> not_changed;
    {
        // The block ends the busy cursor before the message box opens. The reload is done even
        // after a refusal, since rows before it may have been renamed.
        wxBusyCursor busy;
        not_changed = append_to_selected(this, append_descs__text(typed));
        arrange_sheets_reload(this, DLG_ArrangeSheets);
    }
    if (not_changed.empty())
        return;
    std::string text = wxGetTranslation("These sheets were not changed:").utf8_string();
    for (const std::string& name : not_changed)
        text += "\n" + name;
    MessageBox_replace(text.c_str(), wxGetTranslation("Kendavor").utf8_str(),
                       MB_OK | MB_ICON_INFORMATION, DLG_ArrangeSheets);
}
