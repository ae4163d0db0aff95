// Least behaviour of the volume and sheet lists (see the header).
#include "ui/annot/store/volume_list_pending.h"

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/volume_records.h"

#include <cstdlib>
#include <cstring>

// Answers list requests from what the frame already holds: the volume table is only checked for
// entries, and a sheet list is a heap copy of the frame's own sheets, made only when the requested
// volume is the loaded one. The caller owns that copy and gives it back through the free function,
// which the loader also uses to drop the previous list.
int volume_aux__load_volume_list(session_info*, frame_info* frame, view*, vector*, wxWindow*)
{
    return frame && frame->tmp_volume_ct > 0 && frame->tmp_volumes ? 1 : 0;
}

int volume_aux__load_sheets_for_kd_volume(session_info*, frame_info* frame, int volume_index,
                                          sheet_record** table, int* count, int, wxWindow*)
{
    if (!frame || !table || !count) return 0;
    // Freed before the index checks, so the later failures return a null table and a zero count.
    // On entry *table must therefore be null or a malloc block, not an uninitialised pointer.
    volume_aux__free_sheet_list(count, table);
    if (volume_index < 0 || volume_index >= frame->tmp_volume_ct) return 0;
    if (frame->tmp_volumes[volume_index].volume_id != frame->volume_id || frame->sheet_ct <= 0) return 0;
    *table = (sheet_record*)malloc((size_t)frame->sheet_ct * sizeof(sheet_record));
    if (!*table) return 0;
    memcpy(*table, frame->sheets, (size_t)frame->sheet_ct * sizeof(sheet_record));
    *count = frame->sheet_ct;
    return 1;
}

void volume_aux__free_sheet_list(int* count, sheet_record** table)
{
    if (table) {
        free(*table);
        *table = nullptr;
    }
    if (count) *count = 0;
}
