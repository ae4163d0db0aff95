// Sheet rotations and names of the open project (server, local and
// file-server), and the nearest sheet with marks.
#include "volume/volume_set.h"

#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "core/util_text_convert.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_status.h"
#include "measure/model/meas_write_sheets.h"
#include "measure/model/meas_write_volume.h"
#include "volume/kds_volume.h"
#include "volume/loaded_sheets.h"
#include "volume/zad_store.h"

#include <cstdlib>
#include <cstring>

namespace {

// The line number comes in as an argument because __LINE__ written inside this helper would always
// report the helper's own line. Callers pass __LINE__ from the place being traced.
void trace(session_info* session, int line, const char* text)
{
    report__log(session->log_path, __FILE__, line, REPORT_TRACE, text, nullptr);
}

// Kinds 3 and 4 share one store, the records in session->local_volumes, and so take the same
// branch in every function here. Kind 1 goes through the kds_ calls instead.
bool is_local(const session_info* session)
{
    return session->project_kind == 3 || session->project_kind == 4;
}

// After a change of the local store: marked changed, and a folder project
// written at once (an archive is written by its next save).
int store_changed(session_info* session)
{
    session->changed = 1;
    // A project with an empty path also skips the write and stays only marked as changed.
    if (!session->project.zipped && session->project.path[0])
        volume_aux__write_local_project(session, 0, nullptr);
    // The edit functions below return this value as their own success result.
    return 1;
}

// The result points into session->local_volumes, so a write through it changes the store itself.
// Null means no store or an index out of range: with 3 volumes, both -1 and 3 give null.
volume_record* local_volume(session_info* session, int volume_index)
{
    if (!session->local_volumes || volume_index < 0 || volume_index >= session->local_volume_count)
        return nullptr;
    return &session->local_volumes[volume_index];
}

} // namespace

// With `following` zero the current sheet is turned; otherwise only sheets after it are, and the
// current one keeps its rotation. Returns 1 when done or when there is nothing to store, and 0
// when the server or the local store refuses.
int volume_store_rotate_flag(session_info* session, frame_info* frame, view* v, int rotation,
                             int following, int step_choice, wxWindow* parent)
{
    trace(session, __LINE__, "volume_store_rotate_flag");
    int count = 0;
    sheet_record* list = volume_sheet__loaded_sheets(session, frame, &count);
    int index = v->sheet_index;
    int step = 0;
    if (!following) {
        v->sheet_rotation = rotation;
        // The loaded list must agree with the view, because loading a sheet copies the rotation
        // from its sheet record into the view.
        if (list && index >= 0 && index < count)
            list[index].rotation = rotation;
    } else {
        // The last sheet has none after it, so this is a success with nothing to do: with 5
        // sheets, index 4 meets 4 >= 4.
        if (index >= frame->sheet_ct - 1)
            return 1;
        // Choice 0 gives step 1, each following sheet; choice 1 gives step 2, every second one.
        // Step 0 stays free to mean the current sheet alone.
        step = step_choice + 1;
    }
    // For a PDF volume a rotation of the current sheet lives only in the view and the loaded list;
    // neither the server nor the local store is told.
    if (frame->volume_pdf)
        return 1;
    if (session->project_kind == 1) {
        if (session->basic_mode)
            return 1;
        int result = kds_rotate_sheets(session, frame->volume_id, v->sheet_id, rotation, step,
                                       parent);
        // The frame's list follows only after the server has accepted the change. A step of 0
        // needs nothing here, since the single sheet was already set above, and it would also keep
        // the loop from advancing.
        if (step && result && frame->sheets)
            for (int i = index + step; i < frame->sheet_ct; i += step)
                frame->sheets[i].rotation = rotation;
        return result;
    }
    if (is_local(session)) {
        if (!volume_aux__rotate_local_sheets(session, frame, v, rotation, step)) {
            MessageBox_replace("Can not apply rotation in .zad file (file server project)",
                               "Kendavor", MB_OK | MB_ICON_EXCLAMATION, parent);
            return 0;
        }
        return 1;
    }
    return 1;
}

// Changes the store's records first, then gives the frame a fresh copy of them, then saves. A
// result of 0 means that no rotation was changed.
int volume_aux__rotate_local_sheets(session_info* session, frame_info* frame, view* v,
                                    int rotation, int step)
{
    // The list and the index are checked before the archive's editing copy
    // is made, so a refused rotation writes nothing.
    volume_record* volume = local_volume(session, frame->volume_index);
    int index = v->sheet_index;
    if (!volume || !volume->sheets || index < 0 || index >= volume->sheet_count)
        return 0;
    if (!volume_aux__ensure_editing_copy(session))
        return 0;
    // Step 0 turns the sheet at `index` alone. Otherwise the loop starts one step past it: index
    // 1, step 2 and 6 sheets turn sheets 3 and 5.
    if (step == 0)
        volume->sheets[index].rotation = rotation;
    else
        for (int i = index + step; i < volume->sheet_count; i += step)
            volume->sheets[i].rotation = rotation;
    // The size cannot be zero, because the range check above has proved that there is at least one
    // sheet.
    size_t bytes = sizeof(sheet_record) * volume->sheet_count;
    sheet_record* copy = (sheet_record*)malloc(bytes);
    // The frame owns its list separately from the store, so freeing it leaves the store's records
    // intact. The old list is freed only once the new block exists; without memory the frame keeps
    // its old list and the store is still saved. Pointers taken into the old list are invalid
    // afterwards.
    if (copy) {
        memcpy(copy, volume->sheets, bytes);
        free(frame->sheets);
        frame->sheets = copy;
        frame->sheet_ct = volume->sheet_count;
    }
    return store_changed(session);
}

int volume_aux__rename_local_volume(session_info* session, int volume_index, const char* name)
{
    volume_record* volume = local_volume(session, volume_index);
    // The volume is looked up first, so a bad index returns before an editing copy is asked for.
    if (!volume || !volume_aux__ensure_editing_copy(session))
        return 0;
    util_strncpy(volume->name, name, 400);
    return store_changed(session);
}

// All or nothing as far as indexes go: each one is checked before the first name is written. Both
// arrays must hold `count` entries. If an index occurs twice, the later name wins, as the names
// are written in order.
int volume_aux__rename_local_volumes(session_info* session, int count, const int* indexes,
                                     const char* const* names)
{
    for (int i = 0; i < count; i++)
        if (!local_volume(session, indexes[i]))
            return 0;
    // An empty set is a success that makes no editing copy and saves nothing.
    if (count <= 0)
        return 1;
    if (!volume_aux__ensure_editing_copy(session))
        return 0;
    // One save for the whole set: renumbering a long project writes its
    // description once, not once a volume.
    for (int i = 0; i < count; i++)
        util_strncpy(local_volume(session, indexes[i])->name, names[i], 400);
    return store_changed(session);
}

int volume_aux__rename_local_sheet(session_info* session, int volume_index, int sheet_index,
                                   const char* name)
{
    volume_record* volume = local_volume(session, volume_index);
    // The tests run left to right, so the editing copy is requested only for a sheet that exists.
    if (!volume || !volume->sheets || sheet_index < 0 || sheet_index >= volume->sheet_count ||
        !volume_aux__ensure_editing_copy(session))
        return 0;
    util_strncpy(volume->sheets[sheet_index].description, name, 201);
    return store_changed(session);
}

// Kind 1 reads the frame's pending list and ignores volume_index; local kinds read the store. For
// other kinds, or an index out of range, `out` stays an empty string.
void volume__sheet_name(session_info* session, frame_info* frame, int volume_index,
                        int sheet_index, char* out, int out_size)
{
    if (out_size > 0)
        out[0] = 0;
    if (session->project_kind == 1) {
        if (frame->pending_sheets && sheet_index >= 0 && sheet_index < frame->pending_sheet_ct)
            util_strncpy(out, frame->pending_sheets[sheet_index].description, out_size);
    } else if (is_local(session)) {
        volume_record* volume = local_volume(session, volume_index);
        if (volume && volume->sheets && sheet_index >= 0 && sheet_index < volume->sheet_count)
            util_strncpy(out, volume->sheets[sheet_index].description, out_size);
    }
}

int volume__rename_sheet(session_info* session, frame_info* frame, int volume_index,
                         int sheet_index, const char* name, wxWindow* parent)
{
    char clean[401];
    // The clean-up works inside the buffer it is given, so the caller's const name is copied
    // first.
    util_strncpy(clean, name, sizeof clean);
    util_wx_plain_text_c(clean, sizeof clean, 1);
    char old[401];
    volume__sheet_name(session, frame, volume_index, sheet_index, old, sizeof old);
    if (session->project_kind == 1) {
        // An unchanged name returns 0 just as a bad index does, and no server call is made. The
        // volume id comes from tmp_volumes and the sheet id from pending_sheets, so volume_index
        // must name the volume whose sheets are pending.
        if (!frame->pending_sheets || sheet_index < 0 || sheet_index >= frame->pending_sheet_ct ||
            !frame->tmp_volumes || volume_index < 0 || volume_index >= frame->tmp_volume_ct ||
            strcmp(old, clean) == 0)
            return 0;
        return kds_set_sheet_description(session, frame->tmp_volumes[volume_index].volume_id,
                                         frame->pending_sheets[sheet_index].sheet_id, clean,
                                         parent);
    }
    if (is_local(session) && strcmp(old, clean) != 0)
        return volume_aux__rename_local_sheet(session, volume_index, sheet_index, clean);
    return 0;
}

// Cleans `name` in the caller's own buffer, so the caller sees the cleaned text afterwards. An
// unchanged name returns 1 here, while volume__rename_sheet returns 0 for it.
int volume_turbo__save_sheet_name(session_info* session, frame_info* frame, char* name,
                                  int name_size, const char* old_name, int sheet_index,
                                  wxWindow* parent)
{
    trace(session, __LINE__, "top of volume_turbo__save_sheet_name");
    util_wx_plain_text_c(name, name_size, 0);
    if (!name[0])
        return 0;
    // The comparison follows the clean-up, so an edit that the clean-up removes counts as no
    // change. A null old_name skips the test.
    if (old_name && strcmp(name, old_name) == 0)
        return 1;
    int count = 0;
    sheet_record* sheets = volume_sheet__loaded_sheets(session, frame, &count);
    if (!sheets || sheet_index < 0 || sheet_index >= count)
        return 0;
    // The loaded list takes the name only once the server or the store has
    // it: a refused name must not look saved until the next reload.
    if (session->project_kind == 1 &&
        !kds_set_sheet_description(session, frame->volume_id, sheets[sheet_index].sheet_id, name,
                                   parent))
        return 0;
    if (is_local(session) &&
        !volume_aux__rename_local_sheet(session, frame->volume_index, sheet_index, name))
        return 0;
    // Renaming in the local store does not refresh the frame's list, unlike rotating, so the
    // loaded record is updated by hand here.
    util_strncpy(sheets[sheet_index].description, name, 201);
    return 1;
}

// Returns the index of the nearest sheet with marks in the chosen direction, or -1 when there is
// none or nothing is loaded. The search does not wrap round at either end.
int volume__adjacent_marked_sheet(session_info* session, frame_info* frame, view* v, vector* vec,
                                  int save, int backward, int any_marks)
{
    if (frame->volume_id <= 0 || v->sheet_index == -1 || !frame->sheets)
        return -1;
    vector__measure_off(session, frame, v, vec, false, false);
    trace(session, __LINE__, "back from vector__measure_off");
    vector__save_to_server(session, frame, vec, !save, nullptr);
    // The scan below reads phase_marks from these same records, so the marking has to come before
    // it.
    meas_write__mark_sheets(session, vec, frame->volume_id, frame->sheet_ct, frame->sheets, 0);
    // A phase outside 0 to 11 falls back to 0, which keeps the phase_marks index in range: 12 and
    // -1 both become 0.
    int phase = vec->current_phase >= 0 && vec->current_phase < 12 ? vec->current_phase : 0;
    int byte = any_marks ? 0 : 1;
    int step = backward ? -1 : 1;
    // The current sheet is skipped. From index 4 backward the order is 3, 2, 1, 0; then i becomes
    // -1 and the loop ends.
    for (int i = v->sheet_index + step; i >= 0 && i < frame->sheet_ct; i += step)
        if (frame->sheets[i].phase_marks[phase][byte])
            return i;
    return -1;
}
