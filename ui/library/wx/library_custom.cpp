// The phrase replacements of the account: the list with New, Edit and
// Delete, and the edit dialog whose Save stores a pair on the server. The
// server answers every change with the whole list, written over the
// account's replacement file; the list is refilled from that file. The
// library is loaded again once the list dialog closes after a change.
#include "ui/library/wx/library_custom.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/wx/util_wx_text_limit.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "measure/model/library_paths.h"
#include "ui/library/library_options_rules.h"
#include "ui/library/store/library_json.h"
#include "ui/library/wx/library_dialog_find.h"
#include "ui/library/wx/library_options.h"
#include "ui/library/wx/library_window.h"
#include "volume/kds_library.h"

#include <cstdlib>
#include <string>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Lets the user edit pairs of search and replacement text through two dialogs, one opened over the
// other. The editor works on the row selected in the list beneath it, and custom_edit_mode tells
// its handlers whether that row is being replaced (1) or a new pair is being made (0). Delete and
// Save pass the pair and the file path on, then refill the list from that path. Both note a change
// in custom_changed, which OnLibraryCustom_ModalClose turns into a single reload however many
// pairs were changed.
const char* const source_name = "library_dialogs";

void trace(session_info* s, int line, const char* text)
{
    library_dialog_trace(s, source_name, line, text);
}

wxListCtrl* custom_list(KendavorFrame* frame)
{
    return ui_control<wxListCtrl>(frame->DLG_LibraryCustom, "custom_list");
}

long selected_row(wxListCtrl* list)
{
    // A missing list and an empty selection both give -1, so a caller that has tested the row for
    // 0 or more also knows that the list exists.
    return list ? list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
}

std::string cell(wxListCtrl* list, long row, int column)
{
    // Needs an existing list and a valid row; callers test selected_row first.
    return std::string(list->GetItemText(row, column).utf8_str());
}

std::string field_text(wxWindow* dialog, const char* name)
{
    auto* text = ui_control<wxTextCtrl>(dialog, name);
    return text ? std::string(text->GetValue().utf8_str()) : std::string();
}

void enable(wxWindow* dialog, const char* name, bool on)
{
    if (wxWindow* w = ui_control<wxWindow>(dialog, name))
        w->Enable(on);
}

// The account's replacement file; empty without an account.
std::string subst_path(session_info* s)
{
    // The returned string is the caller's to free and may be null. Copying it into a std::string
    // ends that duty here, and free accepts null.
    char* path = get_account_lib_subst_path(s->account_id, s->server_cache_path);
    std::string text = path ? path : "";
    free(path);
    return text;
}

// Shows the edit dialog titled `title` with the two texts.
void open_editor(KendavorFrame* frame, const char* title, const wxString& search,
                 const wxString& replace)
{
    wxDialog* editor = frame->DLG_EditCustom;
    if (!editor)
        return;
    if (auto* label = ui_control<wxStaticText>(editor, "replace_title"))
        label->SetLabel(wxGetTranslation(title));
    // The list may hold longer phrases than typing allows: shown whole.
    for (const char* name : {"search_text", "replace_text"}) {
        auto* text = ui_control<wxTextCtrl>(editor, name);
        util_wx_text_limit(text, 25);
        // The first letter of the control's name decides which text it gets: "search_text" starts
        // with s, the other name does not. Renaming the controls means changing this test too.
        util_wx_text_write(text, name[0] == 's' ? search : replace, false);
    }
    // Save starts disabled; OnEditCustom_TextChanged enables it once the texts form a pair worth
    // saving.
    enable(editor, "replace_save", false);
    util_wx_fit_xrc_bitmap(1, "ID_close_editcustom", editor);
    editor->CentreOnParent(wxBOTH);
    editor->ShowWindowModal();
}

} // namespace

void library_custom__fill_list(const char* path, wxWindow* dialog)
{
    auto* list = ui_control<wxListCtrl>(dialog, "custom_list");
    if (!list)
        return;
    lib_subst substs[LIB_SUBST_MAX];
    int count = 0;
    // The count is put back to 0 after a failed load, so that a partly filled array is not shown.
    if (!path || !path[0] || !load_lib_subst(path, substs, &count))
        count = 0;
    list->DeleteAllItems();
    for (int i = 0; i < count; i++) {
        // InsertItem returns the row where the item really landed, and the second column must be
        // written to that row.
        const long row = list->InsertItem(i, wxString::FromUTF8(substs[i].search));
        list->SetItem(row, 1, wxString::FromUTF8(substs[i].replace));
    }
    // New is turned off at the limit because the array above has no room for a further pair.
    enable(dialog, "custom_new", count < LIB_SUBST_MAX);
    // Emptying the list also dropped its selection, so Edit and Delete wait for
    // OnLibraryCustom_ListSelected.
    enable(dialog, "custom_edit", false);
    enable(dialog, "custom_delete", false);
}

void KendavorFrame::OnLibraryCustom_ListSelected(wxListEvent&)
{
    // The list is asked rather than the event, so the buttons match the selection whichever event
    // led here.
    const bool any = selected_row(custom_list(this)) >= 0;
    enable(DLG_LibraryCustom, "custom_edit", any);
    enable(DLG_LibraryCustom, "custom_delete", any);
}

void KendavorFrame::OnLibraryCustom_New(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnLibraryCustom_New");
    // The mode must be set before the editor opens, as both its text handler and its Save read it.
    library_options__state(this)->custom_edit_mode = 0;
    open_editor(this, "New Phrase Replacement", wxString(), wxString());
}

void KendavorFrame::OnLibraryCustom_Edit(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnLibraryCustom_Edit");
    library_options__state(this)->custom_edit_mode = 1;
    wxListCtrl* list = custom_list(this);
    const long row = selected_row(list);
    if (row < 0)
        return;
    open_editor(this, "Edit Phrase Replacement", list->GetItemText(row, 0),
                list->GetItemText(row, 1));
}

void KendavorFrame::OnLibraryCustom_Delete(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnLibraryCustom_Delete");
    wxListCtrl* list = custom_list(this);
    const long row = selected_row(list);
    if (row < 0)
        return;
    const std::string path = subst_path(s);
    // The pair is identified by both its texts, not by its row number. The path given here is the
    // one the list is refilled from next.
    kds_del_lib_subst(s, cell(list, row, 0).c_str(), cell(list, row, 1).c_str(), path.c_str(),
                      DLG_LibraryCustom);
    library_custom__fill_list(path.c_str(), DLG_LibraryCustom);
    library_options__state(this)->custom_changed = 1;
}

void KendavorFrame::OnLibraryCustom_Close(wxCommandEvent&)
{
    if (DLG_LibraryCustom.if_created() && DLG_LibraryCustom->IsModal())
        DLG_LibraryCustom->EndModal(5101);
}

void KendavorFrame::OnLibraryCustom_ModalClose(wxWindowModalDialogEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnLibraryCustom_ModalClose");
    library_options_state* state = library_options__state(this);
    // The decision rests on custom_changed, not on the dialog's return code, so closing without a
    // change costs no reload.
    if (!library_dialog_running(s) || !state->custom_changed)
        return;
    // Cleared before the reload, so that another close event without new changes does not load the
    // library again.
    state->custom_changed = 0;
    library__reload(s, &vector, this, library_window(this), library_options_window(this));
}

void KendavorFrame::OnEditCustom_TextChanged(wxCommandEvent&)
{
    wxDialog* editor = DLG_EditCustom;
    wxListCtrl* list = custom_list(this);
    const long row = selected_row(list);
    // The old texts are passed along so that the rule can compare them with the typed ones;
    // without a selected row they are empty.
    const int state = library_custom__save_state(
        library_options__state(this)->custom_edit_mode != 0, row >= 0, field_text(editor, "search_text"),
        field_text(editor, "replace_text"), row >= 0 ? cell(list, row, 0) : std::string(),
        row >= 0 ? cell(list, row, 1) : std::string());
    // 1 enables Save and 0 disables it; a negative state leaves the button as it is.
    if (state >= 0)
        enable(editor, "replace_save", state == 1);
}

void KendavorFrame::OnEditCustom_Save(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnEditCustom_Save");
    wxDialog* editor = DLG_EditCustom;
    wxListCtrl* list = custom_list(this);
    const long row = selected_row(list);
    const bool edit = library_options__state(this)->custom_edit_mode != 0;
    if (edit && row < 0)
        return;
    // The old pair is copied out before library_custom__fill_list empties the list it comes from.
    const std::string old_search = edit ? cell(list, row, 0) : std::string();
    const std::string old_replace = edit ? cell(list, row, 1) : std::string();
    const std::string path = subst_path(s);
    // Null for the old texts marks a new pair; in edit mode they name the pair to be replaced.
    const library_custom_save result = library_custom__save_pair(
        s, path.c_str(), edit ? old_search.c_str() : nullptr, edit ? old_replace.c_str() : nullptr,
        field_text(editor, "search_text").c_str(), field_text(editor, "replace_text").c_str(),
        editor);
    library_custom__fill_list(path.c_str(), DLG_LibraryCustom);
    // After a failed add the editor stays open with the typed texts. The other results close it,
    // and CUSTOM_UNCHANGED does so without asking for a reload.
    if (result == CUSTOM_ADD_FAILED)
        return;
    if (result != CUSTOM_UNCHANGED)
        library_options__state(this)->custom_changed = 1;
    if (editor && editor->IsModal())
        editor->EndModal(5101);
}

void KendavorFrame::OnEditCustom_Close(wxCommandEvent&)
{
    if (DLG_EditCustom.if_created() && DLG_EditCustom->IsModal())
        DLG_EditCustom->EndModal(5101);
}

// Nothing is left to do here: OnEditCustom_Save has refilled the list and noted the change before
// it ends the dialog.
void KendavorFrame::OnEditCustom_ModalClose(wxWindowModalDialogEvent&)
{
}
