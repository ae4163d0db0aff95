// Opening and closing a volume's measurement stores (see
// meas_write_volume.h).
#include "measure/model/meas_write_volume.h"

#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/vector_saved.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "core/report_status.h"
#include "core/util_config.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "measure/model/group_current.h"
#include "measure/model/meas_file.h"
#include "measure/model/meas_legacy.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_sheet_copy.h"
#include "measure/model/meas_write_phase.h"
#include "measure/model/meas_write_save.h"
#include "measure/model/symbol_cksum.h"
#include "measure/model/vector_saved_access.h"
#include "measure/model/bridge_library.h"
#include "measure/model/bridge_volume_store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

const char* const MEAS_WRITE_OLD_CROSS_KEY = "/Measurements/Old_Cross_Checksum";

namespace {

const char* const SOURCE = "meas_write.c";

enum { MAX_PHASES = 12 };

void log_line(const session_info* session, int line, const char* text, const char* more = nullptr)
{
    report__log(session->log_path, SOURCE, line, REPORT_TRACE, text, more);
}

bool file_exists(const char* path, long long* size)
{
    struct stat info;
    if (stat(path, &info) != 0)
        return false;
    *size = (long long)info.st_size;
    return true;
}

// Points the store at its phase's file; a server project's file is
// fetched into the cache first (its text in *text). False when it could
// not be fetched (reported, the user told with a parent).
bool locate_file(session_info* session, int phase, int volume_id, vector_saved* store,
                 wxWindow* parent, char** text, int* length)
{
    if (session->project_kind == 1) {
        log_line(session, __LINE__, "meas_write__prepare_volume: loading server volume");
        free(store->path);
        store->path = get_measurements_path(phase, volume_id, session->server_cache_path);
        if (!store->path)
            return false;
        log_line(session, __LINE__, "measurements path: ", store->path);
        *text = kds_pull_measurements(session, phase, volume_id, store->path, length, parent);
        if (*text)
            return true;
        char issue[1400];
        snprintf(issue, sizeof issue, "kds_pull_measurements failed. volume_id = %d, path = %s",
                 volume_id, store->path);
        log_line(session, __LINE__, issue);
        report__issue(session, issue, 0, 0);
        if (parent)
            MessageBox_replace("Failed to retreive measurements file from Kendavor Server",
                               "Kendavor Load", MB_OK | MB_ICON_INFORMATION, parent);
        return false;
    }
    if (session->project_kind == 3 || session->project_kind == 4) {
        free(store->path);
        store->path = volume_aux__meas_path(session, phase, volume_id);
    }
    return true;
}

void backup_file(const char* path)
{
    size_t size = strlen(path) + sizeof ".tweak_back";
    char* backup = (char*)malloc(size);
    if (!backup)
        return;
    snprintf(backup, size, "%s.tweak_back", path);
    util_unlink(backup);
    util_copy_file(backup, path);
    free(backup);
}

// Reads the phase's file into its store: the fetched text, else the file
// (a zero-byte file is an empty text); an old file is converted in place
// and read again. The reader's result (1 whole, 0 in part or refused), or
// -1 when an old file could not be converted (logged only).
int read_store(session_info* session, vector_saved* store, char* text, int length,
               const sheet_record* sheets, int sheet_count, wxFrame* frame)
{
    wxWindow* owner = bridge_frame_window(frame);
    for (int pass = 0; pass < 2; pass++) {
        int result;
        long long size = 0;
        if (text) {
            result = load_measure_file(store, session, text, length, owner);
            free(text);
            text = nullptr;
        } else if (file_exists(store->path, &size) && size == 0) {
            result = load_measure_file(store, session, "", 0, owner);
        } else {
            // The file is read in pages handed back as they are read, so a
            // large one and its store are never both held whole.
            result = load_measure_file_at_path(store, session, owner);
            if (result == MEAS_FILE_UNREADABLE)
                return 0;
        }
        if (result != -1 || pass > 0)
            return result;
        if (!legacy__upgrade_meas_file(store->path, sheets, sheet_count)) {
            log_line(session, __LINE__, "meas error: fail on upgrade 1_to_2");
            return -1;
        }
    }
    return 0;
}

// Renews every symbol's and group's checksum of the phase's store, and
// renames the older versions' built-in cross.
bool renew_checksums(session_info* session, vector* vec, int phase)
{
    vector_saved* store = vec->phase_stores[phase];
    char line[96];
    for (int n = 0; n < store->symbol_count; n++)
        if (!symbol_cksum(vec, phase, n)) {
            snprintf(line, sizeof line, "returning on failed symbol_cksum, symbol %d of %d", n,
                     store->symbol_count);
            log_line(session, __LINE__, line);
            return false;
        }
    char old_cross[VS_CKSUM_SIZE] = "";
    util_wx_config_read_text(session->config, MEAS_WRITE_OLD_CROSS_KEY, old_cross,
                             (int)sizeof old_cross, "");
    if (old_cross[0] && store->symbol_count > 0 &&
        strcmp(store->symbols[0].checksum, old_cross) == 0) {
        util_strncpy(store->symbols[0].name, "Cross, Solid", sizeof store->symbols[0].name);
        symbol_cksum(vec, phase, 0);
    }
    for (int n = 0; n < store->group_count; n++)
        if (!update_compare(vec, phase, n, nullptr)) {
            snprintf(line, sizeof line, "returning on failed update_compare, group %d of %d", n,
                     store->group_count);
            log_line(session, __LINE__, line);
            return false;
        }
    return true;
}

// A store that did not open whole keeps what it holds for the caller to
// close, but loses its path: it can never be written over its file.
bool drop_unopened(vector_saved* store)
{
    free(store->path);
    store->path = nullptr;
    store->partial = 1;
    return false;
}

// Opens one phase's store. False on any failure (reported).
bool prepare_phase(session_info* session, int peek, int phase, int volume_id,
                   sheet_record* sheets, int sheet_count, vector* vec, int make_backup,
                   wxFrame* frame, wxWindow* parent)
{
    vector_saved* store = vec->phase_stores[phase];
    if (!store) {
        store = vector_saved__new(volume_id);
        if (!store) {
            log_line(session, __LINE__, "failed to allocate vector_saved");
            return false;
        }
        vec->phase_stores[phase] = store;
        log_line(session, __LINE__, "just allocated vector_saved");
    }
    store->in_progress = -1;
    store->next_item_id = 1;
    store->volume_id = volume_id;

    char* text = nullptr;
    int length = 0;
    if (!locate_file(session, phase, volume_id, store, parent, &text, &length))
        return drop_unopened(store);
    long long size = 0;
    const bool exists = store->path && file_exists(store->path, &size);
    if (make_backup && exists)
        backup_file(store->path);
    store->modified = 0;
    store->upload_pending = 0;
    if (!peek && store->path)
        log_line(session, __LINE__, "Opening Measurements File:", store->path);
    if (!store->path) {
        free(text);
        return false;
    }
    const bool local = session->project_kind == 3 || session->project_kind == 4;
    if (local && !exists) {
        log_line(session, __LINE__,
                 "Opening Measurements File returning success but with empty local measurement file");
        return true;
    }
    const int read = read_store(session, store, text, length, sheets, sheet_count, frame);
    if (read < 0)
        return drop_unopened(store);
    if (read == 0) {
        log_line(session, __LINE__, "load_measure_file failed.");
        report__issue(session, "load_measure_file failed.", 0, 0);
        if (parent)
            MessageBox_replace("Failed to load volume measurements\nPLEASE contact support, we can "
                               "fix this.\nKendavor support: Help > Contact Support",
                               "Kendavor Load", MB_OK | MB_ICON_INFORMATION, parent);
        return drop_unopened(store);
    }
    return vec->basic_mode || renew_checksums(session, vec, phase) || drop_unopened(store);
}

} // namespace

int meas_write__phase_count(const session_info* session)
{
    const int count = session->phase_count;
    return count <= 0 ? 1 : count > MAX_PHASES ? MAX_PHASES : count;
}

bool meas_write__prepare_volume(session_info* session, int peek, int load_library, int volume_id,
                                sheet_record* sheets, int sheet_count, vector* vec,
                                int make_backup, wxFrame* frame, wxWindow* parent)
{
    if (!session || !vec)
        return false;
    log_line(session, __LINE__, "meas_write__prepare_volume, top");
    if (vec->current_phase >= 0 && vec->current_phase < MAX_PHASES) {
        vector_saved* held = vec->phase_stores ? vec->phase_stores[vec->current_phase] : nullptr;
        unprepare_volume(session, vec, held ? held->volume_id : volume_id, peek, 0, 0);
    }
    if (sheet_count == 0 && session->project_kind >= 1 && session->project_kind <= 4) {
        log_line(session, __LINE__, "meas_write__prepare_volume called with 0 sheet_ct.");
        report__issue(session, "meas_write__prepare_volume called with 0 sheet_ct.", 0, 0);
        return false;
    }
    if (load_library && session->user_id > 0 && !vec->basic_mode && frame) {
        if (!library_load_all(session, vec, bridge_frame_window(frame), parent)) {
            log_line(session, __LINE__, "library_load_all failed.");
            report__issue(session, "library_load_all failed.", 0, 0);
            return false;
        }
        library__update_feature_flags(session);
    }
    const int count = meas_write__phase_count(session);
    if (!vec->phase_stores) {
        // Room for the most phases a project may have, so that a project
        // whose phase count changes never indexes past it.
        vec->phase_stores = (vector_saved**)calloc(MAX_PHASES, sizeof(vector_saved*));
        if (!vec->phase_stores) {
            log_line(session, __LINE__, "failed to allocate vector_saved");
            return false;
        }
    }
    // The stores are reached through the current phase only; each phase is
    // current while it is opened, as its checksums are renewed through it.
    const int kept = vec->current_phase < 0 || vec->current_phase >= count ? 0 : vec->current_phase;
    for (int phase = 0; phase < count; phase++) {
        vec->current_phase = phase;
        if (!prepare_phase(session, peek, phase, volume_id, sheets, sheet_count, vec, make_backup,
                           frame, parent)) {
            vec->current_phase = kept;
            return false;
        }
    }
    vec->current_phase = kept;
    // The crash check keeps a copy of this file: it must name the phase
    // being measured, not the phase opened last.
    vector_saved* measured = vec->phase_stores ? vec->phase_stores[kept] : nullptr;
    if (!peek && measured && measured->path)
        report__status_measurement_open(session->config, measured->path);
    meas_modify__scan_item_options(session, vec);
    log_line(session, __LINE__, "Opening Measurements File returning success");
    return true;
}

void unprepare_volume(session_info* session, vector* vec, int volume_id, int peek, int all_phases,
                      int no_save)
{
    if (!session || !vec)
        return;
    // Without a current phase there is nothing to save, but the stores the
    // volume holds are still freed: the next prepare would write over them.
    const bool phase_set = vec->current_phase >= 0 && vec->current_phase < MAX_PHASES;
    vector_saved* current = phase_set && vec->phase_stores ? vec->phase_stores[vec->current_phase] : nullptr;
    log_line(session, __LINE__,
             current ? "unprepare_volume (clearing vector_saved)"
                     : "unprepare_volume (vector_saved already null)");
    const int count = meas_write__phase_count(session);
    if (!peek) {
        if (!no_save && current) {
            if (all_phases) {
                const int kept = vec->current_phase;
                for (int phase = 0; phase < count; phase++) {
                    vec->current_phase = phase;
                    measure_save_retry(session, vec, volume_id);
                }
                vec->current_phase = kept;
            } else {
                measure_save_retry(session, vec, volume_id);
            }
        }
        if (current && current->path) {
            log_line(session, __LINE__, "Closing Measurements File: ", current->path);
            if (no_save)
                log_line(session, __LINE__, "not saving");
            report__status_measurement_closed(session->config);
        }
    }
    group__set_current(vec, -1);  // while the store it looks at is there
    if (vec->library)
        unload_library(session, vec);
    free(vec->library_path);
    vec->library_path = nullptr;
    free(vec->library_path_z);
    vec->library_path_z = nullptr;
    if (vec->phase_stores)
        for (int phase = 0; phase < count; phase++) {
            vector_saved__free(vec->phase_stores[phase]);
            vec->phase_stores[phase] = nullptr;
        }
}
