// A local project copied into a new server project.
#include "projects/zad_copy_to_server.h"

#include "core/bridge_busy_cursor.h"
#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/bridge_translate.h"
#include "core/bridge_yield_check_cancel.h"
#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_path.h"
#include "core/util_sha.h"
#include "core/util_string.h"
#include "core/wx/util_wx_doc_names.h"
#include "measure/model/meas_write_save.h"
#include "projects/project_members.h"
#include "projects/project_open.h"
#include "projects/zad_copy_measurements.h"
#include "projects/zad_copy_pace.h"
#include "ui/session/upload_glue.h"
#include "ui/session/upload_queue.h"
#include "volume/kds_account.h"
#include "volume/kds_checkout.h"
#include "volume/kds_project.h"
#include "volume/kds_volume.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>
#include <wx/defs.h>
#include <wx/frame.h>

namespace {

const char CAPTION[] = "Kendavor Copy Project";
const int BATCH = 50; // sheets registered per request

struct copy_run {
    session_info* session;
    vector* vec;
    const project_record* local;
    wxFrame* frame;
    int project_id = 0;
    opened_volumes volumes;
    std::vector<volume_id_pair> pairs;
    zad_copy_lock lock = {};
    zad_copy_pace pace = {};
    bool complete = true; // false once anything was left behind
    std::vector<std::string> not_handed_on; // "volume: sheet (file)", in copy order
};

void say(copy_run& run, const std::string& text, const char* caption = CAPTION)
{
    MessageBox_replace(text.c_str(), caption, wxOK | wxICON_INFORMATION, run.frame);
}

// The translated text, for messages that name what is missing after it.
std::string tr(const char* english)
{
    return bridge_translate(english);
}

void progress(copy_run& run, const char* format, int a, int b, int c = 0, int d = 0)
{
    char text[300];
    snprintf(text, sizeof text, bridge_translate(format), a, b, c, d);
    bridge_status_text_now(run.frame, text);
}

// The local file of the member `name`: extracted from the archive, or the
// folder's file when it exists. False when there is none.
bool find_member(copy_run& run, const char* name, char* path, int size)
{
    if (!name[0])
        return false;
    if (run.local->zipped)
        return volume_zad__get_file_from_zad(run.session, run.local->path, name, path, size) == 1;
    std::string folder = run.local->path;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    util_strncpy(path, (folder + name).c_str(), size);
    return util_file_size(path) >= 0;
}

// The server holds the file already ("done"): its bytes go to the sheet
// file cache; otherwise a copy goes to the upload queue. False when
// neither took it.
bool hand_on(copy_run& run, const new_sheet_entry& entry, int volume_id, const char* path)
{
    if (strcmp(entry.upload_status, "done") == 0)
        return upload__move_to_cache(run.session, 1, volume_id, entry.sheet_id, entry.file_id,
                                     path, entry.mtime, run.frame);
    return upload__add_file(run.session, 1, path, entry.file_id, volume_id, entry.sheet_id,
                            entry.file_size);
}

// A file neither the upload queue nor the sheet-file cache took never
// reaches the server. The copy goes on with the rest (one refused file
// must not cost the volumes after it) and names it at the end.
void note_not_handed_on(copy_run& run, const volume_record& volume, const char* sheet,
                        const char* file)
{
    std::string line = std::string(volume.name) + ": ";
    if (sheet && sheet[0])
        line += std::string(sheet) + " (" + file + ")";
    else
        line += file;
    run.not_handed_on.push_back(line);
    run.complete = false;
    report__log(run.session->log_path, "volume_zad_copy", __LINE__, 7,
                "copy to server: file not handed on", file);
}

// Names the files that did not reach the server, once, after the copy.
void tell_not_handed_on(copy_run& run)
{
    if (run.not_handed_on.empty())
        return;
    std::string text = tr("These files did not reach the server:");
    for (const std::string& line : run.not_handed_on)
        text += "\n" + line;
    say(run, text);
}

// Where one volume's measurement files go: the server, under the new id.
struct push_target {
    copy_run* run;
    int volume_id;
};

// Pushes one phase's file with up to three attempts. A file the server
// refused three times has been told; the copy goes on with the next file
// and volume, but is no whole copy.
int push_phase(void* context, int phase, const char* path, char* text, int length)
{
    push_target* target = (push_target*)context;
    if (!measure_push_retry(target->run->session, phase, target->volume_id, path, text, length))
        target->run->complete = false;
    return 1;
}

// Loads the volume's stores from the local project, then pushes every
// phase's retargeted file under the new volume id.
bool copy_measurements(copy_run& run, volume_record& volume, int new_id)
{
    session_info* s = run.session;
    s->project_kind = (int)run.local->kind;
    s->project.kind = run.local->kind;
    s->project.zipped = run.local->zipped;
    util_strncpy(s->project.path, run.local->path, sizeof s->project.path);
    s->local_volume_count = run.volumes.count;
    s->local_volumes = run.volumes.volumes;
    push_target target = {&run, new_id};
    int ok = zad_copy__volume_measurements(
        s, run.vec, volume.volume_id, volume.sheets, volume.sheet_count, s->phase_count,
        run.pairs.data(), (int)run.pairs.size(), new_id, s->server_cache_path, push_phase, &target,
        run.frame);
    s->local_volume_count = 0;
    s->local_volumes = nullptr;
    s->project_kind = 1;
    s->project.kind = 1;
    if (!ok)
        report__log(s->log_path, "volume_zad_copy", __LINE__, 7,
                    "copy to server: measurement files not copied", volume.name);
    return ok != 0;
}

// Registers the volume's specification PDF, hands it on and turns its page
// list into the volume's sheets (the measurement stores go by pages).
bool copy_spec(copy_run& run, volume_record& volume, int new_id, int v, int n)
{
    zad_copy__keepalive_or_yield(&run.pace);
    char path[1100];
    new_sheet_entry entry = {};
    long long size = find_member(run, volume.file_base, path, sizeof path)
                         ? util_sha1_file_hex(path, entry.file_sha)
                         : 0;
    if (size <= 0 || size > 0x7fffffffLL) {
        say(run, tr("spec file not found.") + "\n" + volume.file_base);
        return false;
    }
    entry.file_size = (int32_t)size;
    // No description: the volume carries the name.
    util_strncpy(entry.mime_type, "application/pdf", sizeof entry.mime_type);
    entry.page_count = volume.page_count;
    if (!kds_new_sheets(run.session, new_id, 0, 1, &entry, run.frame))
        return false;
    if (!hand_on(run, entry, new_id, path))
        note_not_handed_on(run, volume, nullptr, volume.file_base);
    if (!zad_copy__spec_pages(run.session, path, run.frame, &volume.sheet_count, &volume.sheets))
        return false;
    progress(run, "Copying Local Project to Server: Volume %d of %d, Spec PDF", v, n);
    return copy_measurements(run, volume, new_id);
}

// The registration pass of a plan volume: entries filled and registered
// 50 at a time. Returns the number registered, -1 when the copy must stop.
int register_sheets(copy_run& run, volume_record& volume, int new_id, int v, int n,
                    std::vector<new_sheet_entry>& entries)
{
    int m = volume.sheet_count, waiting = 0, registered = 0;
    for (int k = 1; k <= m; k++) {
        progress(run, "Copying Local Project to Server: Volume %d of %d, Sheet %d of %d", v, n, k, m);
        zad_copy__keepalive_or_yield(&run.pace);
        const sheet_record& sheet = volume.sheets[k - 1];
        if (!sheet.file_name[0]) {
            say(run, tr("Error reading volume info for local project, no sheet file name given."));
            return -1;
        }
        char path[1100];
        if (!find_member(run, sheet.file_name, path, sizeof path)) {
            // Later sheets of the volume are not copied: the copy is partial.
            say(run, tr("sheet file not found.") + "\n" + sheet.file_name);
            run.complete = false;
            break;
        }
        new_sheet_entry& entry = entries[k - 1];
        long long size = util_sha1_file_hex(path, entry.file_sha);
        if (size <= 0 || size > 0x7fffffffLL) {
            say(run, tr("File not found") + "\n" + sheet.file_name);
            return -1;
        }
        entry.file_size = (int32_t)size;
        const char* extension = util_extension(sheet.file_name);
        // ".jpe" is how the store names a ".jpeg" sheet's member.
        wxString type = extension ? wxString::FromUTF8(extension) : wxString();
        if (type.IsSameAs("jpe", false))
            type = "jpeg";
        wxString mime;
        if (!extension || !util_wx_mime_type(type, mime)) {
            say(run, tr("unknown extension") + "\n" + sheet.file_name);
            return -1;
        }
        util_strncpy(entry.mime_type, mime.utf8_str(), sizeof entry.mime_type);
        util_strncpy(entry.description, sheet.description, sizeof entry.description);
        entry.sheet_id = sheet.sheet_id;
        entry.rotation = sheet.rotation;
        if (++waiting == BATCH) {
            if (!kds_new_sheets(run.session, new_id, 1, BATCH, &entries[registered], run.frame))
                return -1;
            registered += BATCH;
            waiting = 0;
        }
    }
    if (waiting > 0) {
        if (!kds_new_sheets(run.session, new_id, 1, waiting, &entries[registered], run.frame))
            return -1;
        registered += waiting;
    }
    return registered;
}

bool copy_plans(copy_run& run, volume_record& volume, int new_id, int v, int n)
{
    int m = volume.sheet_count;
    if (m <= 0 || !volume.sheets)
        return true;
    std::vector<new_sheet_entry> entries((size_t)m);
    memset(entries.data(), 0, sizeof(new_sheet_entry) * (size_t)m);
    int registered = register_sheets(run, volume, new_id, v, n, entries);
    if (registered < 0)
        return false;
    for (int k = 1; k <= registered; k++) {
        progress(run, "Checking file upload status: Volume %d of %d, Sheet %d of %d", v, n, k, m);
        zad_copy__keepalive_or_yield(&run.pace);
        char path[1100];
        if (!find_member(run, volume.sheets[k - 1].file_name, path, sizeof path)) {
            say(run, tr("sheet file not found.") + "\n" + volume.sheets[k - 1].file_name);
            run.complete = false;
            break;
        }
        if (!hand_on(run, entries[k - 1], new_id, path))
            note_not_handed_on(run, volume, volume.sheets[k - 1].description,
                               volume.sheets[k - 1].file_name);
    }
    return copy_measurements(run, volume, new_id);
}

// Phases of the new project: the local names, each new to the server (-1:
// no earlier position to move measurements from). False when the server
// did not take them: measurement files of later phases would have no
// phase to go to.
bool send_phases(copy_run& run)
{
    session_info* s = run.session;
    int count = run.local->phase_count < 0 ? 0 : run.local->phase_count > 12 ? 12 : run.local->phase_count;
    memset(s->phases, 0, sizeof s->phases);
    s->phase_count = count;
    for (int i = 0; i < count; i++) {
        util_strncpy(s->phases[i].name, run.local->phases[i].name, 26);
        s->phases[i].old_index = -1;
    }
    s->project.phase_count = count;
    memcpy(s->project.phases, s->phases, sizeof s->project.phases);
    s->project_phases_changed = 1;
    return kds_set_project_phases(s, run.frame) == 1;
}

bool copy_volumes(copy_run& run)
{
    session_info* s = run.session;
    if (!volume_zad__open_project(s, &run.volumes.count, &run.volumes.capacity,
                                  &run.volumes.volumes, 1, run.local->path, run.local->zipped,
                                  (int)run.local->kind))
        return false;
    zad_copy__own_lock(&run.lock, run.local->path, run.local->zipped);
    int n = run.volumes.count;
    if (n <= 0) {
        say(run, tr("No volumes found."));
        return false;
    }
    zad_copy__pace_start(&run.pace, s, &run.lock, 0);
    std::vector<int> new_ids((size_t)n);
    for (int i = 0; i < n; i++) {
        volume_record& volume = run.volumes.volumes[i];
        new_ids[(size_t)i] = kds_new_volume(s, run.project_id, volume.name, nullptr, run.frame);
        if (new_ids[(size_t)i] <= 0)
            return false;
        run.pairs.push_back({volume.volume_id, new_ids[(size_t)i]});
    }
    for (int i = 0; i < n; i++) {
        volume_record& volume = run.volumes.volumes[i];
        bool ok = volume.spec ? copy_spec(run, volume, new_ids[(size_t)i], i + 1, n)
                              : copy_plans(run, volume, new_ids[(size_t)i], i + 1, n);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

bool volume_zad_copy_to_server(session_info* session, vector* vec, const project_record* local,
                               wxFrame* frame)
{
    if (!session || !vec || !local || !local->path[0] || (local->kind != 3 && local->kind != 4))
        return false;
    copy_run run;
    run.session = session;
    run.vec = vec;
    run.local = local;
    run.frame = frame;
    run.project_id = kds_new_project(session, local->bid_date, local->bid_time, local->bid_zone,
                                     local->name, local->note, 0, nullptr, nullptr, frame);
    if (run.project_id <= 0)
        return false;
    char status[101] = "", message[501] = "";
    if (!kds_checkout_project(session, run.project_id, 1, status, sizeof status, message,
                              sizeof message, frame))
        return false;

    session->input_allowed = 0;
    memset(&session->project, 0, sizeof session->project);
    session->project.kind = 1;
    session->project.project_id = run.project_id;
    session->project_kind = 1;
    session->pause_keepalives = 1;
    bridge_busy_cursor_begin();
    yield_check_cancel();

    bool ok = send_phases(run);
    bool paused = false;
    if (ok) {
        // The upload thread starts on the queued files only once the copy
        // is done.
        upload__pause(session);
        paused = true;
        ok = copy_volumes(run);
    }
    ok = ok && run.complete;

    if (!zad_copy__release_lock(&run.lock))
        ok = false;
    session->input_allowed = 1;
    session->pause_keepalives = 0;
    memset(&session->project, 0, sizeof session->project);
    session->project_kind = 0;
    session->phase_count = 0;
    kds_checkin_project(session, run.project_id, 1, frame);
    bridge_status_text(frame, 0, "");
    if (paused)
        upload__resume(session);
    bridge_busy_cursor_end();
    tell_not_handed_on(run);
    report__log(session->log_path, "volume_zad_copy", __LINE__, 7,
                ok ? "copy to server: done rc = 1" : "copy to server: done rc = 0", local->path);
    return ok;
}
