// Least stand-in of unloading the current volume (see volume_unload_pending.h).
#include "volume/volume_unload_pending.h"

#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "imaging/view_change.h"

#include <cstdlib>

// Closes the view's sheet image, then releases the frame's sheet list and PDF text and resets its
// volume fields to the state of no volume. A null view skips only the image part; session and
// frame must not be null.
void volume_aux__unload_volume(session_info* session, frame_info* frame, view* v, vector*, int)
{
    report__log(session->log_path, __FILE__, __LINE__, REPORT_TRACE,
                "volume_aux__unload_volume, calling image_close", nullptr);
    if (v) {
        image_close(session, frame, v);
        v->sheet_index = -1;
        v->sheet_id = 0;
    }
    // Clearing each pointer and its count after the free lets a second unload run harmlessly.
    free(frame->pdf_words);
    frame->pdf_words = nullptr;
    frame->pdf_words_len = 0;
    frame->volume_name[0] = 0;
    frame->volume_file_base[0] = 0;
    frame->volume_doc_path[0] = 0;
    free(frame->sheets);
    frame->sheets = nullptr;
    frame->sheet_ct = 0;
    frame->volume_pdf = 0;
    frame->volume_id = -1;
    report__log(session->log_path, __FILE__, __LINE__, REPORT_TRACE,
                "volume_aux__unload_volume bottom", nullptr);
}
