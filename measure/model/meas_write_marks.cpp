// Marking which sheets of a volume carry measurements or annotations in
// which phase (see meas_write_sheets.h).
#include "measure/model/meas_write_sheets.h"

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "measure/model/meas_file.h"
#include "measure/model/meas_legacy.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/meas_write_phase.h"
#include "measure/model/meas_write_save.h"
#include "measure/model/meas_write_volume.h"
#include "measure/model/bridge_volume_store.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

enum { SCANNED_FROM = 200 };  // a shorter file holds no sheet's content

// Writes and uploads the loaded store (of whichever volume is loaded), as
// the main timer does.
void save_loaded_store(session_info* session, vector* vec)
{
    vector_saved* store = meas_modify__current_store(vec);
    // The phase and volume id used below come from the loaded state, so the volume saved may
    // differ from the one whose sheets are being marked.
    if (session->project_kind < 1 || session->project_kind > 4 || vec->basic_mode || !store)
        return;
    int length = 0;
    char* text = measure_write_file(vec, &length);
    if (text && volume_zad__volumes_loaded(session))
        volume_aux__mark_meas_changed(session, vec->current_phase, store->volume_id);
    report__log(session->log_path, "meas_write.c", __LINE__, REPORT_TRACE,
                "calling measure_server_save", nullptr);
    // Called even when text is null, because an earlier upload may still be pending. The session
    // also serves as the request context, and the text is given away here, so it is not freed
    // afterwards.
    measure_server_upload(session, session, vec, text, length);
}

// Sets mark 0 of the phase for each listed sheet, and mark 1 as well when `measured`. Marks are
// only set, never cleared, so a sheet found in both lists keeps its measured mark whichever list
// comes second. Ids that match no sheet are skipped.
void mark(int sheet_count, sheet_record* sheets, const int* ids, int id_count, int phase,
          bool measured)
{
    for (int i = 0; i < id_count; i++) {
        int n = volume_aux__sheet_index_by_id(sheet_count, sheets, ids[i]);
        if (n < 0)
            continue;
        sheets[n].phase_marks[phase][0] = 1;
        if (measured)
            sheets[n].phase_marks[phase][1] = 1;
        sheets[n].has_marks = 1;
    }
}

// Marks the sheets from one phase's file.
void mark_from_file(const char* path, int phase, int sheet_count, sheet_record* sheets)
{
    struct stat info;
    if (stat(path, &info) != 0 || info.st_size < SCANNED_FROM)
        return;
    int *measured = nullptr, *annotated = nullptr;
    int measured_count = 0, annotated_count = 0;
    // An answer of 1 passes the file to the legacy marker, which is given no phase. With any other
    // answer the two lists are used as far as they were filled; a count of 0 marks nothing.
    if (measure_file_sheet_ids(path, &measured, &measured_count, &annotated, &annotated_count) ==
        1) {
        legacy__mark_measured_sheets(path, sheet_count, sheets);
    } else {
        mark(sheet_count, sheets, measured, measured_count, phase, true);
        mark(sheet_count, sheets, annotated, annotated_count, phase, false);
    }
    // Reached from both branches; a list that was never allocated is still null, which free
    // accepts.
    free(measured);
    free(annotated);
}

} // namespace

void meas_write__mark_sheets(session_info* session, vector* vec, int volume_id, int sheet_count,
                             sheet_record* sheets, int skip_save)
{
    if (!session || !sheets || sheet_count <= 0)
        return;
    // Saving comes before the scan because the marks are read from the files: changes held only in
    // the loaded store would otherwise be missed.
    if (!skip_save && vec)
        save_loaded_store(session, vec);
    // The old marks go before the project kind is looked at, so a kind without a scan, such as 2,
    // ends with no marks instead of stale ones.
    for (int i = 0; i < sheet_count; i++) {
        memset(sheets[i].phase_marks, 0, sizeof sheets[i].phase_marks);
        sheets[i].has_marks = 0;
    }
    const int kind = session->project_kind;
    if (kind != 1 && kind != 3 && kind != 4)
        return;
    const int count = meas_write__phase_count(session);
    for (int phase = 0; phase < count; phase++) {
        char* path = meas_write__phase_path(
            session, phase, volume_id,
            "Failed to retreive measurements file from Kendavor Server for peek (select sheet)",
            false, nullptr, nullptr);
        if (!path) {
            if (kind == 1)
                return;  // told once; the later phases stay unmarked
            // For kinds 3 and 4 nothing was fetched from a server and the user was told nothing,
            // so the remaining phases are still tried.
            continue;
        }
        mark_from_file(path, phase, sheet_count, sheets);
        free(path);
    }
}
