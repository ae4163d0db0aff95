// The library window's handlers: methods of the main frame that read the
// window's controls, call the library's rules and show the result.
#include "app/kendavor_dialog.h"

#include "app/ui_find.h"
#include "app/kendavor_frame.h"
#include "app/kendavor_list_ctrl.h"
#include "app/feature_windows.h"
#include "core/bridge_message_box.h"
#include "core/item_formula.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "measure/model/group_create.h"
#include "measure/model/group_variables.h"
#include "ui/library/library_create.h"
#include "ui/library/library_window_calls.h"
#include "ui/library/store/library_db.h"
#include "ui/library/wx/library_window.h"
#include "ui/library/wx/pick_one.h"
#include "ui/measure/measure_help.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

namespace {

// Turns the library window's events into item creation, option changes and follow-up dialogs. The
// create buttons and a row activation share create_items, which may ask for a new group, applies
// the entries' common look and then creates the items. New Entry, Edit Entry and Close only end
// the window with a code; OnLibrary_ModalClose reads that code and opens the next dialog. Handlers
// that change the selection without an event call library__update_selection themselves.
void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "library_dialogs", line, REPORT_TRACE, text, nullptr);
}

// Handlers do nothing once the main window is closing.
bool set_up(const session_info* s)
{
    return s->running_marker[0] != 0;
}

// Ends the window only while it is modal, as EndModal requires. The code given here is what
// OnLibrary_ModalClose later reads with GetReturnCode.
void end_window(KendavorFrame* frame, int code)
{
    wxDialog* window = library_window(frame);
    if (window && window->IsModal())
        window->EndModal(code);
}

bool checked(KendavorFrame* frame, const char* name)
{
    auto* box = ui_control<wxCheckBox>(library_window(frame), name);
    // A missing window or check box counts as not ticked.
    return box && box->GetValue();
}

// Sets the session flag, which the next creation uses at once, and writes the same value to the
// configuration, from which library__open_dlg reads it again.
void store_option(KendavorFrame* frame, const char* name, uint8_t* flag, const char* key)
{
    *flag = checked(frame, name) ? 1 : 0;
    util_wx_config_write_int(frame->session_info.config, key, *flag != 0 ? 1 : 0);
}

// Checks the selected entries, puts their common look on the group and
// creates the items. True when items were created.
bool add_selected_items(KendavorFrame* frame, bool separate)
{
    session_info* s = &frame->session_info;
    trace(s, __LINE__, "top add_selected_items");
    wxDialog* window = library_window(frame);
    const std::vector<long> rows = library__selected_rows(window);
    if (rows.empty())
        return false;
    const library_pick pick = library_create__gather(s, &frame->vector, rows, separate);
    if (!pick.readable)
        return false;
    // Separate creation skips the whole check of widths, colours and symbols, and puts no common
    // look on the group.
    if (!separate) {
        if (pick.widths_differ) {
            MessageBox_replace("Two selected entries have different Line-Widths.",
                               "Kendavor Kenda-Library", MB_OK | MB_ICON_INFORMATION, window);
            return false;
        }
        // Several colours or symbols to apply: Pick One asks, and creates
        // the items when it closes.
        if ((pick.colors.size() >= 2 && s->lib_apply_color) ||
            (pick.symbols.size() >= 2 && s->lib_apply_symbol)) {
            // False here means not created yet, so create_items neither closes the window nor
            // clears the selection while the choice is open.
            pick_one__open(frame, pick);
            return false;
        }
        // A colour or symbol is applied only when the entries share exactly one and its option is
        // on. Two colours with the option off get here without a question and give null, as does
        // no colour at all.
        const rgb_color* color =
            pick.colors.size() == 1 && s->lib_apply_color ? &pick.colors[0] : nullptr;
        const symbol_def* symbol =
            pick.symbols.size() == 1 && s->lib_apply_symbol ? &pick.symbols[0] : nullptr;
        // A failure to apply the look stops before any item is created.
        if (!apply_attributes(s, &frame->frame_info, &frame->view, &frame->vector,
                              pick.line_width, pick.line_width_var.c_str(), color, symbol))
            return false;
    }
    trace(s, __LINE__, "add_selected_items, calling library__create_items");
    return do_create_items(s, &frame->frame_info, &frame->view, &frame->vector, separate, rows,
                           window);
}

// Common path of the create buttons and of activating a row. The window closes or refreshes only
// if items were created; after a refused or postponed creation it stays as it was, with its
// selection.
void create_items(KendavorFrame* frame, bool new_group, bool separate)
{
    session_info* s = &frame->session_info;
    if (!set_up(s))
        return;
    trace(s, __LINE__, "calling add_selected_items");
    // The group comes first, because the look and the items are put into the vector afterwards.
    if (new_group)
        group__new(s, frame->view.sheet_id, &frame->vector);
    if (add_selected_items(frame, separate)) {
        // With auto-close the window ends with OK, or with Cancel after separate creation;
        // OnLibrary_ModalClose treats both codes alike. Otherwise it stays open for the next pick.
        if (s->lib_auto_close) {
            end_window(frame, separate ? wxID_CANCEL : wxID_OK);
        } else {
            library__group_status(&frame->vector, library_window(frame));
            // Clearing the selection sends no event per row, so the buttons and the remembered
            // entry have to be updated right after it.
            library__unselect_all(library_window(frame));
            library__update_selection(s, &frame->vector, library_window(frame));
        }
    }
    trace(s, __LINE__, "back from add_selected_items");
}

// The edit target for a new own entry in the units the list shows.
void open_new_entry(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    // All three ids at -1 say that no existing entry, shared or own, is being edited.
    s->create_entry_source_id = s->create_entry_id = s->create_entry_alias_rowid = -1;
    // The record is cleared first so that nothing of an entry edited earlier is carried over; the
    // units are then lower-cased, the same form the list's query uses.
    memset(&s->create_item, 0, sizeof s->create_item);
    util_strncpy(s->create_item.raw_units, s->raw_totals.units, 52);
    for (char* c = s->create_item.raw_units; *c; c++)
        *c = (char)tolower((unsigned char)*c);
    group_item__open_dlg(s, &frame->vector, frame->DLG_CreateItem, 3, frame);
}

// The first selected row as the edit target, then Create Item for it:
// viewing a shared entry (mode 4) or editing an own listing (mode 3).
void open_edit_entry(KendavorFrame* frame, const std::vector<long>& rows)
{
    session_info* s = &frame->session_info;
    // Two or more rows go to the dialog for several entries; the code below handles a single one.
    if (rows.size() >= 2) {
        library_multi__open_dlg(frame, 0);
        return;
    }
    if (rows.empty() || rows[0] >= s->lib_row_count)
        return;
    // The row is copied, since a refill of the list frees lib_rows.
    const library_list_row row = s->lib_rows[rows[0]];
    s->create_entry_source_id = row.source_id;
    s->create_entry_id = row.entry_id;
    s->create_entry_alias_rowid = row.alias_rowid;
    // The record is owned here and has to be freed on each way out, including the failed reads
    // below.
    measure_item* entry = (measure_item*)calloc(1, sizeof(measure_item));
    if (!entry || !library_db__get_entry(&s->item_db, row.source_id, row.entry_id, entry)) {
        free(entry);
        return;
    }
    bool own_alias = false;
    // A row listed through an alias shows the alias's tags, so these replace the entry's own
    // before the dialog opens. A row id below 1 means the entry is listed directly.
    if (row.alias_rowid >= 1) {
        library_alias alias;
        if (!library_db__get_alias(&s->item_db, row.alias_rowid, &alias)) {
            free(entry);
            return;
        }
        util_strncpy(entry->tag_1, alias.tag_1, sizeof entry->tag_1);
        util_strncpy(entry->tag_2, alias.tag_2, sizeof entry->tag_2);
        util_strncpy(entry->tag_3, alias.tag_3, sizeof entry->tag_3);
        own_alias = alias.alias_source_id == 0;
    }
    // The kind is derived again from raw_what before the record is copied into the session, so
    // that the dialog gets both in agreement.
    entry->raw_kind = item_calc_unit_kind(entry->raw_what);
    s->create_item = *entry;
    // Source 0 counts as own. An entry of source 12 listed directly opens in mode 4; the same
    // entry under an alias of source 0 opens in mode 3, as does any entry of source 0.
    const int mode = entry->source_id != 0 && !own_alias ? 4 : 3;
    free(entry);
    group_item__open_dlg(s, &frame->vector, frame->DLG_CreateItem, mode, frame);
}

} // namespace

void KendavorFrame::OnLibrary_FilterChanged(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnLibrary_FilterChanged");
    auto* filter = ui_control<wxTextCtrl>(library_window(this), "lib_filter");
    if (!filter)
        return;
    // The string is kept in a variable because the UTF-8 buffer may point into it.
    const wxString value = filter->GetValue();
    const wxScopedCharBuffer text = value.utf8_str();
    util_strncpy(s->lib_filter_text, text.data() ? text.data() : "", sizeof s->lib_filter_text);
    // If the text is not empty, the fill also drops the chosen tags; the remembered entry is
    // selected again only in single-select mode.
    library__fill_entries_list(s, &vector, false, library_window(this));
}

void KendavorFrame::OnLibrary_ShowAll(wxCommandEvent&)
{
    if (!set_up(&session_info))
        return;
    // The filters have to be cleared before the fill, which reads them to build its conditions.
    library__clear_filters(&session_info, &vector, library_window(this));
    library__fill_entries_list(&session_info, &vector, false, library_window(this));
}

void KendavorFrame::OnLibrary_Multi(wxCommandEvent&)
{
    const bool on = checked(this, "lib_multi");
    if (auto* list = ui_control<KendavorListCtrl>(library_window(this), "ID_entry_list"))
        list->set_click_toggles(on);
    // Leaving multi-select drops the whole selection, as it may hold several rows.
    if (!on) {
        library__unselect_all(library_window(this));
        library__update_selection(&session_info, &vector, library_window(this));
    }
    util_wx_config_write_int(session_info.config, "/UserPreferences/Library/SelectMulti", on ? 1 : 0);
}

void KendavorFrame::OnLibrary_Unselect(wxCommandEvent&)
{
    library__unselect_all(library_window(this));
    library__update_selection(&session_info, &vector, library_window(this));
}

void KendavorFrame::OnLibrary_ListSelected(wxListEvent&)
{
    if (!set_up(&session_info))
        return;
    trace(&session_info, __LINE__, "OnLibrary_ListSelected");
    library__update_selection(&session_info, &vector, library_window(this));
}

void KendavorFrame::OnLibrary_ListKeyDown(wxListEvent& event)
{
    // Skip lets the list handle the key itself; without it the arrow keys would not move the
    // selection.
    event.Skip();
    ::session_info* s = &session_info;
    if (!set_up(s) || !s->timer_library || s->lib_filling)
        return;
    trace(s, __LINE__, "OnLibrary_ListKeyDown");
    library__update_selection(s, &vector, library_window(this));
    // The list handles the key only after this handler returns, so the selection read above can
    // still be the old one. A one-shot timer of 1 ms reads it again in OnTimerLibrary.
    s->timer_library->StartOnce(1);
}

void KendavorFrame::OnTimerLibrary(wxTimerEvent&)
{
    // The library's own list starts the timer: without the window there is
    // no selection to follow.
    wxDialog* library = DLG_KendaLibrary.if_created();
    if (!set_up(&session_info) || !library)
        return;
    trace(&session_info, __LINE__, "OnTimerLibrary");
    library__update_selection(&session_info, &vector, library);
    trace(&session_info, __LINE__, "OnTimerLibrary, done");
}

void KendavorFrame::OnLibrary_ListActivated(wxListEvent&)
{
    // Activating a row, by double-click or Enter, does the same as creating items in the existing
    // group.
    create_items(this, false, false);
}

void KendavorFrame::OnLibrary_ApplyColor(wxCommandEvent&)
{
    store_option(this, "library_apply_color", &session_info.lib_apply_color,
                 "/UserPreferences/Library/Apply_Color");
}

void KendavorFrame::OnLibrary_ApplySymbol(wxCommandEvent&)
{
    store_option(this, "library_apply_symbol", &session_info.lib_apply_symbol,
                 "/UserPreferences/Library/Apply_Symbol");
}

void KendavorFrame::OnLibrary_AutoClose(wxCommandEvent&)
{
    store_option(this, "lib_auto_close", &session_info.lib_auto_close,
                 "/UserPreferences/Library/Auto_Close");
}

void KendavorFrame::OnLibrary_CreateItems(wxCommandEvent&)
{
    create_items(this, false, false);
}

void KendavorFrame::OnLibrary_CreateItemsNew(wxCommandEvent&)
{
    create_items(this, true, false);
}

void KendavorFrame::OnLibrary_CreateSeparate(wxCommandEvent&)
{
    create_items(this, false, true);
}

void KendavorFrame::OnLibrary_SelectAll(wxCommandEvent&)
{
    auto* list = ui_control<KendavorListCtrl>(library_window(this), "ID_entry_list");
    if (!list)
        return;
    // The rows are selected one by one, and the update after the loop settles the buttons and the
    // remembered entry from the full selection.
    for (long i = 0; i < list->GetItemCount(); i++)
        list->SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    library__update_selection(&session_info, &vector, library_window(this));
}

void KendavorFrame::OnLibrary_NewEntry(wxCommandEvent&)
{
    if (!set_up(&session_info))
        return;
    trace(&session_info, __LINE__, "OnLibrary_NewEntry");
    // The entry dialog is not opened here: the code travels through the close event, so that it
    // opens after this window has ended.
    end_window(this, LIBRARY_END_NEW_ENTRY);
}

void KendavorFrame::OnLibrary_EditEntry(wxCommandEvent&)
{
    if (!set_up(&session_info))
        return;
    trace(&session_info, __LINE__, "OnLibrary_EditEntry");
    end_window(this, LIBRARY_END_EDIT_ENTRY);
}

void KendavorFrame::OnLibrary_Help(wxCommandEvent&)
{
    if (!set_up(&session_info))
        return;
    trace(&session_info, __LINE__, "OnLibrary_Help");
    wxBusyCursor busy;
    measure_help_open(&session_info, "/help_topics/kendalibrary.php");
}

void KendavorFrame::OnLibrary_Close(wxCommandEvent&)
{
    if (!set_up(&session_info))
        return;
    trace(&session_info, __LINE__, "OnLibrary_Close");
    end_window(this, wxID_CANCEL);
}

// Chooses what follows the library window from its end code. The follow-up runs through CallAfter,
// once this event has been handled, so the next dialog does not open inside the closing of this
// one.
void KendavorFrame::OnLibrary_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    wxDialog* window = event.GetDialog();
    if (!set_up(s) || !window)
        return;
    const int code = window->GetReturnCode();
    char line[48];
    snprintf(line, sizeof line, "OnLibrary_ModalClose, rc = %d", code);
    trace(s, __LINE__, line);
    if (code == wxID_OK || code == wxID_CANCEL) {
        // A current group with unset variables is sent to the variables dialog; otherwise the item
        // creator runs. This holds for a cancelled window too, not only after items were created.
        if (group__has_unset_variables(s, &vector, vector.current_group_index))
            CallAfter([this] { group_vars__open_dlg(this); });
        else
            CallAfter([this] { m_run_item_creator_dlg(this); });
    } else if (code == LIBRARY_END_NEW_ENTRY) {
        CallAfter([this] { open_new_entry(this); });
    } else if (code == LIBRARY_END_EDIT_ENTRY) {
        // The selection is read now, while the event still gives the window, and captured by
        // value; the deferred call then doesn't depend on the list's state.
        const std::vector<long> rows = library__selected_rows(window);
        CallAfter([this, rows] { open_edit_entry(this, rows); });
    }
    trace(s, __LINE__, "OnLibrary_ModalClose, done");
}
