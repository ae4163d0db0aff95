// One phase's measurement file apart from the measuring state (see
// meas_write_phase.h).
#include "measure/model/meas_write_phase.h"

#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/records/vector_saved.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "measure/model/meas_file.h"
#include "measure/model/vector_saved_access.h"
#include "measure/model/bridge_volume_store.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {

enum {
    EMPTY_BELOW = 140,  // a phase file shorter than this holds nothing
};

// The file's size in bytes, -1 when it does not exist.
long long file_size(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 ? (long long)info.st_size : -1;
}

} // namespace

char* meas_write__phase_path(session_info* session, int phase, int volume_id, const char* issue,
                 bool with_text, char** fetched_text, int* length)
{
    if (fetched_text)
        *fetched_text = nullptr;
    if (session->project_kind == 3 || session->project_kind == 4)
        return session->project.path[0] ? volume_aux__meas_path(session, phase, volume_id)
                                         : nullptr;
    if (session->project_kind != 1)
        return nullptr;
    char* path = get_measurements_path(phase, volume_id, session->server_cache_path);
    if (!path)
        return nullptr;
    char* reply = kds_pull_measurements(session, phase, volume_id, path,
                                        with_text ? length : nullptr, nullptr);
    if (reply) {
        if (with_text)
            *fetched_text = reply;
        return path;
    }
    char line[64];
    snprintf(line, sizeof line, "volume_id: %d", volume_id);
    report__log(session->log_path, "meas_write.c", __LINE__, REPORT_TRACE, line, path);
    if (issue) {
        report__issue(session, issue, 0, 0);
        MessageBox_replace("Failed to retreive measurements file from Kendavor Server",
                           "Kendavor Load", MB_OK | MB_ICON_INFORMATION, nullptr);
    }
    free(path);
    return nullptr;
}

char* get_measurements_path(int phase, int volume_id, const char* folder)
{
    if (!folder)
        return nullptr;
    char* path = (char*)malloc(1024);
    if (path && snprintf(path, 1024, "%svolume_%d_%02d_measurements.txt", folder, volume_id,
                         phase) >= 1024) {
        free(path);  // a cut name would be another file
        return nullptr;
    }
    return path;
}

bool meas_write__phase_file_empty(session_info* session, int phase, int volume_id)
{
    char* path = meas_write__phase_path(session, phase, volume_id,
                            "Failed to retreive measurements file from Kendavor Server (2)", false,
                            nullptr, nullptr);
    if (!path)
        return session->project_kind == 1;  // a server file that could not be fetched
    long long size = file_size(path);
    free(path);
    return size < EMPTY_BELOW;
}

bool meas_write__phase_has_content(session_info* session, int phase, int volume_id)
{
    char* path = meas_write__phase_path(session, phase, volume_id,
                            "Failed to retreive measurements file from Kendavor Server (3)", false,
                            nullptr, nullptr);
    if (!path)
        return false;
    const bool result = file_size(path) >= EMPTY_BELOW && mea_read__has_content(path);
    free(path);
    return result;
}

vector_saved* meas_write__load_phase_store(session_info* session, int phase, int volume_id,
                                           frame_info*)
{
    char* text = nullptr;
    int length = 0;
    // A failed fetch gives no store without a word: the callers read every
    // phase of several volumes in a row.
    char* path = meas_write__phase_path(session, phase, volume_id, nullptr, true, &text, &length);
    if (!path)
        return nullptr;
    long long size = 0;
    if (!text && (size = file_size(path)) < 0) {
        free(path);
        return nullptr;
    }
    vector_saved* store = vector_saved__new(volume_id);
    if (!store) {
        free(text);
        free(path);
        return nullptr;
    }
    store->path = path;
    store->modified = 0;
    store->upload_pending = 0;
    int read;
    if (text) {
        read = load_measure_file(store, session, text, length, nullptr);
        free(text);
    } else if (size == 0) {
        // An empty file is an empty store, not an unreadable one.
        read = load_measure_file(store, session, "", 0, nullptr);
    } else {
        // Read in pages handed back as they are read (an unreadable file
        // gives no store).
        read = load_measure_file_at_path(store, session, nullptr);
    }
    if (read < 0) {
        vector_saved__free(store);
        return nullptr;
    }
    if (read == 0)
        store->partial = 1;  // the reader has dropped its path
    return store;
}
