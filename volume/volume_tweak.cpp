// Moving, shifting, separating and merging sheets and volumes (see
// volume_tweak.h).
#include "volume/volume_tweak.h"

#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "imaging/view_change.h"
#include "measure/model/meas_write_sheets.h"
#include "volume/kds_volume.h"
#include "volume/volume_set.h"
#include "volume/zad_store.h"
#include "volume/volume_aux.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Rearranges sheets within and between volumes and carries their measurements along. Kind 1
// projects go through the server calls, kinds 3 and 4 through the session's local volumes. The
// frame's pending_sheets and tmp_volumes are the shared working tables: rows and volume indexes
// passed in refer to them, so they must be current when a call starts. Copied sheets get their old
// id plus one increment per block, which is what ties a copy's measurements to its source.
// Separating and merging both copy sheets first and measurements second, and stop at the first
// copy that fails.
bool is_local(const session_info* session)
{
    return session->project_kind == 3 || session->project_kind == 4;
}

void tell(const char* text, wxWindow* parent)
{
    MessageBox_replace(text, "Kendavor", MB_OK, parent);
}

// The sheet ids of sheets[first .. first + count).
std::vector<int> ids_of(const sheet_record* sheets, int first, int count)
{
    std::vector<int> ids;
    for (int i = 0; i < count; i++)
        ids.push_back(sheets[first + i].sheet_id);
    return ids;
}

// Reloads pending_sheets from the volume at arrange_volume_index.
void reload_pending(session_info* session, frame_info* frame, wxWindow* parent)
{
    // The call receives the addresses of the list and its count, so a pointer taken into
    // pending_sheets earlier must not be used afterwards.
    volume_aux__load_sheets_for_kd_volume(session, frame, session->arrange_volume_index,
                                          &frame->pending_sheets, &frame->pending_sheet_ct, 0,
                                          parent);
}

// Removes sheets[start..end] of a volume from the server or the local store. 1 or 0.
int delete_source_sheets(session_info* session, int volume_id, int volume_index,
                         const std::vector<int>& ids, int start, int end, wxWindow* parent)
{
    // The server is told ids, one tagged line each, so ids 4 and 7 make two lines. The local store
    // is told rows instead and ignores the ids, so its order must not have changed since start and
    // end were chosen.
    if (session->project_kind == 1) {
        std::string text;
        for (int id : ids)
            text += "<sheet_id>" + std::to_string(id) + "</sheet_id>\n";
        return kds_delete_sheets(session, volume_id, (int)ids.size(), text.c_str(), parent);
    }
    return volume_aux__delete_local_sheets(session, volume_index, start, end);
}

// The sheet list of volume `index` of tmp_volumes, whoever the kind.
struct sheet_list {
    sheet_record* sheets = nullptr;
    int count = 0;
    // The struct owns its array and releases it with free, so the array must come from malloc and
    // the struct must not be copied: both copies would free the same block. An unfilled list holds
    // null, which free accepts.
    ~sheet_list() { free(sheets); }
};

// The index in tmp_volumes of the volume with `volume_id`, or -1.
int tmp_index_of(const frame_info* frame, int volume_id)
{
    for (int i = 0; i < frame->tmp_volume_ct; i++)
        if (frame->tmp_volumes[i].volume_id == volume_id)
            return i;
    return -1;
}

} // namespace

// Finds the one number to add to every id of the block so that none meets an id of the target. A
// single offset keeps the ids' spacing, so a copy's id can be worked out from its source's. With
// target ids up to 12 and a block of 5 to 8 the result is 12 - 5 + 1 = 8, giving 13 to 16. A block
// that starts above the target's highest id gets 0 and keeps its ids, as it does with an empty
// target and ids from 1.
int volume_tweak__sheet_id_increment(const sheet_record* target, int target_count,
                                     const sheet_record* block, int block_count)
{
    if (block_count <= 0)
        return 1;
    int max_id = 0;
    for (int i = 0; target && i < target_count; i++)
        if (target[i].sheet_id > max_id)
            max_id = target[i].sheet_id;
    int min_id = INT_MAX;
    for (int i = 0; i < block_count; i++)
        if (block[i].sheet_id < min_id)
            min_id = block[i].sheet_id;
    return min_id <= max_id ? max_id - min_id + 1 : 0;
}

int volume_tweak__move_sheets(session_info* session, frame_info* frame, int start, int end,
                              int source_volume_id, int target_volume_id, int source_index,
                              int target_index, int increment, int move, wxWindow* parent)
{
    if (start < 0 || end >= frame->pending_sheet_ct || start > end)
        return 0;
    int n = end - start + 1;
    // The server gets the whole job in one request, the move flag included. The local path below
    // does it in two steps, copy and then delete.
    if (session->project_kind == 1) {
        std::vector<int> ids = ids_of(frame->pending_sheets, start, n);
        return kds_move_sheets(session, n, ids.data(), source_volume_id, target_volume_id,
                               increment, move, parent);
    }
    if (!is_local(session) || !session->project.path[0] || target_index < 0 ||
        target_index >= session->local_volume_count)
        return 0;
    const volume_record& target = session->local_volumes[target_index];
    // Every raised id is checked before anything is copied, so a clash leaves both volumes as they
    // were.
    for (int i = start; i <= end; i++) {
        // The sum is made in 64 bits, as an id near the top of int plus the increment could
        // overflow.
        long long raised = (long long)frame->pending_sheets[i].sheet_id + increment;
        for (int j = 0; target.sheets && j < target.sheet_count; j++) {
            if (target.sheets[j].sheet_id == raised) {
                tell("Error Moving local sheets (sheet_id already exists)", parent);
                return 0;
            }
        }
    }
    if (!volume_aux__move_local_sheets(session, frame, end, start, target_index, increment))
        return 0;
    // The sources go only after the copy has succeeded. A failed delete also returns 0, although
    // the copies are already in the target.
    if (move && !volume_aux__delete_local_sheets(session, source_index, start, end))
        return 0;
    return 1;
}

// Lists, for each new place, the old row that goes there. Moving rows 3 to 4 of 6 up by 2 gives 0
// 3 4 1 2 5; moving rows 1 to 2 of 5 down by 1 gives 0 3 1 2 4. The step must fit: at most
// `lowest` going up, at most count - 1 - highest going down, else the list would name rows that do
// not exist. volume_tweak__shift_sheets cuts the step to that range first.
std::vector<int> volume_tweak__block_order(int count, bool up, int step, int lowest, int highest)
{
    std::vector<int> order;
    // A range whose end lies before its start adds nothing, which covers a block that reaches the
    // first or last place.
    auto rows = [&](int from, int to) {
        for (int r = from; r <= to; r++)
            order.push_back(r);
    };
    if (up) {
        rows(0, lowest - step - 1);
        rows(lowest, highest);
        rows(lowest - step, lowest - 1);
        rows(highest + 1, count - 1);
    } else {
        rows(0, lowest - 1);
        rows(highest + 1, highest + step);
        rows(lowest, highest);
        rows(highest + step + 1, count - 1);
    }
    return order;
}

int volume_tweak__shift_sheets(session_info* session, frame_info* frame, view* v, int up,
                               int places, int start, int end, wxWindow* parent)
{
    int count = frame->pending_sheet_ct;
    if (start < 0 || end >= count || start > end)
        return 0;
    // The distance is cut to the room there is. With 10 sheets, moving rows 6 to 7 down by 5
    // leaves only 10 - 7 - 1 = 2 places. A block already at the edge gets 0 and the call ends with
    // nothing changed.
    int r = up ? (places < start ? places : start) : (end + places < count ? places : count - end - 1);
    if (r < 1)
        return 0;
    int result = r;
    if (session->project_kind == 1) {
        if (session->arrange_volume_index < 0 ||
            session->arrange_volume_index >= frame->tmp_volume_ct)
            return 0;
        // The order after the move: the block r places over, the sheets it
        // passes the other way.
        std::vector<sheet_record> order;
        for (int row : volume_tweak__block_order(count, up != 0, r, start, end))
            order.push_back(frame->pending_sheets[row]);
        // Sort numbers are given afresh from 1 over the whole volume, so old gaps or duplicates do
        // not survive.
        for (size_t i = 0; i < order.size(); i++)
            order[i].sort = (int)i + 1;
        int volume_id = frame->tmp_volumes[session->arrange_volume_index].volume_id;
        // A refused sort does not return here: the list is still reloaded below, and the caller
        // gets 0.
        if (!kds_sheet_sort(session, volume_id, order.data(), (int)order.size(), parent))
            result = 0;
    } else if (is_local(session)) {
        if (!volume_aux__sort_local_sheets(session, session->arrange_volume_index, up, r, start,
                                           end))
            return 0;
    }
    // The view also knows its sheet by index, and the move changes which sheet an index means. A
    // null view skips the closing.
    if (v)
        image_close(session, frame, v);
    reload_pending(session, frame, parent);
    return result;
}

// Brings copies that stand from row first_copy on to their originals at rows first to last.
// Location 1 puts them as one block behind the originals; any other value puts each copy right
// behind its own original.
int volume_tweak__shift_sheets_to(session_info* session, frame_info* frame, view* v, int location,
                                  int first, int last, int first_copy, wxWindow* parent)
{
    // The copies were just added, and the shift rejects rows beyond pending_sheet_ct, so the list
    // must include them first.
    reload_pending(session, frame, parent);
    int copies = last - first + 1;
    // With originals at 2 to 3 and copies at 10 to 11, the block goes up 10 - 3 - 1 = 6 places and
    // lands at 4 to 5.
    if (location == 1)
        return volume_tweak__shift_sheets(session, frame, v, 1, first_copy - last - 1, first_copy,
                                          first_copy + copies - 1, parent);
    int result = 0;
    // Copy k ends at row first + 1 + 2k. With the same rows, the copy at 10 goes up 7 to row 3,
    // which pushes the second original to 4; the copy at 11 is still in place and goes up 6 to row
    // 5. The result is that of the last copy alone, and 0 can also mean it already stood right.
    for (int k = 0; k < copies; k++)
        result = volume_tweak__shift_sheets(session, frame, v, 1, first_copy - first - 1 - k,
                                            first_copy + k, first_copy + k, parent);
    return result;
}

void volume_tweak__separate_sheets(session_info* session, frame_info* frame, view* v,
                                   vector* vec, int start, int end, const char* name, int move,
                                   int copy_measurements, int new_volume, int location,
                                   int target_index, wxWindow* parent)
{
    const int source_index = session->arrange_volume_index;
    if (source_index < 0 || source_index >= frame->tmp_volume_ct || start < 0 || start > end ||
        end >= frame->pending_sheet_ct)
        return;
    const int source_id = frame->tmp_volumes[source_index].volume_id;
    const int n = end - start + 1;
    // This points into pending_sheets, so it holds only until that list is reloaded.
    const sheet_record* block = frame->pending_sheets + start;

    // 1. The target, its local index, the increment and the first new index.
    int target_id = 0, local_target = -1, increment = 0, first_new = 0;
    // A new volume has no ids to clash with, so the increment and the first new row stay 0.
    if (new_volume) {
        if (session->project_kind == 1)
            target_id = kds_new_volume(session, session->project.project_id, name, nullptr, parent);
        else if (is_local(session))
            target_id = volume_aux__new_local_volume(session, &local_target, name);
        // The id also stays 0 for a project kind that is neither server nor local, which ends the
        // call here.
        if (target_id <= 0)
            return;
    } else if (target_index == -1) {
        // A target index of -1 means copying within the source volume. The block is then part of
        // the target, so its ids always have to be raised, and the copies are expected behind the
        // last sheet.
        target_id = source_id;
        local_target = source_index;
        increment = volume_tweak__sheet_id_increment(frame->pending_sheets, frame->pending_sheet_ct,
                                                     block, n);
        first_new = frame->pending_sheet_ct;
    } else {
        if (target_index < 0 || target_index >= frame->tmp_volume_ct)
            return;
        target_id = frame->tmp_volumes[target_index].volume_id;
        local_target = target_index;
        // Needed only for its highest id and its count; it is freed when this branch ends.
        sheet_list existing;
        if (session->project_kind == 1) {
            if (!get_server_sheets(session, target_id, &existing.sheets, &existing.count, parent))
                return;
        } else if (is_local(session) && target_index < session->local_volume_count) {
            const volume_record& stored = session->local_volumes[target_index];
            existing.count = stored.sheet_count;
            // The extra element keeps the request above zero bytes for an empty volume.
            existing.sheets = (sheet_record*)malloc(sizeof(sheet_record) * (size_t)(existing.count + 1));
            for (int i = 0; stored.sheets && i < existing.count; i++)
                existing.sheets[i] = stored.sheets[i];
        }
        increment = volume_tweak__sheet_id_increment(existing.sheets, existing.count, block, n);
        first_new = existing.count;
    }

    // 2. Copy the block; a move removes the sources only once their
    // measurements are known to be in the copies (step 4).
    const bool with_measurements = move || copy_measurements;
    const std::vector<int> source_ids = ids_of(frame->pending_sheets, start, n);
    // The count before the copy is also the row of the first copy when copying within the volume,
    // which step 5 relies on.
    const int old_count = frame->pending_sheet_ct;
    // The move flag is passed as 0 even when moving, so this call leaves the sources in place.
    if (!volume_tweak__move_sheets(session, frame, start, end, source_id, target_id, source_index,
                                   local_target, increment, 0, parent))
        return;

    // 3. A new or another volume: the volume table again.
    if (new_volume || target_index != -1) {
        if (session->project_kind == 1)
            get_server_volumes(session, frame, v, vec, &frame->tmp_volume_ct, &frame->tmp_volumes,
                               session->project.project_id, parent);
        else if (is_local(session))
            volume_aux__set_tmp_volumes(session->local_volume_count, session->local_volumes, frame);
    }

    // 4. The measurements follow their sheets.
    if (with_measurements) {
        // The table may have been rebuilt in step 3, so the target is looked up by its id and not
        // by its earlier index.
        int target_tmp = tmp_index_of(frame, target_id);
        if (target_tmp < 0)
            return;
        sheet_list target;
        // With 5 sheets before and 3 copied, the list must hold at least 8. A shorter one cannot
        // be paired with the sources, and the call ends before any source is removed.
        if (!volume_aux__load_sheets_for_kd_volume(session, frame, target_tmp, &target.sheets,
                                                   &target.count, 0, parent) ||
            first_new + n > target.count)
            return;
        // Sources and copies are paired by position, so the copies must stand in the block's order
        // from first_new on.
        std::vector<int> target_ids = ids_of(target.sheets, first_new, n);
        if (!meas_write__copy_sheets(session, vec, source_id, frame->pending_sheets, old_count,
                                     source_ids.data(), target_ids.data(), n, target_id,
                                     target.sheets, target.count, frame->main_frame, parent)) {
            if (move)
                tell("Error separating measurement file (a backup was made, please call "
                     "support)(1)\nThe sheets were copied but not moved: they are in both "
                     "volumes, each with its measurements.",
                     parent);
            else
                tell("Error separating measurement file (a backup was made, please call "
                     "support)(1)",
                     parent);
            return;
        }
        if (move) {
            // Sheets go before their measurements: if this delete fails, the sheets that remain in
            // the source still have theirs.
            if (!delete_source_sheets(session, source_id, source_index, source_ids, start, end,
                                      parent))
                return;
            // pending_sheets has not been reloaded, so it still lists the source volume as it was,
            // removed sheets included, and old_count still fits it.
            if (!meas_write__delete_sheets(session, vec, source_id, frame->pending_sheets,
                                           old_count, source_ids.data(), n, frame->main_frame,
                                           parent)) {
                tell("Error separating measurement file (a backup was made, please call "
                     "support)(2)",
                     parent);
                return;
            }
        }
    }

    // 5. Copies within the same volume go where the user asked.
    if (!new_volume && target_index == -1 && location != 0)
        volume_tweak__shift_sheets_to(session, frame, v, location, start, end, old_count, parent);
}

void volume_tweak__merge_volumes(session_info* session, frame_info* frame, vector* vec, int first,
                                 int last, const char* name, wxWindow* parent)
{
    // Merging needs at least two volumes, so first must lie below last.
    if (first < 0 || last >= frame->tmp_volume_ct || first >= last)
        return;
    volume_record* volumes = frame->tmp_volumes;
    const int first_id = volumes[first].volume_id;
    if (session->project_kind == 1)
        kds_set_volume_name(session, first_id, name, parent);
    else if (is_local(session))
        volume_aux__rename_local_volume(session, first, name);
    else
        return;
    util_strncpy(volumes[first].name, name, 400);

    // Merged volumes are only noted here and deleted after the loop, so the indexes keep their
    // meaning while it runs. A failure on the way returns before any volume is deleted.
    std::vector<int> merged;
    for (int i = first + 1; i <= last; i++) {
        const int volume_id = frame->tmp_volumes[i].volume_id;
        sheet_list target;
        // The target is read again each round because the round before enlarged it. Ids 1 to 10
        // plus a volume with 1 to 5 make 11 to 15; a third volume with 1 to 3 then needs 15 and
        // becomes 16 to 18.
        volume_aux__load_sheets_for_kd_volume(session, frame, first, &target.sheets, &target.count,
                                              0, parent);
        volume_aux__load_sheets_for_kd_volume(session, frame, i, &frame->pending_sheets,
                                              &frame->pending_sheet_ct, 0, parent);
        const int n = frame->pending_sheet_ct;
        // An empty volume has nothing to move but is still deleted with the others.
        if (n > 0) {
            int increment = volume_tweak__sheet_id_increment(target.sheets, target.count,
                                                             frame->pending_sheets, n);
            std::vector<int> source_ids = ids_of(frame->pending_sheets, 0, n);
            if (!volume_tweak__move_sheets(session, frame, 0, n - 1, volume_id, first_id, i, first,
                                           increment, 1, parent))
                return;
            sheet_list moved;
            volume_aux__load_sheets_for_kd_volume(session, frame, first, &moved.sheets,
                                                  &moved.count, 0, parent);
            // Here the new ids are worked out from the increment, not read from rows as in
            // separating. pending_sheets still describes the source as it was before the move,
            // while `moved` holds the target with its new sheets.
            std::vector<int> target_ids;
            for (int id : source_ids)
                target_ids.push_back(id + increment);
            if (!meas_write__copy_sheets(session, vec, volume_id, frame->pending_sheets, n,
                                         source_ids.data(), target_ids.data(), n, first_id,
                                         moved.sheets, moved.count, frame->main_frame, parent)) {
                tell("Error merging measurement file (a backup was made, please call support)(3)",
                     parent);
                return;
            }
        }
        merged.push_back(volume_id);
    }

    // Other project kinds returned at the renaming, so the else branch is the local store.
    if (session->project_kind == 1) {
        for (int id : merged)
            kds_delete_volume(session, id, parent);
    } else {
        volume_aux__delete_local_volumes(session, merged.data(), (int)merged.size());
    }
    // Leaves pending_sheets showing the merged volume instead of the last source read in the loop.
    volume_aux__load_sheets_for_kd_volume(session, frame, first, &frame->pending_sheets,
                                          &frame->pending_sheet_ct, 0, parent);
}
