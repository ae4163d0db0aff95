// Deleting volumes, specification documents and sheets (see
// volume_delete.h). Nothing is renamed, removed or forgotten before the
// store that holds it has agreed to the deletion, so a refusal leaves the
// project as it was.
#include "ui/sheets/volume_delete.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_message_box.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_write_phase.h"
#include "measure/model/meas_write_sheets.h"
#include "measure/model/vector_saved_access.h"
#include "ui/annot/store/annot_links.h"
#include "ui/items/item_controls.h"
#include "ui/sheets/volume_number.h"
#include "volume/kds_volume.h"
#include "volume/volume_aux.h"
#include "volume/volume_set.h"
#include "volume/zad_store.h"

#include <wx/listctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char SOURCE[] = "volume_dialog.cpp";

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, SOURCE, line, REPORT_TRACE, text, nullptr);
}

int phase_total(const session_info* s)
{
    return s->phase_count > 0 ? s->phase_count : 1;
}

int table_index(const frame_info* f, int volume_id)
{
    for (int i = 0; f->tmp_volumes && i < f->tmp_volume_ct; i++)
        if (f->tmp_volumes[i].volume_id == volume_id)
            return i;
    return -1;
}

// Adds what the stores of `ids` (every phase) hold; with `sheet_ids`, only
// what those sheets hold.
delete_totals count_stored(session_info* s, frame_info* f, const std::vector<int>& volume_ids,
                           const std::vector<int>* sheet_ids)
{
    delete_totals totals;
    for (int phase = 0; phase < phase_total(s); phase++) {
        bool data = false;
        for (int id : volume_ids) {
            vector_saved* store = meas_write__load_phase_store(s, phase, id, f);
            if (!store)
                continue;
            auto add = [&](int g, int i, int m, int a) {
                totals.groups += g;
                totals.items += i;
                totals.measures += m;
                totals.annotations += a;
                data = data || m || a;
            };
            int g = 0, i = 0, m = 0, a = 0;
            if (sheet_ids) {
                for (int sheet : *sheet_ids)
                    if (vector_saved__sheet_counts(store, sheet, &g, &i, &m, &a))
                        add(g, i, m, a);
            } else if (vector_saved__counts(store, &g, &i, &m, &a))
                add(g, i, m, a);
            vector_saved__free(store);
        }
        if (data)
            totals.phases_with_data++;
    }
    return totals;
}

bool ask(const std::string& question, wxWindow* parent)
{
    return MessageBox_replace(question.c_str(), item_tr("Kendavor Volumes").c_str(),
                              MB_YES_NO | MB_ICON_QUESTION, parent) == MB_YES;
}

void tell(const char* text, wxWindow* parent)
{
    MessageBox_replace(item_tr(text).c_str(), item_tr("Kendavor Volumes").c_str(),
                       MB_OK | MB_ICON_INFORMATION, parent);
}

// A deleted server volume's measurement files stay behind as
// "<file>.deleted" (a later look can recover them); their backups go.
void keep_deleted_files(session_info* s, int volume_id)
{
    for (int phase = 0; phase < phase_total(s); phase++) {
        char* path = get_measurements_path(phase, volume_id, s->server_cache_path);
        if (!path)
            continue;
        const std::string file = path, back = file + ".back";
        free(path);
        if (util_file_size(file.c_str()) >= 0)
            util_rename_replace((file + ".deleted").c_str(), file.c_str());
        if (util_file_size(back.c_str()) >= 0)
            util_unlink(back.c_str());
    }
}

// The volume table in the store's order after a deletion, renumbered.
void renumber_after_delete(KendavorFrame* frame, wxWindow* parent)
{
    session_info* s = &frame->session_info;
    if (!s->auto_number_volumes)
        return;
    // The positions must be those of the volumes that are left.
    if (volume_aux__load_volume_list(s, &frame->frame_info, &frame->view, &frame->vector, parent))
        volume_number_update_all(s, &frame->frame_info, parent);
}

} // namespace

bool m_delete_volume(KendavorFrame* frame, const int* ids, int count, wxWindow* parent)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    if (!ids || count <= 0)
        return false;
    std::vector<int> volume_ids(ids, ids + count);
    // A caller whose chooser is closed may have left no table behind.
    if (!f->tmp_volumes)
        volume_aux__load_volume_list(s, f, &frame->view, &frame->vector, parent);
    for (int id : volume_ids)
        if (table_index(f, id) < 0) {
            char line[80];
            snprintf(line, sizeof line, "m_delete_volume: volume %d is not in the table", id);
            trace(s, __LINE__, line);
            return false;
        }
    const volume_record& first = f->tmp_volumes[table_index(f, ids[0])];
    const delete_subject subject = first.spec ? DELETE_SPEC_DOCUMENTS : DELETE_PLAN_VOLUME;
    const delete_totals totals = count_stored(s, f, volume_ids, nullptr);
    if (!ask(volume_delete__question(subject, count, totals), parent))
        return false;
    trace(s, __LINE__, "m_delete_volume: deleting");
    vector_annot_aux__jump_back_clear(s);
    switch (s->project_kind) {
    case 3:
    case 4: {
        if (!volume_aux__delete_local_volumes(s, ids, count))
            return false;
        renumber_after_delete(frame, parent);
        return true;
    }
    case 1:
        for (int id : volume_ids) {
            // The server deletes first: a refusal leaves the volume and its
            // files as they were.
            if (!kds_delete_volume(s, id, parent))
                return false;
            keep_deleted_files(s, id);
        }
        renumber_after_delete(frame, parent);
        return true;
    default:
        return true;
    }
}

bool volume_delete__sheets(KendavorFrame* frame, const std::vector<int>& rows, wxWindow* parent)
{
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    // The rows are those Arrange Sheets lists: the arranged volume's sheets,
    // whichever volume the main window has loaded (or none).
    const int volume_index = s->arrange_volume_index;
    const bool listed = f->tmp_volumes && volume_index >= 0 && volume_index < f->tmp_volume_ct &&
                        f->pending_sheets &&
                        f->pending_volume_id == f->tmp_volumes[volume_index].volume_id;
    const int volume_id = listed ? f->tmp_volumes[volume_index].volume_id : -1;
    std::vector<sheet_record> sheets(listed ? f->pending_sheets : nullptr,
                                     listed ? f->pending_sheets + f->pending_sheet_ct : nullptr);
    // The list no longer matches the store once rows go: the volume is read
    // afresh when it is shown or arranged again.
    volume_aux__free_sheet_list(&f->pending_sheet_ct, &f->pending_sheets);
    // Measuring ends and the loaded volume's take-off is saved before the
    // deleted sheets' stores are opened.
    volume_aux__unload_volume(s, f, &frame->view, &frame->vector, 0);
    const int n = (int)sheets.size(), k = (int)rows.size();
    if (volume_id < 0 || k == 0)
        return false;
    for (size_t i = 0; i < rows.size(); i++)
        if (rows[i] < 0 || rows[i] >= n || (i > 0 && rows[i] != rows[i - 1] + 1))
            return false;
    if (k == n) {
        if (!m_delete_volume(frame, &volume_id, 1, parent))
            return false;
        f->list_volume_id = -1;
        f->volume_index = -1;
        s->arrange_volume_index = -1;
        return true;
    }
    std::vector<int> ids;
    for (int row : rows)
        ids.push_back(sheets[row].sheet_id);
    const delete_totals totals = count_stored(s, f, {volume_id}, &ids);
    if (!ask(volume_delete__question(DELETE_SHEETS, k, totals), parent))
        return false;
    trace(s, __LINE__, "delete_sheets: deleting");
    vector_annot_aux__jump_back_clear(s);
    bool deleted = false;
    if (s->project_kind == 1) {
        std::string list;
        for (int id : ids) {
            char line[40];
            snprintf(line, sizeof line, "<sheet_id>%d</sheet_id>\n", id);
            list += line;
        }
        deleted = kds_delete_sheets(s, volume_id, k, list.c_str(), parent) != 0;
    } else if (s->project_kind == 3 || s->project_kind == 4) {
        deleted = volume_aux__delete_local_sheets(s, volume_index, rows.front(), rows.back()) != 0;
    } else
        return false;
    // The take-off goes only with its sheets: a sheet that stays keeps it.
    if (!deleted) {
        tell("The sheets could not be deleted. The sheets and their measurements are unchanged.",
             parent);
        return false;
    }
    if (!meas_write__delete_sheets(s, &frame->vector, volume_id, sheets.data(), n, ids.data(), k,
                                   frame, parent)) {
        tell("The sheets were deleted, but their measurements could not be removed from the "
             "measurement files. They no longer show on any sheet.",
             parent);
        return false;
    }
    return true;
}

void delete_sheets(KendavorFrame* frame)
{
    std::vector<int> rows;
    auto* list = ui_control<wxGenericListCtrl>(frame->DLG_ArrangeSheets, "ID_arrangesheets_list");
    for (long row = -1; list &&
                        (row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1;)
        rows.push_back((int)row);
    volume_delete__sheets(frame, rows, frame->DLG_SelectSheet);
}
