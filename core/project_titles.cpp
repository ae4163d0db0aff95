// The phase title of windows and whether a volume entry opens a document.
#include "core/project_titles.h"

#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "core/records/vector.h"
#include "core/records/volume_records.h"

// Derives a window's phase title and whether a volume entry opens a document, by reading the
// session, vector and frame records. Missing records or an index out of range give an empty title
// or false. The volume check uses the session's own volume list when that is loaded, and otherwise
// the frame's temporary list.
static const char SOURCE[] = "project_titles";

const char* util_window_title(const session_info* session, const vector* vec, int phase_index,
                              int viewing)
{
    static char title[200];
    title[0] = 0;
    // phase_index is tested only for its sign; the phase named in the title comes from the vector.
    if (!session || !vec || session->phase_count <= 1 || phase_index < 0)
        return title;
    // The index is checked against the array's real size as well as phase_count, so a count larger
    // than the array cannot cause a read past its end.
    const int phase_slots = (int)(sizeof session->phases / sizeof session->phases[0]);
    int current = vec->current_phase;
    if (current < 0 || current >= session->phase_count || current >= phase_slots)
        return title;
    util_strncpy(title, (vec->basic_mode || viewing) ? "Viewing: " : "Editing: ", sizeof title);
    util_strncat(title, session->phases[current].name, sizeof title);
    return title;
}

bool util_volume_can_open(const session_info* session, const frame_info* frame, int volume_index)
{
    if (!session || volume_index < 0)
        return false;
    if (session->kdv_loaded > 0 && session->kdv_volumes) {
        const char* log = session->log_path;
        report__log(log, SOURCE, __LINE__, REPORT_TRACE, nullptr, nullptr);
        if (volume_index >= session->kdv_volume_count)
            return false;
        const volume_record& volume = session->kdv_volumes[volume_index];
        bool result = volume.spec != 0;
        report__log(log, SOURCE, __LINE__, REPORT_TRACE, nullptr, nullptr);
        // With spec set and a local path present, 3 sheets give false but 0 sheets give true.
        if (volume.sheet_count != 0 && volume.doc_path[0] != 0)
            result = false;
        report__log(log, SOURCE, __LINE__, REPORT_TRACE, nullptr, nullptr);
        return result;
    }
    if (session->project_kind != 1 || !frame || !frame->tmp_volumes ||
        volume_index >= frame->tmp_volume_ct)
        return false;
    const volume_record& volume = frame->tmp_volumes[volume_index];
    // Here a local path alone gives false, whatever the sheet count.
    return volume.spec != 0 && volume.doc_path[0] == 0;
}
