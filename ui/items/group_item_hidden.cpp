// Hiding shared library entries company wide: one from Create Item ("Hide
// Shared Entry"), several of the same shared library from a list ("Hide
// Multiple"), and the account's hidden entries listed to un-hide ("View
// Hidden"), both lists in DLG_ShowHidden. The server keeps the account's
// hides; each hide or un-hide answers with the whole list, which becomes
// the account's hides file and is loaded into the item database.
//
// A reply replaces the hides file only when it reads whole as a hides
// list: an error page or a failed request leaves the last good list in
// place, so the company's hidden entries never reappear by accident.
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/wx/util_wx_controls.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "measure/model/library_paths.h"
#include "ui/items/group_item.h"
#include "ui/items/item_controls.h"
#include "ui/library/library_window_calls.h"
#include "ui/library/store/item_db.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_json.h"
#include "ui/library/store/library_load.h"
#include "volume/kds_library.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/listctrl.h>

namespace {

void trace(::session_info* s, int line, const char* text)
{
    report__log(s->log_path, __FILE__, line, REPORT_TRACE, text, nullptr);
}

// Whether the file at `path` reads whole as a hides list.
bool reads_as_hides(const std::string& path)
{
    sqlite3* scratch = nullptr;
    bool ok = item_db__open(&scratch) && library_db__load_hides_json(&scratch, path.c_str()) == 1;
    item_db__close(&scratch);
    return ok;
}

// One hide or un-hide request; its reply replaces the hides file only when
// it reads whole as a hides list. 1 when it did.
int hides__request(::session_info* s, bool hide, int lib_id, const char* item_num,
                   const char* item_desc, wxWindow* parent)
{
    char* path = get_account_hides_path(s->account_id, s->server_cache_path);
    if (!path)
        return 0;
    const std::string hides = path;
    free(path);
    const std::string reply = hides + ".reply";
    std::remove(reply.c_str());
    int ok = hide ? kds_hide_entry(s, lib_id, item_num, item_desc, reply.c_str(), parent)
                  : kds_unhide_entry(s, lib_id, item_num, item_desc, reply.c_str(), parent);
    if (ok == 1 && reads_as_hides(reply) && std::rename(reply.c_str(), hides.c_str()) == 0)
        return 1;
    std::remove(reply.c_str());
    trace(s, __LINE__, hide ? "hide_entry request failed" : "unhide_entry request failed");
    return 0;
}

// Says how many of the `sent` requests failed, when any did.
void hides__report_failures(int failed, int sent, wxWindow* parent)
{
    if (failed <= 0)
        return;
    wxString text =
        sent == 1
            ? wxString(wxGetTranslation("The request to the server failed: the hidden entries "
                                        "stay as they were."))
            : wxString::Format(wxGetTranslation("%d of %d requests to the server failed: those "
                                                "entries stay as they were."),
                               failed, sent);
    MessageBox_replace(text.utf8_str(), item_tr("Kendavor").c_str(), MB_OK | MB_ICON_INFORMATION,
                       parent);
}

// Why an entry cannot be hidden, after what says which: its hide would not
// come back from the server's hides list as its own, so the entry would
// stay listed and the hide could never be found to un-hide.
const char* const hide_needs =
    "a hidden entry needs an Item Number of 1 to 16 characters and a Description of 1 to 250 "
    "characters, without double quotes or backslashes.";

// Un-selects the selected rows of `list` whose hides could not be kept
// and, when there were any, says so: nothing is sent, and a second press
// hides the rest. The number of rows un-selected.
int unselect_refused_hides(wxGenericListCtrl* list, wxWindow* dialog)
{
    int refused = 0;
    for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        if (library_db__hide_loads_back(list->GetItemText(row, 0).utf8_str(),
                                        list->GetItemText(row, 1).utf8_str()))
            continue;
        list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
        refused++;
    }
    if (refused == 0)
        return 0;
    item_enable(dialog, "unhide_entry", list->GetSelectedItemCount() > 0);
    const wxString text =
        wxString::Format(wxGetTranslation("%d of the selected entries cannot be hidden: "), refused) +
        wxGetTranslation(hide_needs) + wxGetTranslation(" They were un-selected; nothing was hidden.");
    MessageBox_replace(text.utf8_str(), item_tr("Kendavor").c_str(), MB_OK | MB_ICON_INFORMATION,
                       dialog);
    return refused;
}

} // namespace

void show_hidden__setup_dlg(KendavorFrame* frame, bool hiding)
{
    ::session_info* s = &frame->session_info;
    auto* dialog = dynamic_cast<wxDialog*>((wxWindow*)frame->DLG_ShowHidden);
    auto* list = ui_control<wxGenericListCtrl>(dialog, "hidden_entry_list");
    if (!dialog || !list)
        return;
    trace(s, __LINE__, "show_hidden__setup_dlg");
    item_enable(dialog, "unhide_entry", false);
    list->DeleteAllItems();
    s->hides_listed_to_hide = hiding ? 1 : 0;
    item_db_rows rows = {};
    if (hiding) {
        item_set_label(dialog, "show_hidden_hdr", wxGetTranslation("Hide Shared Library Entries"));
        char name[244] = "";
        library_db__get_shared_name(&s->item_db, s->create_item.source_id, name, sizeof name);
        item_set_label(dialog, "shared_library_name",
                       wxGetTranslation("From Library: ") + wxString::FromUTF8(name));
        item_set_label(dialog, "unhide_entry", wxGetTranslation("Hide Entries"));
        library_db__list_source_items(&s->item_db, s->create_item.source_id, &rows);
    } else {
        item_set_label(dialog, "show_hidden_hdr",
                       wxGetTranslation("Un-Hide Hidden Library Entries"));
        item_set_label(dialog, "shared_library_name", wxString());
        item_set_label(dialog, "unhide_entry", wxGetTranslation("Un-Hide Entries"));
        library_db__list_hides(&s->item_db, &rows);
    }
    for (int r = 0; r < rows.count; r++) {
        // item number and description, after the library id when un-hiding
        std::vector<std::string> fields;
        std::string line = rows.rows[r];
        for (size_t start = 0;;) {
            size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        const size_t first = hiding ? 0 : 1;
        if (fields.size() < first + 2)
            continue;
        long row = list->InsertItem(list->GetItemCount(), wxString::FromUTF8(fields[first].c_str()));
        list->SetItem(row, 1, wxString::FromUTF8(fields[first + 1].c_str()));
        list->SetItemData(row, hiding ? 0 : atoi(fields[0].c_str()));
    }
    item_db__free_rows(&rows);
    util_wx_fit_xrc_bitmap(1, "ID_close_hidden_entries", dialog);
    dialog->Layout();
    dialog->CentreOnParent(wxBOTH);
    dialog->ShowWindowModal();
}

void KendavorFrame::OnCreateItem_HideEntry(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnCreateItem_HideEntry");
    const measure_item* item = &s->create_item;
    if (!library_db__hide_loads_back(item->item_num, item->description)) {
        const wxString text = wxGetTranslation("This entry cannot be hidden: ") +
                              wxGetTranslation(hide_needs);
        MessageBox_replace(text.utf8_str(), item_tr("Kendavor").c_str(),
                           MB_OK | MB_ICON_INFORMATION, DLG_CreateItem);
        return;
    }
    if (MessageBox_replace("Are you sure you want to hide this library entry? (Company Wide)",
                           item_tr("Kendavor").c_str(), MB_YES_NO | MB_ICON_QUESTION,
                           DLG_CreateItem) != MB_YES)
        return;
    int ok = hides__request(s, true, item->source_id, item->item_num, item->description,
                            DLG_CreateItem);
    hides__report_failures(ok ? 0 : 1, 1, DLG_CreateItem);
    library__load_hides(s, 0, this);
    if (DLG_CreateItem.if_created() && DLG_CreateItem->IsModal())
        DLG_CreateItem->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnShowHidden_ListSelected(wxListEvent&)
{
    auto* list = ui_control<wxGenericListCtrl>(DLG_ShowHidden, "hidden_entry_list");
    item_enable(DLG_ShowHidden, "unhide_entry", list && list->GetSelectedItemCount() > 0);
}

void KendavorFrame::OnShowHidden_Unselect(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnShowHidden_Unselect");
    util_wx_list_deselect_all(ui_control<wxGenericListCtrl>(DLG_ShowHidden, "hidden_entry_list"));
    item_enable(DLG_ShowHidden, "unhide_entry", false);
}

void KendavorFrame::OnShowHidden_Unhide(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnShowHidden_Unhide");
    auto* list = ui_control<wxGenericListCtrl>(DLG_ShowHidden, "hidden_entry_list");
    const int count = list ? list->GetSelectedItemCount() : 0;
    if (count == 0)
        return;
    const bool hiding = s->hides_listed_to_hide != 0;
    if (hiding && unselect_refused_hides(list, DLG_ShowHidden) > 0)
        return;
    const char* question =
        hiding ? (count == 1 ? "Are you sure you want to hide this library entry? (Company Wide)"
                             : "Are you sure you want to hide these library entries? (Company Wide)")
               : (count == 1 ? "Are you sure you want to un-hide this library entry? (Company Wide)"
                             : "Are you sure you want to un-hide the library entries? (Company "
                               "Wide)");
    if (MessageBox_replace(question, item_tr("Kendavor").c_str(), MB_YES_NO | MB_ICON_QUESTION,
                           DLG_ShowHidden) != MB_YES)
        return;
    int failed = 0;
    for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        std::string number(list->GetItemText(row, 0).utf8_str());
        std::string description(list->GetItemText(row, 1).utf8_str());
        int lib_id = hiding ? s->create_item.source_id : (int)list->GetItemData(row);
        if (!hides__request(s, hiding, lib_id, number.c_str(), description.c_str(),
                            DLG_ShowHidden))
            failed++;
    }
    library__load_hides(s, 0, this);
    hides__report_failures(failed, count, DLG_ShowHidden);
    if (DLG_ShowHidden->IsModal())
        DLG_ShowHidden->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnShowHidden_Close(wxCommandEvent&)
{
    if (DLG_ShowHidden.if_created() && DLG_ShowHidden->IsModal())
        DLG_ShowHidden->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnShowHidden_ModalClose(wxWindowModalDialogEvent&)
{
    ::session_info* s = &session_info;
    if (!s->running_marker[0])
        return;
    trace(s, __LINE__, "OnShowHidden_ModalClose");
    CallAfter([this] { library__open_dlg(this); });
}
