// The item list leaving the Item Summary: Copy Single, Copy Quantity List
// and saving the list as a ".tsv" file.
//
// A save never replaces a file unasked: the name the list is written under
// (".tsv" may be added to the chosen one) is asked about when it exists,
// and the file is written beside itself and renamed over the old one, so a
// failed write leaves the old file whole.
#include "ui/items/item_summary.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_message_box.h"
#include "core/records/summary_row.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/wx/util_wx_clipboard.h"
#include "core/wx/util_wx_folders.h"
#include "ui/items/item_controls.h"
#include "ui/items/items_text.h"

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdio>

namespace {

const char* const CAPTION = "Kendavor";

void trace(session_info* s, int line, const char* text, const char* extra = nullptr)
{
    report__log(s->log_path, "items", line, REPORT_TRACE, text, extra);
}

void notice(const char* text, wxWindow* parent)
{
    MessageBox_replace(text, CAPTION, MB_OK | MB_ICON_INFORMATION, parent);
}

// Asks for the file to save under. True with the chosen path; the working
// folder is then the folder the dialog ended in.
bool choose_file(wxWindow* parent, wxString* path)
{
    wxFileDialog dialog(parent, wxGetTranslation("Select Items Save Folder and File Name"),
                        wxString(), "ItemList", wxGetTranslation("Kendavor Project (*.tsv)|*.tsv"),
                        wxFD_SAVE | wxFD_CHANGE_DIR);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    *path = dialog.GetPath();
    return !path->empty();
}

// True when the file may be written: it does not exist yet, or the user
// agrees to replace it.
bool may_write(const wxString& path, wxWindow* parent)
{
    if (!wxFileName::FileExists(path))
        return true;
    wxString text = wxString::Format(
        wxGetTranslation("The file \"%s\" already exists.\nDo you want to replace it?"),
        wxFileName(path).GetFullName());
    return MessageBox_replace(text.utf8_str(), CAPTION, MB_YES_NO | MB_ICON_QUESTION, parent) ==
           MB_YES;
}

} // namespace

const char* const ITEMS_COPY_BOXES[6] = {"copy_sheet_name", "copy_phase",     "copy_location",
                                         "copy_work_type",  "copy_prod_rate", "copy_comp_pct"};
const char* const ITEMS_COPY_KEYS[6] = {
    "/UserPreferences/Copy_Sheet_Name",       "/UserPreferences/Copy_Phase",
    "/UserPreferences/Copy_Location",         "/UserPreferences/Copy_Work_Type",
    "/UserPreferences/Copy_Production_Rate", "/UserPreferences/Copy_Completion_Percent"};

std::string items__list_text(session_info* s, frame_info* f, vector* v, wxWindow* dialog)
{
    wxConfigBase* config = s->config;
    if (s->summary_row_count <= 0 || !config)
        return std::string();
    bool on[6];
    for (int i = 0; i < 6; i++) {
        on[i] = items__checked(dialog, ITEMS_COPY_BOXES[i]);
        config->Write(ITEMS_COPY_KEYS[i], on[i]);
    }
    config->Flush();
    items_copy_options options{on[0], on[1], on[2], on[3], on[4], on[5]};
    return items__format_list_text(s, f, v, options, items__selected_rows(s, dialog));
}

void KendavorFrame::OnItemSummary_CopyOne(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemSummary_CopyOne");
    if (session_info.summary_row_count <= 0)
        return;
    std::vector<long> rows = items__selected_rows(&session_info, DLG_ItemSummary);
    if (rows.empty() || rows[0] >= session_info.summary_row_count)
        return;
    const summary_row& row = session_info.summary_rows[rows[0]];
    if (row.item_index != -1)
        util_wx_clipboard_put(wxString::FromUTF8(row.quantity));
}

void KendavorFrame::OnItemSummary_CopyList(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemSummary_CopyList");
    std::string text = items__list_text(&session_info, &frame_info, &vector, DLG_ItemSummary);
    wxString copy = wxString::FromUTF8(text);
    char line[80];
    snprintf(line, sizeof line, "copying text to clipboard, %d bytes", (int)copy.length());
    trace(&session_info, __LINE__, line);
    trace(&session_info, __LINE__, text.c_str());
    if (text.empty()) {
        notice("No Items on List", DLG_ItemSummary);
        return;
    }
    util_wx_clipboard_put(copy);
}

void KendavorFrame::OnItemSummary_Save(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnItemSummary_Save");
    std::string text = items__list_text(s, &frame_info, &vector, DLG_ItemSummary);
    if (text.empty()) {
        notice("No Items on List", DLG_ItemSummary);
        return;
    }
    const wxString working = wxGetCwd();
    wxConfigBase* config = s->config;
    wxString folder = config ? config->Read("/UserPreferences/ItemsSaveDir", wxString()) : wxString();
    util_wx_set_cwd(folder);
    wxString chosen;
    if (!choose_file(DLG_ItemSummary, &chosen)) {
        wxSetWorkingDirectory(working);
        trace(s, __LINE__, "OnItemSummary_Save: cancelled");
        return;
    }
    wxFileName name(chosen);
    std::string file_name = items__list_file_name(std::string(name.GetFullName().utf8_str()));
    wxString path = name.GetPath() + wxFileName::GetPathSeparator() + wxString::FromUTF8(file_name);
    if (config) {
        config->Write("/UserPreferences/ItemsSaveDir", name.GetPath());
        config->Flush();
    }
    wxSetWorkingDirectory(working);
    if (!may_write(path, DLG_ItemSummary)) {
        trace(s, __LINE__, "OnItemSummary_Save: not replacing", path.utf8_str());
        return;
    }
    if (util_write_file(path.utf8_str(), (int)text.size(), text.data()) != (int)text.size()) {
        notice("Error saving Item List file.", DLG_ItemSummary);
        return;
    }
    trace(s, __LINE__, "OnItemSummary_Save: saved", path.utf8_str());
}
