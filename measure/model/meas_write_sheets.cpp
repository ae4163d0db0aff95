// Deleting and copying sheets in every phase file of a volume (see
// meas_write_sheets.h).
#include "measure/model/meas_write_sheets.h"

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "measure/model/meas_modify_sheet_copy.h"
#include "measure/model/meas_write_volume.h"

#include <cstdlib>

namespace {

// Opens a volume for a sheet operation; on failure closes, without saving,
// what was opened.
bool open_volume(session_info* session, vector* vec, int volume_id, const sheet_record* sheets,
                 int sheet_count, int make_backup, wxFrame* frame, wxWindow* parent)
{
    // The preparation only reads the sheet list.
    if (meas_write__prepare_volume(session, 0, 0, volume_id, const_cast<sheet_record*>(sheets),
                                   sheet_count, vec, make_backup, frame, parent))
        return true;
    // The stores opened before the failure hold incomplete work, so no_save is set; the call frees
    // them and leaves no group current.
    unprepare_volume(session, vec, volume_id, 0, 0, 1);
    return false;
}

} // namespace

bool meas_write__delete_sheets(session_info* session, vector* vec, int volume_id,
                               const sheet_record* sheets, int sheet_count, const int* sheet_ids,
                               int id_count, wxFrame* frame, wxWindow* parent)
{
    if (!session || !vec)
        return false;
    if (!open_volume(session, vec, volume_id, sheets, sheet_count, 0, frame, parent))
        return false;
    // Opening has already brought an out-of-range current phase to 0, so the kept value is a valid
    // index.
    const int kept = vec->current_phase;
    for (int i = 0; i < id_count; i++)
        for (int phase = 0; phase < meas_write__phase_count(session); phase++) {
            // The delete call takes no phase, so the phase to edit is chosen by making it current.
            vec->current_phase = phase;
            meas_modify__delete_sheet(vec, sheet_ids[i]);
        }
    vec->current_phase = kept;
    // all_phases is set because each phase may have changed; otherwise only the current one would
    // be saved before all stores are freed.
    unprepare_volume(session, vec, volume_id, 0, 1, 0);
    return true;
}

bool meas_write__copy_sheets(session_info* session, vector* vec, int source_volume_id,
                             const sheet_record* source_sheets, int source_count,
                             const int* source_ids, const int* target_ids, int pair_count,
                             int target_volume_id, const sheet_record* target_sheets,
                             int target_count, wxFrame* frame, wxWindow* parent)
{
    if (!session || !vec)
        return false;
    vector* source = vec;
    vector* second = nullptr;
    bool opened = true;
    // Within one volume source and vec are the same state, so both phase assignments below set one
    // field. Otherwise the zeroed second state lets the preparation allocate its own store array.
    if (source_volume_id != target_volume_id) {
        second = (vector*)calloc(1, sizeof(vector));
        opened = second && open_volume(session, second, source_volume_id, source_sheets,
                                       source_count, 1, frame, parent);
        source = second;
    }
    // If the source did not open, this is short-circuited and vec keeps what it held.
    opened = opened && open_volume(session, vec, target_volume_id, target_sheets, target_count, 0,
                                   frame, parent);
    bool copied = opened;
    if (opened) {
        const int kept = vec->current_phase;
        const int kept_source = source->current_phase;
        for (int i = 0; i < pair_count; i++)
            for (int phase = 0; phase < meas_write__phase_count(session); phase++) {
                source->current_phase = phase;
                vec->current_phase = phase;
                if (!meas_modify__copy_sheet(session, source, source_ids[i], vec, target_ids[i])) {
                    copied = false;
                    // This leaves only the phase loop. With three phases, if pair 0 fails in phase
                    // 1, its phase 0 copy stays, phase 2 is skipped, pair 1 is still tried and the
                    // answer is false.
                    break;
                }
            }
        vec->current_phase = kept;
        source->current_phase = kept_source;
    }
    if (second) {
        unprepare_volume(session, second, source_volume_id, 0, 0, !opened);
        // unprepare_volume frees the stores but not the array that pointed to them, so the array
        // and the state are freed here.
        free(second->phase_stores);
        free(second);
    }
    // The target is saved even after a failed copy, keeping the pairs that succeeded. When opening
    // failed, open_volume has already closed whatever it opened.
    if (opened)
        unprepare_volume(session, vec, target_volume_id, 0, 1, 0);
    return copied;
}
