// The tag value chooser (see library_tag_chooser.h) and the library
// window's three tag buttons that open it.
#include "ui/library/wx/library_tag_chooser.h"

#include "app/generic_list.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/ui_find.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/wx/util_wx_controls.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/library/library_tag_edit.h"
#include "ui/library/library_window_calls.h"
#include "ui/library/wx/library_window.h"

#include <cstdio>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Lets the user pick values of one tag level and narrows the library window's list to them, level
// after level if wanted. The level in session_info drives it all: open_chooser sets it, and the
// details box, the header and the rows are built from it. The buttons apply nothing themselves;
// they end the dialog with a code, and OnLibraryTagAdd_ModalClose applies the selected rows unless
// the code is cancel. The next-tag code also raises the level and shows the same dialog again.
void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "library_dialogs", line, REPORT_TRACE, text, nullptr);
}

KendavorGenericList* choice_list(wxWindow* chooser)
{
    return ui_find<KendavorGenericList>(chooser, "tag_select_list", nullptr);
}

// Only levels 2 and 3 have an option, and any level other than 2 gets the key of level 3. At level
// 1 the details box is hidden and no key is asked for.
const char* details_key(int level)
{
    return level == 2 ? "/UserPreferences/Library/Show_Details_2"
                      : "/UserPreferences/Library/Show_Details_3";
}

// The box, the rows and the next button are set up before Layout and Fit, so the size suits what
// this level shows; centring comes last because it depends on that size.
void show_chooser(session_info* s, wxDialog* chooser)
{
    library__show_tag_details(s, chooser);
    library__setup_tag_add(s, chooser);
    util_wx_fit_xrc_bitmap(1, "ID_close_tag_add", chooser);
    chooser->Layout();
    chooser->Fit();
    chooser->CentreOnParent(wxBOTH);
    chooser->ShowWindowModal();
}

// Does nothing unless the session runs and both windows exist. The filter is emptied with SetValue
// because that sends a text event, which ChangeValue would not.
void open_chooser(KendavorFrame* frame, int level)
{
    session_info* s = &frame->session_info;
    wxDialog* library = library_window(frame);
    if (!s->running_marker[0] || !library || !frame->DLG_LibraryTagAdd.get())
        return;
    char line[48];
    snprintf(line, sizeof line, "open tag chooser, level %d", level);
    trace(s, __LINE__, line);
    // Tags and the filter text do not filter together: the text goes, and
    // its change refills the list.
    if (s->lib_filter_text[0])
        if (auto* filter = ui_find<wxTextCtrl>(library, "lib_filter", nullptr))
            filter->SetValue(wxString());
    // The level must be stored before show_chooser, which takes it from the session and not as an
    // argument.
    s->tag_add_level = level;
    show_chooser(s, frame->DLG_LibraryTagAdd);
}

void end_chooser(KendavorFrame* frame, int code)
{
    wxDialog* chooser = frame->DLG_LibraryTagAdd.if_created();
    if (chooser && chooser->IsModal())
        chooser->EndModal(code);
}

// Starting at -1 makes GetNextItem look from the first row, and it returns -1 after the last
// selected one. The result is in ascending order and empty when nothing is selected or the list is
// missing.
std::vector<long> selected_rows(wxWindow* chooser)
{
    std::vector<long> rows;
    if (KendavorGenericList* list = choice_list(chooser))
        for (long i = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i >= 0;
             i = list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            rows.push_back(i);
    return rows;
}

} // namespace

void library__show_tag_details(session_info* s, wxWindow* chooser)
{
    auto* box = ui_find<wxCheckBox>(chooser, "tag_show_details", nullptr);
    if (!box)
        return;
    if (s->tag_add_level <= 1) {
        box->Hide();
        return;
    }
    unsigned char on = 1;
    util_wx_config_read_bool(s->config, details_key(s->tag_add_level), &on, 1);
    box->SetValue(on != 0);
    box->Show();
}

void library__setup_tag_add(session_info* s, wxWindow* chooser)
{
    KendavorGenericList* list = choice_list(chooser);
    if (!list)
        return;
    trace(s, __LINE__, "library__setup_tag_add");
    const int level = s->tag_add_level;
    char header[32];
    snprintf(header, sizeof header, "Tag #%d Values", level);
    if (auto* label = ui_find<wxStaticText>(chooser, "header_label", nullptr))
        label->SetLabel(header);

    // The chooser is reused for each level and refilled while open, so the old rows have to go
    // first.
    list->DeleteAllItems();
    // The list gets its rows in the order of s->tag_add_rows, so a list index is also an index
    // into that array. Sorting or skipping rows here would break that match.
    const int count = library__tag_add_rows_build(s);
    for (int i = 0; i < count; i++) {
        list->InsertItem(i, wxString::FromUTF8(library__tag_add_row_label(s->tag_add_rows[i]).c_str()));
        if (library__tag_add_row_chosen(s, i))
            list->SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    // An empty list has no row 0 to scroll to.
    if (count > 0)
        list->EnsureVisible(0);

    // Level 1 offers "Tag #2" and level 2 offers "Tag #3". At level 3 the button is hidden, so its
    // label doesn't matter.
    if (auto* next = ui_find<wxButton>(chooser, "ID_go_next_tag", nullptr)) {
        next->Show(level < 3);
        next->SetLabel(level == 1 ? "Tag #2" : "Tag #3");
    }
    chooser->Layout();
}

void KendavorFrame::OnLibrary_Tag1Add(wxCommandEvent&)
{
    open_chooser(this, 1);
}

void KendavorFrame::OnLibrary_Tag2Add(wxCommandEvent&)
{
    open_chooser(this, 2);
}

void KendavorFrame::OnLibrary_Tag3Add(wxCommandEvent&)
{
    open_chooser(this, 3);
}

// Only the selection in the chooser is cleared. The library list changes when the dialog is ended
// with a code other than cancel, and then no row is chosen.
void KendavorFrame::OnLibraryTagAdd_Clear(wxCommandEvent&)
{
    if (session_info.running_marker[0])
        util_wx_list_deselect_all(choice_list(DLG_LibraryTagAdd));
}

void KendavorFrame::OnLibraryTagAdd_Apply(wxCommandEvent&)
{
    if (session_info.running_marker[0])
        end_chooser(this, wxID_OK);
}

void KendavorFrame::OnLibraryTagAdd_Next(wxCommandEvent&)
{
    if (session_info.running_marker[0])
        end_chooser(this, TAG_ADD_END_NEXT);
}

// The cancel code makes the close handler return before it applies anything, so the rows picked
// since opening are dropped.
void KendavorFrame::OnLibraryTagAdd_Close(wxCommandEvent&)
{
    if (session_info.running_marker[0])
        end_chooser(this, wxID_CANCEL);
}

// Deselecting first matters because the list can hold several selected rows, and the close handler
// applies each of them.
void KendavorFrame::OnLibraryTagAdd_ListActivated(wxListEvent& event)
{
    KendavorGenericList* list = choice_list(DLG_LibraryTagAdd);
    if (!session_info.running_marker[0] || !list)
        return;
    // A double click chooses that value alone.
    util_wx_list_deselect_all(list);
    list->SetItemState(event.GetIndex(), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    end_chooser(this, wxID_OK);
}

void KendavorFrame::OnLibraryTagAdd_ShowDetails(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    auto* box = ui_find<wxCheckBox>(DLG_LibraryTagAdd, "tag_show_details", nullptr);
    if (!s->running_marker[0] || !box)
        return;
    trace(s, __LINE__, "OnLibraryTagAdd_ShowDetails");
    // The option is stored first, then the library list is refilled, and the chooser comes last
    // because its values are those the library list shows.
    util_wx_config_write_int(s->config, details_key(s->tag_add_level), box->GetValue() ? 1 : 0);
    library__tag_details_changed(s);
    library__fill_entries_list(s, &vector, false, library_window(this));
    library__setup_tag_add(s, DLG_LibraryTagAdd);
}

void KendavorFrame::OnLibraryTagAdd_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    wxDialog* chooser = event.GetDialog();
    if (!s->running_marker[0] || !chooser)
        return;
    const int code = chooser->GetReturnCode();
    char line[56];
    snprintf(line, sizeof line, "OnLibraryTagAdd_ModalClose, rc = %d", code);
    trace(s, __LINE__, line);
    if (code == wxID_CANCEL)
        return;
    // The selected rows are read before anything rebuilds the chooser, while their indexes still
    // fit s->tag_add_rows.
    library__tag_add_apply(s, selected_rows(chooser));
    library__fill_entries_list(s, &vector, false, library_window(this));
    // Next at level 1 applies the level 1 rows, sets the level to 2 and shows the chooser with the
    // level 2 values. At level 3 the code acts like a plain apply.
    if (code == TAG_ADD_END_NEXT && s->tag_add_level < 3) {
        s->tag_add_level++;
        // The dialog is still finishing its close event here, so showing it again waits until this
        // handler has returned. The session may have ended by then, hence the second check.
        CallAfter([this] {
            if (session_info.running_marker[0] && DLG_LibraryTagAdd.get())
                show_chooser(&session_info, DLG_LibraryTagAdd);
        });
    }
}
