// The Library Options dialog: the account's share flag and variable-name
// switch, the shared libraries in use with the terms check of a ticked
// one, Save with the reload it makes due, and the way to the phrase
// replacements. Its handlers are methods of the main frame.
#include "ui/library/wx/library_options.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/util_string.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "measure/model/library_paths.h"
#include "ui/library/library_options_rules.h"
#include "ui/library/wx/library_custom.h"
#include "ui/library/wx/library_dialog_find.h"
#include "ui/library/wx/library_window.h"
#include "volume/kds_account.h"
#include "volume/kds_library.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

// Asks for the account's library status, shows it in a window-modal dialog and sends the user's
// choices back on Save. OnLibrary_Options has to come first: it puts the share flag into the one
// shared state object and fills the list, and Save later compares the boxes with the stored
// values. Each list line carries its library's user id, which both the terms check and Save read
// back. Ticking a line may open the terms dialog on top, and a separate handler opens the phrase
// replacements.
const char* const source_name = "library_dialogs";

void trace(session_info* s, int line, const char* text)
{
    library_dialog_trace(s, source_name, line, text);
}

wxCheckListBox* use_list(KendavorFrame* frame)
{
    return ui_control<wxCheckListBox>(library_options_window(frame), "lib_use_list");
}

// Fills the dialog from a complete status reply.
void fill(KendavorFrame* frame, const lib_status_reply& reply)
{
    // The share box is set from the stored state, not from the reply, because a reply can lack a
    // readable share flag. OnLibrary_Options updates that state before it calls here.
    wxDialog* dialog = library_options_window(frame);
    if (auto* box = ui_control<wxCheckBox>(dialog, "share_my_lib"))
        box->SetValue(library_options__state(frame)->share_lib != 0);
    if (auto* box = ui_control<wxCheckBox>(dialog, "show_vars"))
        box->SetValue(frame->session_info.show_var_name != 0);
    wxCheckListBox* list = use_list(frame);
    if (!list)
        return;
    // Without clearing first, a second opening would add the libraries again below the old lines.
    list->Clear();
    for (const lib_status_library& library : reply.libraries) {
        // The client data is the user id itself cast to a pointer. It points at no memory, so it
        // must be cast back to an integer and never dereferenced or freed.
        const unsigned int at = list->Append(
            wxString::FromUTF8(library_options__line_text(library).c_str()),
            reinterpret_cast<void*>(static_cast<intptr_t>(library.user_id)));
        list->Check(at, library.in_use);
    }
}

// The terms check of the library on line `index` that was just ticked.
void check_terms(KendavorFrame* frame, int index)
{
    session_info* s = &frame->session_info;
    wxCheckListBox* list = use_list(frame);
    // Unticking a line sends the same event and ends here at the IsChecked test, so only a fresh
    // tick fetches terms.
    if (!list || index < 0 || index >= (int)list->GetCount() || !list->IsChecked(index))
        return;
    const int library_user_id = (int)reinterpret_cast<intptr_t>(list->GetClientData(index));
    wxDialog* options = library_options_window(frame);
    // The buffer starts zeroed, so it is an ended string even before the call writes to it. Its
    // size of 10001 has room for 10000 bytes and the terminator.
    std::vector<char> terms(10001, '\0');
    int publisher = 0;
    int read;
    {
        // The inner scope ends the busy cursor as soon as the call returns, before the terms
        // dialog can appear.
        wxBusyCursor busy;
        read = kds_get_lib_terms(s, library_user_id, &publisher, terms.data(), (int)terms.size(),
                                 options);
    }
    // When the terms can't be read the tick is taken back, so Save doesn't count the library as
    // used.
    if (!read) {
        list->Check(index, false);
        return;
    }
    library_options_state* state = library_options__state(frame);
    if (!library_terms__must_show(state, s->account_id, publisher, terms.data()))
        return;
    wxDialog* dialog = frame->DLG_LibraryTerms;
    if (auto* text = ui_control<wxTextCtrl>(dialog, "terms_text"))
        text->ChangeValue(wxString::FromUTF8("\n") + wxString::FromUTF8(terms.data()) +
                          wxString::FromUTF8("\n"));
    // The publisher and the line are remembered before the tick is removed, so the state still
    // tells which line the open terms belong to. Check called from code sends no toggle event, so
    // this doesn't enter check_terms again.
    state->terms_account_id = publisher;
    state->terms_index = index;
    list->Check(index, false);
    if (!dialog)
        return;
    util_wx_fit_xrc_bitmap(1, "ID_close_terms", dialog);
    dialog->CentreOnParent(wxBOTH);
    dialog->ShowWindowModal();
}

} // namespace

// The argument is not looked at: each call returns the same static object, so values stay from one
// opening of the dialog to the next unless a handler resets them.
library_options_state* library_options__state(KendavorFrame*)
{
    // The program has one main frame; its dialogs' state lives as long.
    static library_options_state state;
    return &state;
}

wxDialog* library_options_window(KendavorFrame* frame)
{
    return frame ? frame->DLG_LibraryOptions.get() : nullptr;
}

// EndModal is valid only while the dialog is modal, so a call at another time does nothing.
void library_options_end(KendavorFrame* frame, int code)
{
    wxDialog* dialog = library_options_window(frame);
    if (dialog && dialog->IsModal())
        dialog->EndModal(code);
}

void KendavorFrame::OnLibrary_Options(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    if (!library_dialog_running(s))
        return;
    trace(s, __LINE__, "OnLibrary_Options");
    wxDialog* dialog = library_options_window(this);
    if (!dialog)
        return;
    // Nothing is selected when the dialog opens; OnLibraryOptions_UseListSelected enables the
    // button once a line is.
    if (wxWindow* learn = ui_control<wxWindow>(dialog, "lib_learn_more"))
        learn->Enable(false);
    int length = 0;
    char* reply = kds_get_lib_status(s, &length, dialog);
    if (!reply)
        return;
    lib_status_reply status;
    // The reply buffer belongs to this handler. It is parsed before it is freed, and from then on
    // only the parsed status is used.
    library_options__parse_status(reply, length, &status);
    free(reply);
    library_options_state* state = library_options__state(this);
    // A share flag that was read is kept even if the rest of the reply is incomplete and the
    // dialog stays closed.
    if (status.share_lib_read)
        state->share_lib = status.share_lib ? 1 : 0;
    if (!status.complete) {
        trace(s, __LINE__, "OnLibrary_Options, status reply dropped");
        return;
    }
    fill(this, status);
    state->terms_agreed_count = 0;
    util_wx_fit_xrc_bitmap(1, "ID_close_rec_options", dialog);
    dialog->Layout();
    dialog->Fit();
    dialog->CentreOnParent(wxBOTH);
    dialog->ShowWindowModal();
}

void KendavorFrame::OnLibraryOptions_UseListSelected(wxCommandEvent&)
{
    wxCheckListBox* list = use_list(this);
    wxWindow* learn = ui_control<wxWindow>(library_options_window(this), "lib_learn_more");
    if (list && learn)
        learn->Enable(list->GetSelection() != wxNOT_FOUND);
}

// The event's integer is the index of the line whose tick changed, which need not be the selected
// line.
void KendavorFrame::OnLibraryOptions_UseListToggled(wxCommandEvent& event)
{
    check_terms(this, event.GetInt());
}

void KendavorFrame::OnLibraryOptions_LearnMore(wxCommandEvent&)
{
}

void KendavorFrame::OnLibraryOptions_Save(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    if (!library_dialog_running(s))
        return;
    trace(s, __LINE__, "OnLibraryOptions_Save");
    wxDialog* dialog = library_options_window(this);
    auto* share = ui_control<wxCheckBox>(dialog, "share_my_lib");
    auto* vars = ui_control<wxCheckBox>(dialog, "show_vars");
    wxCheckListBox* list = use_list(this);
    if (!dialog || !share || !vars || !list)
        return;
    bool reload = false;
    const uint8_t show_vars = vars->GetValue() ? 1 : 0;
    if (show_vars != s->show_var_name) {
        // The session is changed before the call, which gets the new value only through the
        // session.
        s->show_var_name = show_vars;
        reload = true;
        kds_set_specialty_options(s, dialog);
    }
    library_options_state* state = library_options__state(this);
    const int sharing = share->GetValue() ? 1 : 0;
    // The state takes the new flag only after the call succeeded. After a failure the dialog stays
    // open and the two still differ, so the next Save sends the flag again.
    if (sharing != state->share_lib) {
        if (!kds_set_share_lib(s, sharing, dialog))
            return;
        state->share_lib = sharing;
    }
    // Only ticked lines are gathered. With none ticked the count is 0 and the call is still made,
    // which is how the last library in use gets dropped.
    std::vector<int> users;
    for (unsigned int i = 0; i < list->GetCount(); i++)
        if (list->IsChecked(i))
            users.push_back((int)reinterpret_cast<intptr_t>(list->GetClientData(i)));
    const std::string used = kds_use_libs_list(users.data(), (int)users.size());
    int changed = 0;
    if (!kds_set_use_libs(s, (int)users.size(), used.c_str(), &changed, dialog))
        return;
    if (changed)
        reload = true;
    // Both reasons for a reload meet in one flag, so the library is loaded once at most. It runs
    // before EndModal, while the dialog passed to it is still open.
    if (reload)
        library__reload(s, &vector, this, library_window(this), dialog);
    dialog->EndModal(wxID_OK);
}

void KendavorFrame::OnLibraryOptions_Close(wxCommandEvent&)
{
    if (!library_dialog_running(&session_info))
        return;
    trace(&session_info, __LINE__, "OnLibraryOptions_Close");
    library_options_end(this, wxID_CANCEL);
}

void KendavorFrame::OnLibraryOptions_ModalClose(wxWindowModalDialogEvent&)
{
    trace(&session_info, __LINE__, "OnLibraryOptions_ModalClose");
}

void KendavorFrame::OnLibraryOptions_Custom(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnLibraryOptions_Custom");
    library_options__state(this)->custom_changed = 0;
    // The path may be null: then nothing is fetched and the list is filled from an empty path. The
    // string is owned here and freed only after the list was filled; free accepts null.
    char* path = get_account_lib_subst_path(s->account_id, s->server_cache_path);
    if (path)
        kds_get_lib_subst(s, path, library_options_window(this));
    wxDialog* dialog = DLG_LibraryCustom;
    library_custom__fill_list(path ? path : "", dialog);
    free(path);
    if (!dialog)
        return;
    util_wx_fit_xrc_bitmap(1, "ID_close_custom", dialog);
    dialog->CentreOnParent(wxBOTH);
    dialog->ShowWindowModal();
}
