// The database import dialog (see db_import_window.h). Its list is
// virtual: the rows are the session's record indexes (`db_import_rows`),
// so a file of 100,000 records fills at once and every filter change is a
// single pass over the sorted records.
#include "ui/library/wx/db_import_window.h"

#include "app/generic_list.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/ui_find.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/report_log.h"
#include "core/util_array.h"
#include "core/util_config.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "core/wx/util_wx_controls.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "ui/library/db_import.h"
#include "ui/library/db_import_view.h"
#include "ui/library/wx/library_window.h"

#include <cstdio>
#include <cstring>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>

namespace {

// Drives an import in three stages: load a file, narrow its records, add the chosen ones. The
// session holds the shared state: the records, the filters and db_import_rows, which maps each
// shown row to a record index. Opening the dialog, choosing a file and a filter change that takes
// effect lead to db_import__fill_list, which rebuilds the controls and that map. Go and Close just
// end the dialog with a code; OnDatabaseImport_ModalClose then turns the selected rows into record
// indexes and passes them to db_import__add_records.
const char* const LAST_PATH_KEY = "/UserPreferences/DB_Import/Last_Database_Path";
// Indexed both by db_import_pull_down in choose_filter and by the position in the view's items and
// selection, so the order here must match both.
const char* const pull_down_names[4] = {"ID_imp_tag_1", "ID_imp_tag_2", "ID_imp_tag_3",
                                        "ID_imp_units"};
// Longest database path the dialog reads, in bytes.
enum { PATH_LIMIT = 250 };

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "library_io", line, REPORT_TRACE, text, nullptr);
}

KendavorGenericList* import_list(wxWindow* dialog)
{
    return ui_find<KendavorGenericList>(dialog, "ID_imp_list", nullptr);
}

void set_label(wxWindow* dialog, const char* name, const wxString& text)
{
    if (auto* label = ui_find<wxStaticText>(dialog, name, nullptr))
        label->SetLabel(text);
}

void enable(wxWindow* dialog, const char* name, bool on)
{
    if (wxWindow* control = ui_find<wxWindow>(dialog, name, nullptr))
        control->Enable(on);
}

bool checked(wxWindow* dialog, const char* name)
{
    auto* box = ui_find<wxCheckBox>(dialog, name, nullptr);
    return box && box->GetValue();
}

// The text of a cell: columns 1 to 6 the record's texts, 7 its labour.
wxString cell_text(const session_info* s, long row, long column)
{
    if (row < 0 || row >= s->db_import_row_count)
        return wxString();
    // A row holds an index into db_import_records, not the record itself, so it is checked against
    // the record count as well before use.
    const int n = s->db_import_rows[row];
    if (n < 0 || n >= s->db_import_count)
        return wxString();
    const db_import_record& r = s->db_import_records[n];
    // The empty text for column 0 lets the column number index the array directly: column 4 gives
    // item_num.
    const char* texts[7] = {"", r.tag1, r.tag2, r.tag3, r.item_num, r.description, r.units};
    if (column >= 0 && column < 7)
        return wxString::FromUTF8(texts[column]);
    // The same flag picks the heading of column 7 in db_import__fill_list, so heading and values
    // must change together.
    if (column == 7)
        return wxString::FromUTF8(db_import__labor_text(r.labor_unit, !s->labor_unit_first).c_str());
    return wxString();
}

// Keeps the shown rows in the session; false when they cannot be kept
// (then none are shown).
bool keep_rows(session_info* s, const std::vector<int>& rows)
{
    s->db_import_row_count = 0;
    // Empty rows skip the reserve and the copy: data() of an empty vector may be null, and memcpy
    // must not be given a null pointer.
    if (!rows.empty() &&
        !util_array_reserve((int)rows.size(), &s->db_import_rows, &s->db_import_row_capacity))
        return false;
    // The indexes are copied as raw bytes, which needs int to be as wide as int32_t.
    if (!rows.empty())
        memcpy(s->db_import_rows, rows.data(), rows.size() * sizeof(int32_t));
    s->db_import_row_count = (int32_t)rows.size();
    return true;
}

void update_go(wxWindow* dialog)
{
    KendavorGenericList* list = import_list(dialog);
    enable(dialog, "ID_imp_go", list && list->GetSelectedItemCount() > 0);
}

void choose_filter(KendavorFrame* frame, db_import_pull_down which)
{
    session_info* s = &frame->session_info;
    auto* choice = ui_find<wxChoice>(frame->DLG_DatabaseImport, pull_down_names[which], nullptr);
    // An empty running_marker means that the main window is closing; the handlers here then leave
    // the dialog alone.
    if (!s->running_marker[0] || !choice)
        return;
    const std::string text(choice->GetStringSelection().utf8_str());
    // A refill rebuilds all four pull-downs and drops the list's selection, so it is done only
    // when db_import__choose_filter returns true.
    if (db_import__choose_filter(s, which, text.c_str()))
        db_import__fill_list(frame);
}

void end_dialog(KendavorFrame* frame, int code)
{
    wxDialog* dialog = frame->DLG_DatabaseImport;
    // EndModal may be called only on a dialog that is modal, hence the test. The code given here
    // is what OnDatabaseImport_ModalClose reads back with GetReturnCode.
    if (frame->session_info.running_marker[0] && dialog && dialog->IsModal())
        dialog->EndModal(code);
}

} // namespace

void db_import__fill_list(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    wxDialog* dialog = frame->DLG_DatabaseImport;
    KendavorGenericList* list = import_list(dialog);
    if (!list)
        return;
    trace(s, __LINE__, "db_import__fill_list");
    // Column 7 can be renamed only if the list already has it. The text mask limits the change to
    // the heading and leaves width and alignment as they are.
    if (list->GetColumnCount() > 7) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        column.SetText(s->labor_unit_first ? "Labor" : "Prod.");
        list->SetColumn(7, column);
    }
    // The list asks for its texts through this function when it needs them, so it captures the
    // session pointer, not a copy. The rows must therefore be in the session before SetItemCount
    // announces them.
    list->set_text_source([s](long row, long column) { return cell_text(s, row, column); });

    // Without records the controls that depend on them are emptied or disabled, and the pull-downs
    // keep their old items until the next file is loaded.
    if (s->db_import_count <= 0) {
        set_label(dialog, "db_source", "No database source has been selected yet.");
        set_label(dialog, "db_stats", wxString());
        keep_rows(s, {});
        list->SetItemCount(0);
        for (const char* name : pull_down_names)
            enable(dialog, name, false);
        for (const char* name : {"ID_imp_list", "ID_imp_go", "ID_reload_last", "ID_hide_imported"})
            enable(dialog, name, false);
        list->Refresh();
        return;
    }
    set_label(dialog, "db_source",
              "Database file: " + wxString::FromUTF8(s->db_import_last_path));
    db_import_view view;
    db_import__make_view(s, &view);
    for (int i = 0; i < 4; i++) {
        auto* choice = ui_find<wxChoice>(dialog, pull_down_names[i], nullptr);
        if (!choice)
            continue;
        wxArrayString items;
        items.reserve(view.items[i].size());
        for (const std::string& item : view.items[i])
            items.push_back(wxString::FromUTF8(item.c_str()));
        choice->Set(items);
        // A negative selection in the view leaves the pull-down with nothing chosen. Set and
        // SetSelection send no choice event, so filling the controls does not run the filter
        // handlers again.
        choice->SetSelection(view.selection[i] >= 0 ? view.selection[i] : wxNOT_FOUND);
        choice->Enable();
    }
    // The result needs no test: if the rows cannot be kept, db_import_row_count is 0, and the list
    // and the statistics below both show that.
    keep_rows(s, view.rows);
    list->Enable();
    list->SetItemCount(s->db_import_row_count);
    // After the new count, not before: once most rows were selected (Select
    // All) the virtual list marks rows selected unless told otherwise, and
    // the rows past the old count would come up selected.
    util_wx_list_deselect_all(list);
    list->Refresh();
    // Two numbers of at most 11 characters, 23 characters of text and the terminator make 46
    // bytes, so the line fits.
    char stats[80];
    snprintf(stats, sizeof stats, "%d records loaded, %d shown", s->db_import_count,
             s->db_import_row_count);
    set_label(dialog, "db_stats", stats);
    enable(dialog, "ID_imp_go", false);
    enable(dialog, "ID_reload_last", true);
    enable(dialog, "ID_hide_imported", false);
}

void db_import__open_dlg(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    wxDialog* dialog = frame->DLG_DatabaseImport;
    if (!dialog)
        return;
    trace(s, __LINE__, "db_import__open_dlg");
    // Records of a file that has changed since are stale.
    if (s->db_import_count > 0 && util_file_mtime(s->db_import_last_path) != s->db_import_file_time)
        db_import__free_records(s);
    // The buffer is larger than PATH_LIMIT so that a stored path that is too long is recognised
    // instead of being cut to a length that passes: 251 bytes are read whole and then refused
    // below.
    char path[1024] = "";
    util_wx_config_read_text(s->config, LAST_PATH_KEY, path, sizeof path, "");
    const size_t length = strlen(path);
    const bool remembered = length >= 1 && length <= PATH_LIMIT;
    // Records still loaded from an earlier opening are used again; the file is read only when
    // there are none, which includes those just dropped as stale.
    if (remembered && s->db_import_count <= 0)
        db_import__read_file(path, s, library_window(frame));
    // The tick is set from what was really loaded. SetValue sends no event, so
    // OnDatabaseImport_ReloadLast does not rewrite the stored path here.
    if (auto* reload = ui_find<wxCheckBox>(dialog, "ID_reload_last", nullptr))
        reload->SetValue(remembered && s->db_import_count > 0);
    db_import__fill_list(frame);
    util_wx_fit_xrc_bitmap(1, "ID_close_import", dialog);
    dialog->Layout();
    dialog->Fit();
    dialog->CentreOnParent(wxBOTH);
    // The outcome arrives through OnDatabaseImport_ModalClose, not as a return value.
    dialog->ShowWindowModal();
}

void KendavorFrame::OnLibrary_DatabaseImport(wxCommandEvent&)
{
    if (!session_info.running_marker[0])
        return;
    trace(&session_info, __LINE__, "OnLibrary_DatabaseImport");
    db_import__open_dlg(this);
}

void KendavorFrame::OnDatabaseImport_SelectFile(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    wxDialog* dialog = DLG_DatabaseImport;
    if (!s->running_marker[0] || !dialog)
        return;
    trace(s, __LINE__, "OnDatabaseImport_SelectFile");
    wxFileDialog ask(dialog, "Select Database Import File", wxString(), wxString(),
                     "CSV files|*.csv;*.CSV|text files|*.txt;*.TXT|All files|*.*",
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR);
    if (ask.ShowModal() != wxID_OK)
        return;
    const std::string path(ask.GetPath().utf8_str());
    // The limit counts UTF-8 bytes, not characters: 130 two-byte letters make 260 bytes, and such
    // a path is not read. The list is refilled from the session either way.
    if (path.size() <= PATH_LIMIT) {
        db_import__read_file(path.c_str(), s, dialog);
        // An empty text forgets the path: at the next opening its length is 0 and it does not
        // count as remembered.
        util_wx_config_write_text(s->config, LAST_PATH_KEY,
                                  checked(dialog, "ID_reload_last") ? s->db_import_last_path : "");
    }
    db_import__fill_list(this);
}

void KendavorFrame::OnDatabaseImport_ReloadLast(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    if (!s->running_marker[0])
        return;
    util_wx_config_write_text(
        s->config, LAST_PATH_KEY,
        checked(DLG_DatabaseImport, "ID_reload_last") ? s->db_import_last_path : "");
    // Flushing writes the choice out now instead of leaving it to a later write of the
    // configuration.
    util_wx_config_flush(s->config);
}

void KendavorFrame::OnDatabaseImport_Tag1(wxCommandEvent&)
{
    choose_filter(this, DB_IMPORT_TAG_1);
}

void KendavorFrame::OnDatabaseImport_Tag2(wxCommandEvent&)
{
    choose_filter(this, DB_IMPORT_TAG_2);
}

void KendavorFrame::OnDatabaseImport_Tag3(wxCommandEvent&)
{
    choose_filter(this, DB_IMPORT_TAG_3);
}

void KendavorFrame::OnDatabaseImport_Units(wxCommandEvent&)
{
    choose_filter(this, DB_IMPORT_UNITS);
}

void KendavorFrame::OnDatabaseImport_Select(wxCommandEvent&)
{
    KendavorGenericList* list = import_list(DLG_DatabaseImport);
    if (!session_info.running_marker[0] || !list || list->GetItemCount() == 0)
        return;
    // Row -1 addresses all rows at once, which spares a call for each of what may be 100,000
    // records.
    list->SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    update_go(DLG_DatabaseImport);
}

void KendavorFrame::OnDatabaseImport_Unselect(wxCommandEvent&)
{
    if (!session_info.running_marker[0])
        return;
    util_wx_list_deselect_all(import_list(DLG_DatabaseImport));
    update_go(DLG_DatabaseImport);
}

void KendavorFrame::OnDatabaseImport_ListSelected(wxListEvent&)
{
    if (session_info.running_marker[0])
        update_go(DLG_DatabaseImport);
}

void KendavorFrame::OnDatabaseImport_Go(wxCommandEvent&)
{
    end_dialog(this, wxID_OK);
}

void KendavorFrame::OnDatabaseImport_Close(wxCommandEvent&)
{
    end_dialog(this, wxID_CANCEL);
}

void KendavorFrame::OnDatabaseImport_HideImported(wxCommandEvent&)
{
    // The option is shown but never offered: the box stays disabled.
}

void KendavorFrame::OnDatabaseImport_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    wxDialog* dialog = event.GetDialog();
    if (!s->running_marker[0] || !dialog)
        return;
    const int code = dialog->GetReturnCode();
    char line[64];
    snprintf(line, sizeof line, "OnDatabaseImport_ModalClose, rc = %d", code);
    trace(s, __LINE__, line);
    // Close is told apart by wxID_CANCEL alone; a different code goes on to add the selection.
    if (code == wxID_CANCEL)
        return;
    std::vector<int> records;
    // Rows are translated to record indexes now, while db_import_rows still belongs to the
    // selection: if row 2 holds index 17, 17 is passed on. GetNextItem starts from -1 and returns
    // -1 after the last selected row.
    if (KendavorGenericList* list = import_list(dialog))
        for (long i = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i >= 0;
             i = list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            records.push_back(i < s->db_import_row_count ? s->db_import_rows[i] : -1);
    char units[52];
    util_strncpy(units, s->raw_totals.units, sizeof units);
    const std::string raw_units = units;
    // Saving tells the user how many were added: after this loop ends.
    CallAfter([this, records, raw_units] {
        // Checked again because the main window may have begun to close between the event and this
        // later call. The indexes and the units were captured by value, as the handler's locals
        // are gone by now.
        if (!session_info.running_marker[0])
            return;
        db_import__add_records(&session_info, &vector, records.data(), (int)records.size(),
                               raw_units.c_str(), this, library_window(this));
    });
}
