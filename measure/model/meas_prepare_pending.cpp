// Least stand-in of opening a volume's measurement stores.
#include "measure/model/meas_prepare_pending.h"

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/vector_saved.h"
#include "measure/model/meas_write_phase.h"
#include "measure/model/vector_saved_access.h"

#include <cstdlib>

namespace {

int phases_of(const session_info* session)
{
    int count = session->phase_count;
    return count < 1 ? 1 : count > 12 ? 12 : count;
}

void free_stores(vector* vec, int count)
{
    if (vec->phase_stores)
        for (int p = 0; p < count; p++)
            vector_saved__free(vec->phase_stores[p]);
    free(vec->phase_stores);
    vec->phase_stores = nullptr;
    vec->current_phase = -1;
}

} // namespace

int meas_write__prepare_volume(session_info* session, int, int, int, int volume_id,
                               sheet_record*, int sheet_count, vector* vec, int, wxFrame*,
                               wxWindow*)
{
    if (!session || !vec)
        return 0;
    int count = phases_of(session);
    free_stores(vec, count);
    if (sheet_count <= 0)
        return 0;
    // Room for every phase a project may have, so that a reader going by a
    // later phase count never reads past the array.
    vec->phase_stores = (vector_saved**)calloc(12, sizeof(vector_saved*));
    if (!vec->phase_stores)
        return 0;
    for (int p = 0; p < count; p++) {
        vector_saved* store = meas_write__load_phase_store(session, p, volume_id, nullptr);
        if (!store && meas_write__phase_file_empty(session, p, volume_id) == 1)
            store = vector_saved__new(volume_id);
        if (!store) {
            free_stores(vec, 12);
            return 0;
        }
        vec->phase_stores[p] = store;
    }
    vec->current_phase = 0;
    return 1;
}
