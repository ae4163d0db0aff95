// The tag editors of the library window: Edit Tags (DLG_EditTags) for one
// listing or for copies of the selected entries under new tags, and the
// edit of one tag of several listings (DLG_EditTagMulti). Handlers are
// methods of the main frame; the rules are in library_tag_edit.h.
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/ui_find.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/report_log.h"
#include "core/wx/util_wx_text_limit.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/library/library_tag_edit.h"
#include "ui/library/library_window_calls.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_edit.h"
#include "ui/library/wx/library_tag_menu.h"
#include "ui/library/wx/library_window.h"

#include <cstdio>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Edits the tags of library listings through two dialogs, one with all three tags and one with a
// single tag level for several listings. The opening handlers fill the fields and show the dialog;
// Save and Close only end it with a code, and the ModalClose handlers read the fields, store the
// tags and refill the library list. Which listings are changed is taken from the library window's
// selection at closing time, not at opening. The first dialog serves both changing and copying,
// told apart by edit_tags_for_copies in the session.
void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "library_dialogs", line, REPORT_TRACE, text, nullptr);
}

// Index i is the field of tag i + 1. Filling and reading both go through this order, so it has to
// match the tags[3] arrays.
const char* const tag_fields[3] = {"edit_tag_1_value", "edit_tag_2_value", "edit_tag_3_value"};

wxTextCtrl* field(wxWindow* dialog, const char* name)
{
    return ui_find<wxTextCtrl>(dialog, name, nullptr);
}

// Gives the text just as typed, or an empty string when the field is missing. The pull-downs use
// this form, while saving goes through field_tag.
std::string field_utf8(wxWindow* dialog, const char* name)
{
    wxTextCtrl* text = field(dialog, name);
    return text ? std::string(text->GetValue().utf8_str()) : std::string();
}

// The field's text as a stored tag.
std::string field_tag(wxWindow* dialog, const char* name)
{
    // The conversion is bounded by this buffer, and the returned string is a copy, so it outlives
    // the buffer.
    char tag[LIBRARY_TAG_SIZE];
    library__tag_from_field(field_utf8(dialog, name).c_str(), tag, sizeof tag);
    return tag;
}

// A stored tag may be longer than typing allows: shown whole.
void set_field(wxWindow* dialog, const char* name, const std::string& value)
{
    util_wx_text_write(field(dialog, name), wxString::FromUTF8(value.c_str()), false);
}

// The listings of the library window's selected rows, in list order.
std::vector<library_row_ids> selected_listings(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    std::vector<library_row_ids> ids;
    // A list row without a matching entry in s->lib_rows is skipped. The ids are copied, so the
    // result stays usable after the list is refilled and row numbers change.
    for (long row : library__selected_rows(library_window(frame)))
        if (row < s->lib_row_count)
            ids.push_back({s->lib_rows[row].source_id, s->lib_rows[row].entry_id,
                           s->lib_rows[row].alias_rowid});
    return ids;
}

// Fit comes after the labels and fields are set, so the dialog suits their present size, and
// centring needs that final size.
void show_over_library(wxDialog* dialog)
{
    dialog->Layout();
    dialog->Fit();
    dialog->CentreOnParent(wxBOTH);
    dialog->ShowWindowModal();
}

// Edit Tags with its title and button for one listing or for copies; the
// fields hold `tags`.
void open_edit_tags(KendavorFrame* frame, bool copies, const std::string tags[3])
{
    session_info* s = &frame->session_info;
    wxDialog* dialog = frame->DLG_EditTags;
    if (!dialog)
        return;
    if (auto* title = ui_find<wxStaticText>(dialog, "edit_tags_title", nullptr))
        title->SetLabel(copies ? "Enter Tags (for copies)" : "Edit Tags (single entry)");
    if (auto* save = ui_find<wxButton>(dialog, "ID_save_tags", nullptr))
        save->SetLabel(copies ? "Copy Entries" : "Change Tags");
    for (int i = 0; i < 3; i++) {
        // The limit holds for typing only; a longer stored tag written by set_field on the next
        // line still appears in full.
        util_wx_text_limit(field(dialog, tag_fields[i]), LIBRARY_TAG_FIELD_CHARS);
        set_field(dialog, tag_fields[i], tags[i]);
    }
    if (wxTextCtrl* first = field(dialog, tag_fields[0]))
        first->SetFocus();
    // OnEditTags_ModalClose decides by this flag between copying and changing, so it is set on
    // each opening, before the dialog is shown. A value left from the opening before would send
    // the tags down the wrong path.
    s->edit_tags_for_copies = copies ? 1 : 0;
    for (const char* button : {"ID_edit_tag_1_pd", "ID_edit_tag_2_pd", "ID_edit_tag_3_pd"})
        util_wx_fit_xrc_bitmap(0, button, dialog);
    util_wx_fit_xrc_bitmap(1, "ID_close_edit_tags", dialog);
    show_over_library(dialog);
}

// The radio box counts from 0 and tag levels from 1, so its third choice, index 2, gives level 3.
// A missing box counts as level 1.
int multi_level(wxWindow* dialog)
{
    auto* choice = ui_find<wxRadioBox>(dialog, "edit_tag_choice", nullptr);
    return choice ? choice->GetSelection() + 1 : 1;
}

// Shows the chosen level's value when every selected listing has it.
void show_common_value(KendavorFrame* frame)
{
    wxDialog* dialog = frame->DLG_EditTagMulti;
    std::string value;
    // The selection and the level are read anew on each call, so this serves both the opening of
    // the dialog and a change of the radio choice.
    if (library__edit_tag_value(&frame->session_info, selected_listings(frame), multi_level(dialog),
                                &value))
        set_field(dialog, "edit_tag_value", value);
}

void open_edit_tag_multi(KendavorFrame* frame)
{
    wxDialog* dialog = frame->DLG_EditTagMulti;
    if (!dialog)
        return;
    // The choice goes back to the first level before show_common_value, which reads the level from
    // this box. Setting it from code sends no event, so the value has to be shown by the direct
    // call below.
    if (auto* choice = ui_find<wxRadioBox>(dialog, "edit_tag_choice", nullptr))
        choice->SetSelection(0);
    show_common_value(frame);
    if (wxTextCtrl* text = field(dialog, "edit_tag_value")) {
        util_wx_text_limit(text, LIBRARY_TAG_FIELD_CHARS);
        text->SetFocus();
    }
    util_wx_fit_xrc_bitmap(0, "ID_edit_tag_pd", dialog);
    util_wx_fit_xrc_bitmap(1, "ID_close_edit_tag_multi", dialog);
    show_over_library(dialog);
}

// A value from the tag pull-down into a field.
void pull_down(KendavorFrame* frame, wxWindow* dialog, const char* into, int level,
               const std::string& tag_1, const std::string& tag_2)
{
    std::string value;
    // The field is written only when the call reports a chosen value; otherwise what the user
    // typed stays.
    if (library__choose_tag_value(&frame->session_info, dialog, tag_1.c_str(), tag_2.c_str(),
                                  level, &value))
        set_field(dialog, into, value);
}

// A null dialog or one that is not modal is left alone, since EndModal is valid only during a
// modal run.
void end_dialog(wxDialog* dialog, int code)
{
    if (dialog && dialog->IsModal())
        dialog->EndModal(code);
}

} // namespace

void KendavorFrame::OnLibrary_EditTags(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    if (!s->running_marker[0])
        return;
    trace(s, __LINE__, "OnLibrary_EditTags");
    const std::vector<long> rows = library__selected_rows(library_window(this));
    // Rows are in list order, so checking rows[0] against the row count covers the one row that is
    // read below. For several rows selected_listings does its own check of each.
    if (rows.empty() || rows[0] >= s->lib_row_count)
        return;
    // One selected row opens the three-tag dialog with its tags; two or more open the single-tag
    // dialog instead.
    if (rows.size() >= 2) {
        open_edit_tag_multi(this);
        return;
    }
    const library_list_row& row = s->lib_rows[rows[0]];
    // The tags are copied out of the session's row before the dialog opens, so nothing later
    // depends on that row staying in place.
    const std::string tags[3] = {row.tag_1, row.tag_2, row.tag_3};
    open_edit_tags(this, false, tags);
}

void KendavorFrame::OnLibrary_CreateAliases(wxCommandEvent&)
{
    if (!session_info.running_marker[0])
        return;
    trace(&session_info, __LINE__, "OnLibrary_CreateAliases");
    // Copies start with three empty tags rather than those of the selected entries.
    const std::string empty[3];
    open_edit_tags(this, true, empty);
}

void KendavorFrame::OnEditTags_Tag1PullDown(wxCommandEvent&)
{
    if (session_info.running_marker[0])
        pull_down(this, DLG_EditTags, tag_fields[0], 1, "", "");
}

// Passes the first tag as it stands in the dialog, saved or not, so the values offered go with
// what the user is entering now.
void KendavorFrame::OnEditTags_Tag2PullDown(wxCommandEvent&)
{
    if (session_info.running_marker[0])
        pull_down(this, DLG_EditTags, tag_fields[1], 2, field_utf8(DLG_EditTags, tag_fields[0]), "");
}

// The third level needs both tags above it, again taken from the fields and not from the stored
// listing.
void KendavorFrame::OnEditTags_Tag3PullDown(wxCommandEvent&)
{
    if (session_info.running_marker[0])
        pull_down(this, DLG_EditTags, tag_fields[2], 3, field_utf8(DLG_EditTags, tag_fields[0]),
                  field_utf8(DLG_EditTags, tag_fields[1]));
}

// Nothing is stored here. The wxID_OK code lets OnEditTags_ModalClose go on to the saving part.
void KendavorFrame::OnEditTags_Save(wxCommandEvent&)
{
    if (session_info.running_marker[0])
        end_dialog(DLG_EditTags, wxID_OK);
}

void KendavorFrame::OnEditTags_Close(wxCommandEvent&)
{
    if (session_info.running_marker[0])
        end_dialog(DLG_EditTags, wxID_CANCEL);
}

void KendavorFrame::OnEditTags_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    wxDialog* dialog = event.GetDialog();
    if (!s->running_marker[0] || !dialog)
        return;
    const int code = dialog->GetReturnCode();
    char line[56];
    snprintf(line, sizeof line, "OnEditTags_ModalClose, rc = %d", code);
    trace(s, __LINE__, line);
    if (code == wxID_CANCEL)
        return;
    // Ending a window-modal dialog hides it without destroying its controls, so the fields can
    // still be read here.
    std::string tags[3];
    for (int i = 0; i < 3; i++)
        tags[i] = field_tag(dialog, tag_fields[i]);
    // Taken before any refill of the list, which could change the selection. The deferred copy
    // below gets its own copies of these ids and of the tags, so it doesn't depend on this
    // handler's locals.
    const std::vector<library_row_ids> rows = selected_listings(this);
    if (s->edit_tags_for_copies) {
        // Each copy's save may ask or tell the user: after this loop ends.
        CallAfter([this, tags, rows] {
            ::session_info* s = &session_info;
            if (s->running_marker[0] &&
                library__save_edited_tags(s, &vector, tags[0].c_str(), tags[1].c_str(),
                                          tags[2].c_str(), rows, library_window(this)))
                library__fill_entries_list(s, &vector, true, library_window(this));
        });
        // The deferred call saves and refills by itself; going on would also change the tags of
        // the first selected listing.
        return;
    }
    // Only the first listing is changed, as this dialog is opened for a single row. If nothing is
    // selected any more no tag is stored, but the list is still refilled.
    if (!rows.empty())
        library__set_entry_tags(s, &vector, rows[0].source_id, rows[0].entry_id,
                                rows[0].alias_rowid, tags[0].c_str(), tags[1].c_str(),
                                tags[2].c_str());
    library__fill_entries_list(s, &vector, true, library_window(this));
}

void KendavorFrame::OnEditTagMulti_Choice(wxCommandEvent&)
{
    if (session_info.running_marker[0])
        show_common_value(this);
}

// The level follows the radio choice at the moment of the click. The tags above it are passed as
// empty at each level, since this dialog has just the one field.
void KendavorFrame::OnEditTagMulti_PullDown(wxCommandEvent&)
{
    if (session_info.running_marker[0])
        pull_down(this, DLG_EditTagMulti, "edit_tag_value", multi_level(DLG_EditTagMulti), "", "");
}

void KendavorFrame::OnEditTagMulti_Save(wxCommandEvent&)
{
    if (session_info.running_marker[0])
        end_dialog(DLG_EditTagMulti, wxID_OK);
}

void KendavorFrame::OnEditTagMulti_Close(wxCommandEvent&)
{
    if (session_info.running_marker[0])
        end_dialog(DLG_EditTagMulti, wxID_CANCEL);
}

void KendavorFrame::OnEditTagMulti_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    wxDialog* dialog = event.GetDialog();
    if (!s->running_marker[0] || !dialog)
        return;
    const int code = dialog->GetReturnCode();
    char line[60];
    snprintf(line, sizeof line, "OnEditTagMulti_ModalClose, rc = %d", code);
    trace(s, __LINE__, line);
    if (code == wxID_CANCEL)
        return;
    // Level, value and selection are all read after the dialog has ended, and the list is refilled
    // only when the save returns true.
    if (library__save_tag_multi(s, &vector, multi_level(dialog),
                                field_tag(dialog, "edit_tag_value").c_str(),
                                selected_listings(this)))
        library__fill_entries_list(s, &vector, true, library_window(this));
}
