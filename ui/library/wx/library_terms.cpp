// The terms of use of a shared library (DLG_LibraryTerms): agreeing logs
// the agreement on the server and ticks the library again in Library
// Options; rejecting or closing leaves it unticked.
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "ui/library/library_options_rules.h"
#include "ui/library/wx/library_dialog_find.h"
#include "ui/library/wx/library_options.h"
#include "volume/kds_library.h"

#include <wx/checklst.h>
#include <wx/dialog.h>

namespace {

// Closes the terms dialog with a code and acts on that code when the close event arrives. Agree
// ends it with 5100, Reject and Close with 5101, and the close handler goes on only for 5100. It
// logs the agreement first; if that fails, the account is not remembered and the row is not
// ticked.
void end_terms(KendavorFrame* frame, int code)
{
    wxDialog* dialog = frame->DLG_LibraryTerms;
    // EndModal is valid only while the dialog is shown modally.
    if (dialog && dialog->IsModal())
        dialog->EndModal(code);
}

} // namespace

void KendavorFrame::OnLibraryTerms_Agree(wxCommandEvent&)
{
    end_terms(this, 5100);
}

void KendavorFrame::OnLibraryTerms_Reject(wxCommandEvent&)
{
    end_terms(this, 5101);
}

void KendavorFrame::OnLibraryTerms_Close(wxCommandEvent&)
{
    end_terms(this, 5101);
}

void KendavorFrame::OnLibraryTerms_LearnMore(wxCommandEvent&)
{
}

void KendavorFrame::OnLibraryTerms_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    library_dialog_trace(s, "library_dialogs", __LINE__, "OnLibraryTerms_ModalClose");
    wxDialog* dialog = event.GetDialog();
    if (!library_dialog_running(s) || !dialog || dialog->GetReturnCode() != 5100)
        return;
    wxDialog* options = library_options_window(this);
    library_options_state* state = library_options__state(this);
    if (!kds_log_lib_agreement(s, state->terms_account_id, options))
        return;
    library_terms__remember(state, state->terms_account_id);
    auto* list = ui_control<wxCheckListBox>(options, "lib_use_list");
    // The saved index is checked against the list's present length, since Check needs an existing
    // row. Without a tick the agreement still stays logged and remembered.
    if (list && state->terms_index >= 0 && state->terms_index < (int)list->GetCount())
        list->Check(state->terms_index, true);
}
