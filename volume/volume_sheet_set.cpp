// Making a sheet current: the steps around the load (measuring ended, the
// phase and its read-only state, the scale check, titles and status
// fields). Kept alone in its file: the Find window's tests link a double of it.
#include "volume/volume_sheet_set.h"

#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/bridge_translate.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "imaging/view_change.h"
#include "imaging/view_compare.h"
#include "imaging/view_geometry.h"
#include "imaging/view_load.h"
#include "measure/engine/vector_aux_scale.h"
#include "measure/engine/vector_context_record.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_ruler.h"
#include "measure/model/group_current.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"
#include "volume/bridge_sheet_set.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void trace(session_info* session, int line, const char* text)
{
    report__log(session->log_path, __FILE__, line, REPORT_TRACE, text, nullptr);
}

// The phase to show and its read-only state (see volume_sheet__set).
void set_phase(session_info* session, int peek, vector* vec, int phase)
{
    if (session->project.phase_count < 2) {
        vec->current_phase = 0;
        return;
    }
    if (phase != -1)
        vec->current_phase = phase;
    if (peek) {
        vec->basic_mode = 1;
        return;
    }
    uint8_t read_only = 1;
    if (vec->current_phase == session->working_phase)
        read_only = (session->project_read_only || session->basic_mode) ? 1 : 0;
    session->read_only = read_only;
    vec->basic_mode = read_only;
}

// The sheet a view names and where its files are: what a load that fails
// before it touches the image must give back, so the view names the sheet
// it still shows.
struct shown_sheet {
    int32_t index, id, rotation;
    char description[sizeof ((view*)nullptr)->sheet_desc];
    char set_source[sizeof ((sheet_images*)nullptr)->set_source];
    char full_url[sizeof ((sheet_images*)nullptr)->full_url];
    char half_url[sizeof ((sheet_images*)nullptr)->half_url];
    char quarter_url[sizeof ((sheet_images*)nullptr)->quarter_url];
    char full_path[sizeof ((sheet_images*)nullptr)->full_path];
    char half_path[sizeof ((sheet_images*)nullptr)->half_path];
    char quarter_path[sizeof ((sheet_images*)nullptr)->quarter_path];
};

void note_shown(const view* v, shown_sheet* shown)
{
    shown->index = v->sheet_index;
    shown->id = v->sheet_id;
    shown->rotation = v->sheet_rotation;
    memcpy(shown->description, v->sheet_desc, sizeof shown->description);
    memcpy(shown->set_source, v->images.set_source, sizeof shown->set_source);
    memcpy(shown->full_url, v->images.full_url, sizeof shown->full_url);
    memcpy(shown->half_url, v->images.half_url, sizeof shown->half_url);
    memcpy(shown->quarter_url, v->images.quarter_url, sizeof shown->quarter_url);
    memcpy(shown->full_path, v->images.full_path, sizeof shown->full_path);
    memcpy(shown->half_path, v->images.half_path, sizeof shown->half_path);
    memcpy(shown->quarter_path, v->images.quarter_path, sizeof shown->quarter_path);
}

void restore_shown(const shown_sheet& shown, view* v)
{
    v->sheet_index = shown.index;
    v->sheet_id = shown.id;
    v->sheet_rotation = shown.rotation;
    memcpy(v->sheet_desc, shown.description, sizeof shown.description);
    memcpy(v->images.set_source, shown.set_source, sizeof shown.set_source);
    memcpy(v->images.full_url, shown.full_url, sizeof shown.full_url);
    memcpy(v->images.half_url, shown.half_url, sizeof shown.half_url);
    memcpy(v->images.quarter_url, shown.quarter_url, sizeof shown.quarter_url);
    memcpy(v->images.full_path, shown.full_path, sizeof shown.full_path);
    memcpy(v->images.half_path, shown.half_path, sizeof shown.half_path);
    memcpy(v->images.quarter_path, shown.quarter_path, sizeof shown.quarter_path);
}

// Whether the stored scale is checked against the image (else only made
// sure of).
bool checks_scale(const session_info* session, int peek)
{
    int kind = session->project_kind;
    if (session->kdv_loaded <= 0)
        return session->basic_mode || (kind >= 1 && kind <= 4);
    return session->basic_mode && !peek;
}

} // namespace

int volume_sheet__set(session_info* session, int peek, frame_info* frame, view* v, vector* vec,
                      int index, int phase, const init_view* initial)
{
    char line[120];
    snprintf(line, sizeof line, "top of volume_sheet__set, starting stopwatch 1, sheet_index = %d",
             index);
    trace(session, __LINE__, line);
    report__stopwatch_start(session->log_path, __FILE__, __LINE__, REPORT_TRACE, 1);
    v->regen_needed = 1;
    if (!peek) {
        // Another sheet, phase or volume ends a comparison of sheets.
        view_compare_end(v, vec);
        trace(session, __LINE__, "calling vector__measure_off");
        vector__measure_off(session, frame, v, vec, false, false);
        trace(session, __LINE__, "back from vector__measure_off");
        group__set_current(vec, -1);
        vector_context__reset(vec);
        vector_ruler__off(frame);
        sheet_set_close_history(frame->main_frame);
        m_find_cancel(frame->main_frame);
        vector__sync_rotation(v, vec);
        vec->symbol_flip_h = 0;
        vec->symbol_flip_v = 0;
    }

    // On the heap: the paths and addresses take some 9 KB.
    shown_sheet* shown = (shown_sheet*)malloc(sizeof(shown_sheet));
    if (shown)
        note_shown(v, shown);
    int result;
    if (session->kdv_loaded > 0)
        result = load_kdv_sheet(session, peek, frame, v, &v->images, vec, frame->volume_index, index,
                                -1, initial);
    else
        result = load_kd_sheet(session, peek, frame, v, &v->images, vec, frame->volume_id,
                               frame->sheets, frame->sheet_ct, index, -1, initial,
                               bridge_frame_window(frame->window))
                     ? 1
                     : 0;
    if (result <= 0) {
        // Nothing new is shown (a failure, or a document handed to the
        // user). The view names the sheet it does show, so that a
        // measurement is never stored on another: the sheet before when its
        // image is still there (the load stopped before closing it), else
        // none.
        if (shown && image_is_loaded(&v->images)) {
            restore_shown(*shown, v);
        } else {
            image__free(&v->images);
            volume_sheet__clear_view_sheet(v);
        }
        free(shown);
        if (result < 0)
            return -1;
        MessageBox_replace("Error loading sheet", "Kendavor Image", MB_OK | MB_ICON_EXCLAMATION,
                           bridge_frame_window(frame->window));
        return 0;
    }
    free(shown);

    uint8_t sheet_pdf = frame->volume_pdf ? 0 : v->images.from_pdf;
    if (sheet_pdf) {
        // The Find window's words belong to the volume's document, not to
        // this sheet's own PDF.
        free(frame->pdf_words);
        frame->pdf_words = nullptr;
        frame->pdf_words_len = 0;
    }
    frame->sheet_pdf = sheet_pdf;

    set_phase(session, peek, vec, phase);
    update_toolbar_sheet_name(session, frame, vec, vec->current_phase, peek);

    if (checks_scale(session, peek)) {
        if (meas_modify__current_store(vec) && !volume_sheet__check_dpi(session, frame, v, vec))
            return 0;
    } else {
        meas_modify__ensure_scale(vec, v->sheet_id, (int)v->xform.dpi);
    }

    trace(session, __LINE__, "volume_sheet__set, line 1268");
    report__stopwatch_delay(session->log_path, __FILE__, __LINE__, REPORT_TRACE, 1);
    update_window_title(session, frame, v, peek);
    trace(session, __LINE__, "volume_sheet__set, line 1272");
    update_toolbar(session, frame, v, peek);
    trace(session, __LINE__, "volume_sheet__set, line 1276");
    char scale[201] = "";
    vector_aux__scale_status(v, vec, scale, sizeof scale);
    bridge_status_text(frame->window, 1, scale);
    volume_sheet__show_sheet_info(frame, v, vec);
    report__stopwatch_delay(session->log_path, __FILE__, __LINE__, REPORT_TRACE, 1);
    if (!peek && session->recovered_after_unclosed) {
        // The first sheet shown of a project that its last session never
        // closed: its measurements are what that session saved.
        session->recovered_after_unclosed = 0;
        trace(session, __LINE__, "volume_sheet__set: the measurements of an unclosed session");
        bridge_status_text(frame->window, 0,
                           bridge_translate("Saved measurements recovered: the project's last "
                                            "session ended without closing it."));
    } else {
        bridge_status_text(frame->window, 0, "");
    }
    return 1;
}
