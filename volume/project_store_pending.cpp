// Least stand-ins of the local project store (see project_store_pending.h).
#include "volume/project_store_pending.h"

#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/util_array.h"
#include "core/util_string.h"
#include "volume/volume_aux.h"

#include <cstdlib>
#include <cstring>
#include <vector>

// Edits the session's local volumes and their sheets as plain arrays in memory. Volumes are
// addressed by position, except for deletion, which looks them up by id. Creation and deletion
// share max_volume_id, so an id that was once used does not come back. Adding or removing sheets
// sets page_count equal to sheet_count. The old-format listing adds no records, so its caller sees
// an unchanged project count.
void klocal_get_projects(session_info*, int*) {}

int volume_aux__new_local_volume(session_info* session, int* out_index, const char* name)
{
    *out_index = -1;
    // Starting from max_volume_id rather than from the list alone skips ids of deleted volumes:
    // with ids 2 and 4 listed and a maximum of 7, the new id is 8.
    int id = session->max_volume_id;
    for (int i = 0; i < session->local_volume_count; i++)
        if (session->local_volumes[i].volume_id > id)
            id = session->local_volumes[i].volume_id;
    id++;
    int count = session->local_volume_count;
    if (!util_array_reserve(count + 1, &session->local_volumes, &session->local_volume_capacity))
        return 0;
    volume_record* grown = session->local_volumes;
    // The slot may still hold bytes of a removed record. Zeroing it leaves no sheet pointer, count
    // or capacity for a later append or free to act on.
    memset(&grown[count], 0, sizeof grown[count]);
    grown[count].volume_id = id;
    grown[count].created_by = session->user_id;
    grown[count].valid = 1;
    util_strncpy(grown[count].name, name, 400);
    util_strncpy(grown[count].has_meas, "f", sizeof grown[count].has_meas);
    session->local_volume_count = count + 1;
    session->max_volume_id = id;
    *out_index = count;
    return id;
}

int volume_aux__rename_local_volume(session_info* session, int volume_index, const char* name)
{
    if (volume_index < 0 || volume_index >= session->local_volume_count)
        return 0;
    util_strncpy(session->local_volumes[volume_index].name, name, 400);
    return 1;
}

int volume_aux__move_local_sheets(session_info* session, frame_info* frame, int last, int first,
                                  int target_index, int offset)
{
    if (target_index < 0 || target_index >= session->local_volume_count || first < 0 ||
        last >= frame->pending_sheet_ct || first > last)
        return 0;
    volume_record& target = session->local_volumes[target_index];
    // Both ends are included, so first 2 and last 4 copy three sheets. The pending list itself is
    // left as it was.
    int n = last - first + 1;
    if (!util_array_reserve(target.sheet_count + n, &target.sheets, &target.sheet_capacity))
        return 0;
    for (int i = 0; i < n; i++) {
        sheet_record& sheet = target.sheets[target.sheet_count + i];
        sheet = frame->pending_sheets[first + i];
        sheet.sheet_id += offset;
    }
    target.sheet_count += n;
    target.page_count = target.sheet_count;
    return 1;
}

int volume_aux__delete_local_sheets(session_info* session, int volume_index, int first, int last)
{
    if (volume_index < 0 || volume_index >= session->local_volume_count)
        return 0;
    volume_record& volume = session->local_volumes[volume_index];
    if (first < 0 || first > last || last >= volume.sheet_count)
        return 0;
    util_array_remove(first, last - first + 1, volume.sheets, volume.sheet_count);
    volume.sheet_count -= last - first + 1;
    volume.page_count = volume.sheet_count;
    return 1;
}

int volume_aux__delete_local_volumes(session_info* session, const int* volume_ids, int count)
{
    // Ids are handled one by one, so those before an unknown id are already removed when 0 is
    // returned. An id given twice fails the second time.
    for (int k = 0; k < count; k++) {
        int index = -1;
        for (int i = 0; i < session->local_volume_count; i++)
            if (session->local_volumes[i].volume_id == volume_ids[k])
                index = i;
        if (index < 0)
            return 0;
        if (volume_ids[k] > session->max_volume_id)
            session->max_volume_id = volume_ids[k];
        // The record holds the only pointer used here to its sheets, so they are freed before the
        // record is overwritten.
        free(session->local_volumes[index].sheets);
        util_array_remove(index, 1, session->local_volumes, session->local_volume_count);
        session->local_volume_count--;
    }
    return 1;
}

int volume_aux__sort_local_sheets(session_info* session, int volume_index, int up, int distance,
                                  int first, int last)
{
    if (volume_index < 0 || volume_index >= session->local_volume_count)
        return 0;
    volume_record& volume = session->local_volumes[volume_index];
    // `to` is where the block's first sheet ends up. Of six sheets, moving 2..3 up by 1 gives to =
    // 1 and the order 0, 2, 3, 1, 4, 5.
    int to = up ? first - distance : first + distance;
    if (first < 0 || first > last || last >= volume.sheet_count || to < 0 ||
        to + (last - first) >= volume.sheet_count)
        return 0;
    std::vector<sheet_record> block(volume.sheets + first, volume.sheets + last + 1);
    std::vector<sheet_record> rest;
    for (int i = 0; i < volume.sheet_count; i++)
        if (i < first || i > last)
            rest.push_back(volume.sheets[i]);
    // `to` counts places among the remaining sheets. The range check above keeps it at most
    // rest.size(), so a block may also land at the very end.
    rest.insert(rest.begin() + to, block.begin(), block.end());
    memcpy(volume.sheets, rest.data(), rest.size() * sizeof(sheet_record));
    return 1;
}
