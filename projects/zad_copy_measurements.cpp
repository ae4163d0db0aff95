// One volume's measurement files retargeted for a whole-project copy.
#include "projects/zad_copy_measurements.h"

#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/bridge_translate.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/report_log.h"
#include "core/util_pages_to_entries.h"
#include "measure/model/meas_write_phase.h"
#include "measure/model/meas_write_save.h"
#include "measure/model/meas_write_volume.h"
#include "ui/documents/pdf_read.h"

#include <cstdlib>
#include <wx/defs.h>
#include <wx/frame.h>

namespace {

// Rewrites a volume's measurement stores for a copy and turns a PDF's pages into sheet entries.
// The stores are opened once, then each phase in turn is retargeted, serialized to text and passed
// to the callback, and finally the stores are closed. The phases share `vec`, whose current phase
// is switched for each round and put back at the end. A failure ends the rounds but not the
// restoring and closing.
int one_phase(session_info* session, vector* vec, int phase, const volume_id_pair* pairs,
              int pair_count, int new_volume_id, const char* folder, zad_copy_deliver deliver,
              void* context)
{
    // The retarget and write calls below get `vec` but no phase number, so the phase must be
    // selected here first.
    vec->current_phase = phase;
    char* path = get_measurements_path(phase, new_volume_id, folder);
    if (!path)
        return 0;
    // When retargeting fails, the path still belongs to this function and is freed here.
    if (!meas_modify__retarget_volume(vec, pairs, pair_count, new_volume_id, path)) {
        free(path);
        return 0;
    }
    // The store owns `path` from here on.
    int length = 0;
    char* text = measure_write(vec, &length);
    if (!text) {
        report__log(session->log_path, "volume_zad_copy", __LINE__, 7,
                    "copy: measurement file not written", path);
        return 0;
    }
    // The text is handed over even if the callback returns 0, so it must not be freed here.
    return deliver(context, phase, vec->phase_stores[phase]->path, text, length);
}

} // namespace

int zad_copy__volume_measurements(session_info* session, vector* vec, int volume_id,
                                  sheet_record* sheets, int sheet_count, int phases,
                                  const volume_id_pair* pairs, int pair_count, int new_volume_id,
                                  const char* folder, zad_copy_deliver deliver, void* context,
                                  wxFrame* frame)
{
    // A count of zero or less still handles phase 0.
    if (phases < 1)
        phases = 1;
    // Opened without saving what the state held and without libraries;
    // closed the same way, so the source project's files stay as they are
    // (the copy's files are written above).
    int ok = meas_write__prepare_volume(session, 1, 0, volume_id, sheets, sheet_count, vec, 0,
                                        frame, frame)
                 ? 1
                 : 0;
    int remembered = vec->current_phase;
    // `ok` is tested first: with three phases, a failure in phase 1 means phase 2 is never tried.
    for (int p = 0; ok && p < phases; p++)
        ok = one_phase(session, vec, p, pairs, pair_count, new_volume_id, folder, deliver, context);
    vec->current_phase = remembered < 0 ? 0 : remembered;
    // Reached after a failed opening or phase too, so every path closes the volume.
    unprepare_volume(session, vec, volume_id, 1, 1, 1);
    return ok;
}

bool zad_copy__spec_pages(session_info* session, const char* pdf_path, wxFrame* parent,
                          int* sheet_count, sheet_record** sheets)
{
    int pages = 0, oversized = 0;
    uint8_t password = 0;
    pdf_page_info* info = pdf_get_page_info(session->pdf2image_path, session->server_cache_path,
                                            false, pdf_path, false, 0, &pages, -1, &oversized,
                                            session->log_path, &password, nullptr, parent);
    if (!info) {
        MessageBox_replace(bridge_translate("Error reading pdf file"),
                           app_title(session->organizer_mode, nullptr), wxOK | wxICON_INFORMATION,
                           parent);
        // The outputs are untouched on this path; the caller must not rely on them after false.
        return false;
    }
    util_wx_pages_to_entries(pages, &info, sheet_count, sheets);
    return true;
}
