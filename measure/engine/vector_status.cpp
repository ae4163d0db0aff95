// The measuring text of the status bar, the known-distance states and the
// upload of the volume's measurement file.
#include "measure/engine/vector_status.h"

#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "measure/model/item_calc_group.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "measure/engine/bridge_canvas.h"
#include "measure/engine/bridge_annot.h"
#include "measure/engine/frame_calls.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/bridge_volume_store.h"
#include "measure/model/group_update.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/meas_write_save.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Appends the size of the shape being drawn.
void append_size(const vector* v, char* out, int size)
{
    // Stays empty when there is no size yet, so the append at the end adds nothing.
    char piece[80] = "";
    const int t = v->tool;
    if (vector__is_rect_tool(t)) {
        // One side alone is enough to show the size, as when a rectangle is still flat.
        if (v->cur_width != 0 || v->cur_height != 0)
            snprintf(piece, sizeof piece, "  (%.1f x %.1f)", v->cur_width, v->cur_height);
    } else if (vector__is_run_tool(t) ||
               (t == MEASURE_TOOL_COUNT && !v->grid_counting)) {
        if (v->cur_length != 0) snprintf(piece, sizeof piece, "   (%.1f)", v->cur_length);
    }
    util_strncat(out, piece, size);
}

// Appends the group totals (temporary ones in temporary mode).
void append_totals(view* w, vector* v, char* out, int size)
{
    double area = 0, length = 0;
    int count = 0;
    char units[VS_UNITS_SIZE] = "";
    // Both branches fill the same four values, so the text below need not know where they came
    // from.
    if (v->tmp_measure_mode) {
        raw_used used{};
        group__temp_raw_totals(vector__sheet_id(w), v, &used);
        area = used.area;
        length = used.length;
        count = used.count_points;
        util_strncpy(units, used.units, sizeof units);
    } else {
        group_totals totals{};
        // Without totals the text composed so far stays as it is.
        if (!item_calc_group_totals(meas_modify__current_store(v), v->current_group_index, &totals))
            return;
        area = totals.area;
        length = totals.length;
        count = totals.count_points;
        util_strncpy(units, totals.units, sizeof units);
    }
    // Leaves out the heading too when there is nothing to list under it.
    if (area == 0 && length == 0 && count == 0) return;
    util_strncat(out, "            Group Totals:  ", size);
    char piece[200];
    // Tells whether a comma is due: with no length, an area of 120 in ft and a count of 4 read
    // "Area: 120.00 Sq. ft,   Count: 4".
    bool first = true;
    if (area != 0) {
        snprintf(piece, sizeof piece, "Area: %.2f Sq. %s", area, units);
        util_strncat(out, piece, size);
        first = false;
    }
    if (length != 0) {
        snprintf(piece, sizeof piece, "Length: %.2f %s", length, units);
        if (!first) util_strncat(out, ",   ", size);
        util_strncat(out, piece, size);
        first = false;
    }
    if (count != 0) {
        snprintf(piece, sizeof piece, "Count: %d", count);
        if (!first) util_strncat(out, ",   ", size);
        util_strncat(out, piece, size);
    }
}

} // namespace

// The order of the branches sets the priority when several modes are on: annotation, deduct copy,
// measuring, rectangle selection, editing, moving. With none of them the text is empty but the
// result is still true, so the caller replaces what the bar showed before.
bool vector__status_text(frame_info*, view* w, vector* v, char* out, int size)
{
    if (!out || size <= 0 || !v || v->known_distance || !meas_modify__current_store(v)) return false;
    // A larger buffer gains nothing: the text is held to the same limit for all callers.
    if (size > VECTOR_STATUS_SIZE) size = VECTOR_STATUS_SIZE;
    out[0] = 0;
    char name[64] = "";
    if (v->annot_mode) {
        vector_annot_aux__type_name(v->annot.type, 0, 0, name, 51);
        // A type without a name leaves the text empty.
        if (name[0]) snprintf(out, size, "Drawing %s annotation", name);
    } else if (v->copy_mode && v->copy_deduct) {
        util_strncpy(out, "Copy Deduct", size);
    } else if (v->measuring) {
        util_strncpy(out, "Current Tool: ", size);
        measure_type_name(v->tool, 0, name, sizeof name);
        // One prefix at most is shown: deduct comes before grid, and either of them rules out the
        // copy and singles notes.
        if (v->deduct_mode) {
            util_strncat(out, "Deduct ", size);
            util_strncat(out, name, size);
        } else if (v->tool == MEASURE_TOOL_COUNT && v->grid_counting) {
            util_strncat(out, "Grid ", size);
            util_strncat(out, name, size);
        } else {
            util_strncat(out, name, size);
            // Copy mode hides the singles note even for the line tool.
            if (v->copy_mode)
                util_strncat(out, " (copy mode)", size);
            else if (v->tool == MEASURE_TOOL_LINE && v->single_lengths)
                util_strncat(out, " (singles)", size);
        }
        append_size(v, out, size);
        // The totals come last, so they are what a short buffer cuts off first.
        append_totals(w, v, out, size);
    } else if (v->select_multiple && v->rect_purpose == 3) {
        util_strncpy(out, "Select Multiple.  Draw Rect or click object", size);
    } else if (v->edit_mode) {
        util_strncpy(out, "Edit Mode.  Drag corner, line or object.", size);
    } else if (v->move_mode) {
        util_strncpy(out, "Move Mode,  click to place", size);
    }
    return true;
}

void vector__show_status(frame_info* f, view* w, vector* v)
{
    char text[VECTOR_STATUS_SIZE];
    if (vector__status_text(f, w, v, text, sizeof text)) bridge_status_text(vector__main_frame(f), 0, text);
}

// The chained tests allow one step per call, so two points need two calls. State 2 without a point
// and state 3 with one change nothing.
void vector__known_distance(session_info* s, frame_info* f, view* w, vector* v, const geom_point* p)
{
    const char* log = s ? s->log_path : nullptr;
    if (!v) return;
    report__log(log, "vector", __LINE__, REPORT_TRACE, "top of vector__known_distance", nullptr);
    if (v->known_distance == 1) {
        if (p) {
            v->known_distance = 2;
            // Both ends start at the same point, so the band has no length until the pointer
            // moves.
            v->anchor = v->rubber_end = *p;
        } else {
            // This function leaves the state at 1 here, still waiting for its first point.
            vector__clear_rubber_band(s, f, w, v, nullptr);
        }
    } else if (v->known_distance == 2) {
        if (p) {
            v->known_distance = 3;
            v->rubber_end = *p;
        }
    } else if (v->known_distance == 3 && !p) {
        // The state is left before the band is cleared, so that call already sees known distance
        // off.
        v->known_distance = 0;
        vector__clear_rubber_band(s, f, w, v, nullptr);
    }
    report__log(log, "vector", __LINE__, REPORT_TRACE, "done vector__known_distance", nullptr);
}

bool vector__save_to_server(session_info* s, frame_info* f, vector* v, bool skip, wxWindow* parent)
{
    // The caller's flag doubles as the result: a wanted skip counts as success, while a missing
    // volume without it gives false and shows no message.
    if (skip || !f || f->volume_id == 0) return skip;
    // Tells the two kinds of null text apart, so it must be passed even though the text is what
    // gets uploaded.
    int length = 0;
    char* text = measure_write(v, &length);
    // Nothing to write is no failure; a file that could not be written
    // (length -1) is one, told as a failed upload is.
    if (!text && length >= 0) return true;
    if (text) {
        // The change is marked before the upload, so the mark is set even if the upload then
        // fails.
        if (volume_zad__volumes_loaded(s) && v) volume_aux__mark_meas_changed(s, v->current_phase, f->volume_id);
        report__log(s ? s->log_path : nullptr, "vector", __LINE__, REPORT_TRACE,
                    "calling measure_server_save", nullptr);
        if (measure_server_save(s, s, v, text, length, 0)) return true;
    }
    // Reached both when the file could not be written and when the upload failed.
    if (parent)
        MessageBox_replace("Error saving volume measurement file to server.", "Kendavor", MB_OK, parent);
    return false;
}
