// The duplicates list (DLG_LibraryDupes) opened from Library Options, and
// the renumbering dialog (DLG_ReGenerateLibrary) it leads to. Handlers are
// methods of the main frame; the rules are in ui/library/library_dupes.h.
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_message_box.h"
#include "core/util_string.h"
#include "core/wx/util_wx_text_limit.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/library/library_dupes.h"
#include "ui/library/library_item_numbers.h"
#include "ui/library/library_window_calls.h"
#include "ui/library/store/library_db.h"
#include "ui/library/wx/library_dialog_find.h"
#include "ui/library/wx/library_options.h"
#include "ui/library/wx/library_window.h"
#include "volume/kds_account.h"

#include <cstdio>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Leads from a list of duplicate entries to giving the whole library new item numbers. The dialogs
// pass control on by return code: DUPES_END_REGENERATE from the first opens the second, and 5100
// from the second starts the renumbering, while 5101 just closes. The prefix and next number being
// chosen live in the session's item_num_gen. Each edit of them is taken into the session, followed
// by a search for a free number and a new sample, in that order.
enum { DUPES_END_REGENERATE = -31819 };

void trace(session_info* s, int line, const char* text)
{
    library_dialog_trace(s, "library_dialogs", line, text);
}

void end_dialog(wxDialog* dialog, int code)
{
    // A dialog that is missing or not modal is left alone, since EndModal is valid only on a modal
    // one.
    if (dialog && dialog->IsModal())
        dialog->EndModal(code);
}

std::string field_text(wxWindow* dialog, const char* name)
{
    auto* text = ui_control<wxTextCtrl>(dialog, name);
    return text ? std::string(text->GetValue().utf8_str()) : std::string();
}

// Shows the next free number and enables Proceed with it.
void show_sample(KendavorFrame* frame)
{
    wxDialog* dialog = frame->DLG_ReGenerateLibrary;
    bool valid = false;
    const std::string sample = regen__sample(&frame->session_info, &valid);
    // The sample comes from the session and not from the text fields, so item_num_gen must be up
    // to date before this runs.
    if (auto* label = ui_control<wxStaticText>(dialog, "rg_item_num_sample"))
        label->SetLabel(wxString::FromUTF8(sample.c_str()));
    if (wxWindow* go = ui_control<wxWindow>(dialog, "rg_item_nums_go"))
        go->Enable(valid);
}

void open_regenerate(KendavorFrame* frame)
{
    ::session_info* s = &frame->session_info;
    wxDialog* dialog = frame->DLG_ReGenerateLibrary;
    if (!library_dialog_running(s) || !dialog)
        return;
    int own = 0, shared = 0;
    library_db__count_entries(&s->item_db, &own, &shared);
    // With two numbers of 11 characters each the sentence takes 85 bytes with its terminator, well
    // within the buffer.
    char summary[160];
    snprintf(summary, sizeof summary,
             "You have %d unique entries in your library (and %d shared entries)", own, shared);
    if (auto* label = ui_control<wxStaticText>(dialog, "entry_count_summary"))
        label->SetLabel(wxString::FromUTF8(summary));
    int number = 0;
    char prefix[24] = "";
    // The server's prefix and number replace the session's only when the call succeeds; otherwise
    // the dialog starts from the values the session already has.
    if (kds_get_item_num_gen(s, &number, prefix, sizeof prefix)) {
        util_strncpy(s->item_num_gen.prefix, prefix, sizeof s->item_num_gen.prefix);
        s->item_num_gen.next_number = number;
    }
    // Must come after the server's values are taken over and before the fields and the sample are
    // filled from item_num_gen.
    item_num_next_free(s, &frame->vector);
    // The server's prefix may be longer than typing allows: shown whole.
    auto* prefix_field = ui_control<wxTextCtrl>(dialog, "rg_item_num_prefix");
    util_wx_text_limit(prefix_field, 5);
    util_wx_text_write(prefix_field, wxString::FromUTF8(s->item_num_gen.prefix), false);
    // ChangeValue sends no text event, unlike SetValue, so filling the field does not run
    // OnReGenerateLibrary_NumChanged.
    if (auto* field = ui_control<wxTextCtrl>(dialog, "rg_item_num_num"))
        field->ChangeValue(wxString::Format("%d", s->item_num_gen.next_number));
    show_sample(frame);
    util_wx_fit_xrc_bitmap(1, "ID_close_rg_item_nums", dialog);
    dialog->Layout();
    dialog->Fit();
    dialog->CentreOnParent(wxBOTH);
    dialog->ShowWindowModal();
}

} // namespace

void KendavorFrame::OnLibraryOptions_Dupes(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    if (!library_dialog_running(s))
        return;
    trace(s, __LINE__, "OnLibraryOptions_Dupes");
    wxDialog* dialog = DLG_LibraryDupes;
    auto* list = ui_control<wxListCtrl>(dialog, "dupe_list");
    if (!list)
        return;
    list->DeleteAllItems();
    std::vector<dupe_row> rows;
    // The old rows are already gone at this point; when the search returns false the dialog is not
    // shown at all.
    if (!library_dupes__search(&s->item_db, &rows))
        return;
    for (size_t i = 0; i < rows.size(); i++) {
        // The row returned by InsertItem is used for the description, so that both texts of an
        // entry stay on one row.
        const long at = list->InsertItem((long)i, wxString::FromUTF8(rows[i].item_num.c_str()));
        list->SetItem(at, 1, wxString::FromUTF8(rows[i].description.c_str()));
    }
    util_wx_fit_xrc_bitmap(1, "ID_close_dupes", dialog);
    dialog->CentreOnParent(wxBOTH);
    dialog->ShowWindowModal();
}

void KendavorFrame::OnLibraryDupes_Regenerate(wxCommandEvent&)
{
    // This code differs from the 5101 of Close, which is how OnLibraryDupes_ModalClose knows that
    // renumbering was asked for.
    end_dialog(DLG_LibraryDupes, DUPES_END_REGENERATE);
}

void KendavorFrame::OnLibraryDupes_Close(wxCommandEvent&)
{
    if (!library_dialog_running(&session_info))
        return;
    trace(&session_info, __LINE__, "OnLibraryDupes_Close");
    end_dialog(DLG_LibraryDupes, 5101);
}

void KendavorFrame::OnLibraryDupes_ModalClose(wxWindowModalDialogEvent& event)
{
    if (!library_dialog_running(&session_info))
        return;
    trace(&session_info, __LINE__, "OnLibraryDupes_ModalClose");
    wxDialog* dialog = event.GetDialog();
    // The second dialog is opened through CallAfter, once the close event of the first has been
    // dealt with, rather than from inside that event.
    if (dialog && dialog->GetReturnCode() == DUPES_END_REGENERATE)
        CallAfter([this] { open_regenerate(this); });
}

void KendavorFrame::OnReGenerateLibrary_PrefixChanged(wxCommandEvent&)
{
    regen__take_prefix(&session_info, field_text(DLG_ReGenerateLibrary, "rg_item_num_prefix").c_str());
    // The search runs after the new prefix is taken, because which number is free can depend on
    // the prefix. Just the sample label is rewritten, so the field being typed in keeps its text
    // and cursor.
    item_num_next_free(&session_info, &vector);
    show_sample(this);
}

void KendavorFrame::OnReGenerateLibrary_NumChanged(wxCommandEvent&)
{
    // Takes the same path as a change of prefix, so the sample and the Proceed button follow each
    // edit of either field.
    regen__take_number(&session_info, field_text(DLG_ReGenerateLibrary, "rg_item_num_num").c_str());
    item_num_next_free(&session_info, &vector);
    show_sample(this);
}

void KendavorFrame::OnReGenerateLibrary_Go(wxCommandEvent&)
{
    // The question belongs to the dialog as its parent. An answer other than Yes leaves the dialog
    // open with its fields untouched.
    if (MessageBox_replace(
            wxGetTranslation("This will make future Bids incompatible with any\npricing database "
                             "currently based on your old\nItem Numbers, and can not be undone "
                             "unless you\nhave made a backup of your library (Copy to File).\n\n"
                             "Are you sure you want to proceed?")
                .utf8_str(),
            "Kendavor", MB_YES | MB_NO | MB_ICON_QUESTION, DLG_ReGenerateLibrary) == MB_YES)
        end_dialog(DLG_ReGenerateLibrary, 5100);
}

void KendavorFrame::OnReGenerateLibrary_Close(wxCommandEvent&)
{
    end_dialog(DLG_ReGenerateLibrary, 5101);
}

void KendavorFrame::OnReGenerateLibrary_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    if (!library_dialog_running(s))
        return;
    trace(s, __LINE__, "OnReGenerateLibrary_ModalClose");
    wxDialog* dialog = event.GetDialog();
    // 5100 is set in one place, after the user has confirmed, so closing the dialog in another way
    // changes no item numbers.
    if (!dialog || dialog->GetReturnCode() != 5100)
        return;
    // A result other than 1 ends here: neither the server's numbering nor the shown list is
    // touched.
    if (library__renumber(s, &vector, this) != 1)
        return;
    // Sent after the renumbering, so the server gets the next number as the session holds it then
    // and not the one first shown in the dialog.
    kds_set_item_num_gen(s, s->item_num_gen.next_number, s->item_num_gen.prefix,
                         library_options_window(this));
    // The library window still lists the old item numbers until it is filled again.
    library__fill_entries_list(s, &vector, false, library_window(this));
}
