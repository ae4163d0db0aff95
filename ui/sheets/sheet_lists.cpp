// The volume and sheet list fillers and their selection helpers (see
// sheet_lists.h).
#include "ui/sheets/sheet_lists.h"

#include "app/bridge_link_reload.h"
#include "app/list_rows.h"
#include "core/bridge_volume_fetch.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "imaging/file_cache_front.h"
#include "measure/model/meas_write_sheets.h"
#include "ui/sheets/sheet_list_rules.h"
#include "app/sheet_calls.h"
#include "volume/volume_aux.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

namespace {

// Fills the volume list and the sheet list, and maps their rows back to records. Loading the
// volumes rebuilds the frame's volume table, and filling the sheets takes an index into that
// table, so the volumes have to be loaded first. Row numbers and table indexes drift apart once
// entries are filtered out or repeated per phase. Volume and sheet rows therefore carry their
// table index as item data, and a project with several phases also gets a row map in the frame,
// which selected_sheet_index reads before it falls back on the item data.
const char* const LOAD_ROW = "<double-click to load>";

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "volume_wx", line, REPORT_TRACE, text, nullptr);
}

bool file_exists(const char* path)
{
    struct stat info;
    // A null or empty path counts as absent without asking the file system.
    return path && path[0] && stat(path, &info) == 0;
}

// The single volume of one opened document (kind 6): its pages are the
// loaded volume's sheets.
bool single_document_volume(frame_info* f)
{
    // Zeroed memory matters here: the name test below relies on it, and fields not set stay 0. The
    // frame takes the table over, and the next m_load_volume_list hands it to
    // volume_aux__free_volume_list.
    auto* table = (volume_record*)calloc(1, sizeof(volume_record));
    if (!table)
        return false;
    volume_record& v = table[0];
    v.volume_id = -1;
    v.valid = 1;
    v.sheet_count = f->sheet_ct;
    if (f->volume_pdf) {
        v.spec = 1;
        v.page_count = f->sheet_ct;
        // Keeps the part after the last slash, so "/plans/site.pdf" is named "site.pdf"; a path
        // without a slash is used whole.
        const char* slash = strrchr(f->volume_doc_path, '/');
        util_strncpy(v.name, slash ? slash + 1 : f->volume_doc_path, sizeof v.name);
    }
    // The name must not stay empty, because m_load_volume_list stops at the first volume without
    // one.
    if (!v.name[0])
        util_strncpy(v.name, "<Local File>", sizeof v.name);
    f->tmp_volumes = table;
    f->tmp_volume_ct = 1;
    return true;
}

bool build_volume_table(session_info* s, frame_info* f, view* v, vector* vec, int columns,
                        wxWindow* parent)
{
    switch (s->project_kind) {
    case 1:
        return get_server_volumes(s, f, v, vec, &f->tmp_volume_ct, &f->tmp_volumes,
                                  s->project.project_id, parent) != 0;
    case 3:
    case 4:
        volume_aux__set_tmp_volumes(s->local_volume_count, s->local_volumes, f);
        return true;
    case 5:
        // The reload check runs before the link state is tested and its volumes are used, so the
        // table is built from what that call leaves behind. A two-column list gets no link volumes
        // and the load fails.
        if (columns == 3 && s->kdv_loaded > 0)
            file_check_kdv_relead(s, f, v, vec, parent);
        if (columns != 3 || s->kdv_loaded <= 0 || !s->kdv_volumes)
            return false;
        volume_aux__set_tmp_volumes(s->kdv_volume_count, s->kdv_volumes, f);
        return true;
    case 6:
        return single_document_volume(f);
    default:
        // Other kinds add no volumes, yet the load still counts as done.
        return true;
    }
}

void set_cell(wxListCtrl* list, long row, int column, const std::string& text)
{
    list->SetItem(row, column, wxString::FromUTF8(text.c_str()));
}

void set_name_heading(wxListCtrl* list, const char* heading)
{
    wxListItem column;
    // The mask limits both the read and the write to the text, so the column's width and alignment
    // are left alone.
    column.SetMask(wxLIST_MASK_TEXT);
    if (list->GetColumnCount() < 2 || !list->GetColumn(1, column))
        return;
    column.SetText(heading);
    list->SetColumn(1, column);
}

void set_label(wxWindow* dialog, const std::string& text)
{
    // A null dialog, or one without this label, is accepted and nothing is shown.
    auto* label = dialog ? dynamic_cast<wxStaticText*>(
                               dialog->FindWindow(wxXmlResource::GetXRCID("sheets_name")))
                         : nullptr;
    if (label)
        label->SetLabel(wxString::FromUTF8(text.c_str()));
}

void insert_load_row(wxListCtrl* list)
{
    list_row load;
    // The first cell is the mark column, left empty so that the text lands in the name column.
    load.cells = {"", LOAD_ROW};
    list_show_rows(list, {load});
}

// A kind-5 volume of one document: its local copy from the cache and its
// pages once the document is on disk.
void prepare_link_volume(session_info* s, int index, wxWindow* parent)
{
    // The index must already be checked against the link's volume table, as m_fill_sheet_list
    // does.
    volume_record& volume = s->kdv_volumes[index];
    long long cached = 0;
    bool looked = false;
    // The cache is asked only while the local path is still empty; the call gets the path buffer
    // to fill, and the next step depends on it.
    if (volume.source_url[0] && !volume.doc_path[0]) {
        unsigned char needs_check = 0;
        cached = volume_cache__check_cache(s, volume.source_url, volume.doc_path,
                                           sizeof volume.doc_path, &needs_check, 1);
        looked = true;
    }
    if (volume.doc_path[0] && !volume.pages_loaded) {
        // The file time changes only when this call did the lookup and got a nonzero result; a
        // path known from before keeps its time.
        if (looked && cached)
            volume.file_time = (uint64_t)cached;
        // The top-level window may be a dialog rather than a frame; the pointer is then null and
        // no status text is cleared.
        wxFrame* status = dynamic_cast<wxFrame*>(wxGetTopLevelParent(parent));
        volume_sheet__load_kdv_pages(s, index, nullptr, status, parent);
        if (status)
            status->SetStatusText("");
    }
}

void show_rows(session_info* s, wxListCtrl* list, const std::vector<sheet_list_entry>& rows)
{
    const wxColour shade = s->dark_background ? wxColour(60, 60, 60) : wxColour(230, 230, 230);
    const bool phase_column = list->GetColumnCount() > 2;
    std::vector<list_row> shown;
    shown.reserve(rows.size());
    for (const sheet_list_entry& e : rows) {
        list_row r;
        r.cells = {e.mark, e.name};
        // The phase cell is added only when the list has a third column to hold it.
        if (phase_column)
            r.cells.push_back(e.phase_name);
        // The sheet's table index travels with the row, since a filter makes row numbers useless
        // for finding the sheet.
        r.data = e.sheet;
        r.shaded = e.shaded;
        shown.push_back(std::move(r));
    }
    list_show_rows(list, std::move(shown), shade);
}

} // namespace

// Replaces the frame's volume table and lists it, selecting the volume the frame remembers.
// `*selected` receives an index into the table, not a row number, and is -1 when nothing was
// selected. False means that the project kind, the column count or the building of the table ruled
// the list out; by then the old rows and table are already gone.
bool m_load_volume_list(session_info* s, frame_info* f, view* v, vector* vec, int skip_documents,
                        int* selected, wxListCtrl* list, wxWindow* parent)
{
    *selected = -1;
    list->DeleteAllItems();
    volume_aux__free_volume_list(&f->tmp_volume_ct, &f->tmp_volumes);
    const int columns = list->GetColumnCount();
    if (s->project_kind == 0 || (columns != 2 && columns != 3))
        return false;
    if (!build_volume_table(s, f, v, vec, columns, parent))
        return false;
    long chosen_row = -1;
    for (int i = 0; f->tmp_volumes && i < f->tmp_volume_ct; i++) {
        const volume_record& volume = f->tmp_volumes[i];
        // An empty name ends the listing, so volumes after it are not shown either.
        if (!volume.name[0])
            break;
        // Skipping makes rows and indexes differ: with a PDF document at index 1 of three volumes,
        // row 1 shows volume 2. The item data set below keeps the true index.
        if (skip_documents && volume.spec)
            continue;
        long row = list->InsertItem(list->GetItemCount(),
                                    wxString::FromUTF8(volume_list__mark(volume).c_str()));
        char label[501];
        volume_aux__volume_label(volume.name, &volume, label, sizeof label);
        set_cell(list, row, 1, label);
        if (columns == 3) {
            int number = 0;
            // A volume of external files passes 0 on as its count, whatever its record holds.
            if (volume_list__is_documents(s, volume))
                number = volume.spec ? volume.page_count : volume.sheet_count;
            char count[32];
            volume_aux__sort_number_text(number, count, sizeof count);
            set_cell(list, row, 2, count);
        }
        list->SetItemData(row, i);
        // The first match wins, and a negative remembered id selects nothing. The volume of a
        // single opened document has id -1, so it is never found here and relies on the lone-row
        // case after the loop.
        if (f->list_volume_id >= 0 && f->list_volume_id == volume.volume_id && chosen_row < 0) {
            list_select_row((int)row, list, false);
            chosen_row = row;
            *selected = i;
        }
    }
    if (chosen_row >= 0)
        list_ensure_visible(list, (int)chosen_row);
    else if (f->tmp_volume_ct == 1 && list->GetItemCount() == 1) {
        // The table holds one volume, so row 0 and index 0 are the same here.
        list_select_row(0, list, false);
        *selected = 0;
    }
    return true;
}

// Lists the sheets of one entry of the frame's volume table, so `volume_index` is an index as
// returned by selected_volume_row, not a list row. Link and single-document volumes get plain rows
// and return early; the other kinds go on to marks, phases, the row map and the count label.
void m_fill_sheet_list(session_info* s, frame_info* f, vector* vec, int volume_index,
                       int peek_layout, wxListCtrl* list, wxWindow* dialog, wxWindow* parent)
{
    wxBusyCursor busy;
    list->DeleteAllItems();
    // The old row map goes before any return below; left in place, it would make
    // selected_sheet_index translate rows of the new list with pairs of the previous one.
    free(f->sheet_rows);
    f->sheet_rows = nullptr;
    f->sheet_row_ct = 0;
    f->sheets_listed_total = 0;
    if (volume_index < 0 || !f->tmp_volumes || volume_index >= f->tmp_volume_ct)
        return;
    const bool link = s->kdv_loaded > 0 && s->kdv_volumes;
    // Comes before the sheets are listed, because the local path and the pages of a link document
    // may only be filled in by this step.
    if (link && volume_index < s->kdv_volume_count)
        prepare_link_volume(s, volume_index, parent);
    volume_aux__load_sheets_for_kd_volume(s, f, volume_index, &f->listed_sheets,
                                          &f->listed_sheet_ct, 0, parent);
    const int kind = s->project_kind;
    if (kind == 5 || kind == 6) {
        if (!link) {
            show_rows(s, list, sheet_list__plain_rows(f->sheets, f->sheet_ct, f->sheet_filter));
            return;
        }
        if (volume_index >= s->kdv_volume_count)
            return;
        const volume_record& volume = s->kdv_volumes[volume_index];
        // Only a document volume needs its file on disk; while that is absent, a single row
        // offering to load it stands in for the pages.
        if (!volume.spec || file_exists(volume.doc_path))
            show_rows(s, list,
                      sheet_list__plain_rows(volume.sheets, volume.sheet_count, f->sheet_filter));
        else
            insert_load_row(list);
        return;
    }
    const volume_record& volume = f->tmp_volumes[volume_index];
    // A server document not on disk gets the same load row, and no marks are worked out for it.
    if (kind == 1 && volume.spec && !file_exists(volume.doc_path)) {
        insert_load_row(list);
        return;
    }
    if (!f->listed_sheets)
        return;
    // Has to precede the building of the rows, which reads the marks of these same sheet records.
    meas_write__mark_sheets(s, vec, volume.volume_id, f->listed_sheet_ct, f->listed_sheets,
                            peek_layout ? 1 : 0);
    // The "X" for sheets not uploaded is limited to server volumes that are not documents.
    std::vector<sheet_list_entry> rows =
        sheet_list__rows(s, f->listed_sheets, f->listed_sheet_ct, kind == 1 && !volume.spec,
                         f->sheet_filter, f->with_meas_only != 0, peek_layout != 0);
    if (s->phase_count > 1) {
        // One sheet can fill several rows here, so each row's sheet and phase are stored in list
        // order. The extra element keeps the request above zero bytes when no row is left. If the
        // allocation fails, the count stays 0 and the lookups use the item data.
        f->sheet_rows = (sheet_list_row*)calloc(rows.size() + 1, sizeof(sheet_list_row));
        for (size_t k = 0; f->sheet_rows && k < rows.size(); k++)
            f->sheet_rows[k] = sheet_list_row{rows[k].sheet, rows[k].phase};
        f->sheet_row_ct = f->sheet_rows ? (int)rows.size() : 0;
    }
    show_rows(s, list, rows);
    f->sheets_listed_total = f->listed_sheet_ct;
    const bool documents = volume_list__is_documents(s, volume);
    std::string count = sheet_list__count_text((int)rows.size(), f->listed_sheet_ct);
    set_label(dialog, (documents ? "Volume Sheets" : "External Files") + count);
    set_name_heading(list, documents ? "Sheet Name" : "File Name");
    trace(s, __LINE__, "bottom: m_fill_sheet_list");
}

int selected_volume_row(wxWindow* dialog)
{
    auto* list = dialog ? dynamic_cast<wxListCtrl*>(
                              dialog->FindWindow(wxXmlResource::GetXRCID("ID_volumes_list")))
                        : nullptr;
    if (!list)
        return -1;
    long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // Translates the row to the index in the frame's volume table; -1 stands for no list or no
    // selection.
    return row < 0 ? -1 : (int)list->GetItemData(row);
}

namespace {

long selected_sheet_row(wxWindow* dialog, wxListCtrl** out)
{
    auto* list = dialog ? dynamic_cast<wxListCtrl*>(
                              dialog->FindWindow(wxXmlResource::GetXRCID("ID_sheets_list")))
                        : nullptr;
    *out = list;
    return list ? list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
}

} // namespace

int selected_sheet_index(const frame_info* f, wxWindow* dialog)
{
    wxListCtrl* list = nullptr;
    long row = selected_sheet_row(dialog, &list);
    if (row < 0)
        return -1;
    // The map exists only with several phases; otherwise the item data gives the sheet.
    if (f->sheet_rows && row < f->sheet_row_ct)
        return f->sheet_rows[row].sheet;
    return (int)list_row_data(list, row);
}

int selected_sheet_phase(const frame_info* f, wxWindow* dialog)
{
    wxListCtrl* list = nullptr;
    long row = selected_sheet_row(dialog, &list);
    // Without a selection or a row map the answer is phase 0, so a caller cannot tell "nothing
    // selected" from the first phase. A row for an unmarked sheet in the peek layout gives -1.
    if (row < 0 || !f->sheet_rows || row >= f->sheet_row_ct)
        return 0;
    return f->sheet_rows[row].phase;
}

void list_select_row(int row, wxListCtrl* list, bool focus)
{
    if (!list || row < 0 || row >= list->GetItemCount())
        return;
    int state = wxLIST_STATE_SELECTED | (focus ? wxLIST_STATE_FOCUSED : 0);
    // The same bits serve as value and mask, so without `focus` the row's focus state is left
    // untouched.
    list->SetItemState(row, state, state);
}

void list_ensure_visible_row(wxListCtrl* list, int row)
{
    if (list && row >= 0 && row < list->GetItemCount())
        list->EnsureVisible(row);
}

void list_ensure_visible(wxGenericListCtrl* list, int row)
{
    if (!list || list->GetItemCount() == 0)
        return;
    // Aims ten rows further down so that the rows after the wanted one show too: in a list of 30,
    // row 5 scrolls to 15 and row 25 to the last, 29.
    int below = row + 10;
    if (below >= list->GetItemCount())
        below = list->GetItemCount() - 1;
    list->EnsureVisible(below);
}
// Finds the list row of the sheet open in the view, or -1 when no sheet is open or the list does
// not show it.
long sheet_list__shown_row(const session_info* s, const frame_info* f, const view* v, int phase,
                           int volume_index, wxListCtrl* sheets)
{
    if (v->sheet_index < 0)
        return -1;
    if (s->project_kind == 5 || s->project_kind == 6) {
        if (s->kdv_loaded > 0) {
            if (!s->kdv_volumes || volume_index >= s->kdv_volume_count)
                return -1;
            const volume_record& volume = s->kdv_volumes[volume_index];
            // Works in two steps: the sheet id gives an index in the link's table, then the row
            // carrying that index is searched. A sheet hidden by the filter has no such row.
            for (int i = 0; volume.sheets && i < volume.sheet_count; i++)
                if (volume.sheets[i].sheet_id == v->sheet_id)
                    for (long row = 0; row < sheets->GetItemCount(); row++)
                        if ((int)list_row_data(sheets, row) == i)
                            return row;
            return -1;
        }
        // A single document's pages: the page number (from 1) less one.
        return v->sheet_id >= 1 && v->sheet_id <= sheets->GetItemCount() ? v->sheet_id - 1 : -1;
    }
    if (!f->listed_sheets)
        return -1;
    for (long row = 0; row < sheets->GetItemCount(); row++) {
        // The row map is preferred where it covers the row, as in selected_sheet_index.
        int sheet = f->sheet_rows && row < f->sheet_row_ct ? f->sheet_rows[row].sheet
                                                           : (int)list_row_data(sheets, row);
        if (sheet < 0 || sheet >= f->listed_sheet_ct ||
            f->listed_sheets[sheet].sheet_id != v->sheet_id)
            continue;
        // Several rows can show the same sheet, so the phase has to agree as well. A row with
        // phase -1 stands for the whole sheet and fits any phase; without a map the first row of
        // the sheet is taken.
        if (!f->sheet_rows || f->sheet_rows[row].phase == -1 || f->sheet_rows[row].phase == phase)
            return row;
    }
    return -1;
}
