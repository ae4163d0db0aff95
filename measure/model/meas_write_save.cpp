// Writing, uploading and saving with retries the loaded volume's
// measurement file (see meas_write_save.h).
#include "measure/model/meas_write_save.h"

#include "core/bridge_message_box.h"
#include "core/records/vector.h"
#include "core/records/vector_saved.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_gzip.h"
#include "measure/model/meas_file.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/bridge_library.h"
#include "measure/model/bridge_volume_store.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

const char* const SOURCE = "meas_write.c";

enum {
    // The failure message spells out "3 times", so it has to change together with this number.
    SAVE_ATTEMPTS = 3,
    RETRY_WAIT_SECONDS = 2,
};

void real_sleep(int seconds)
{
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

// File-wide state shared by both retry loops. The wait comes before the second and third attempts
// only, so a call that fails throughout waits 2 + 2 = 4 seconds.
meas_write_sleep_function sleep_function = real_sleep;

void log_line(const request_context* request, int line, const char* text, const char* more)
{
    report__log(request ? request->log_path : nullptr, SOURCE, line, REPORT_TRACE, text, more);
}

// Saves the own library when it has changes, compresses it beside itself
// (the plain file then removed) and uploads the compressed copy; a
// successful upload clears the changed flag. Failures are reported here.
void upload_changed_library(session_info* session, const request_context* request, vector* vec)
{
    if (!vec->library || !vec->library_path || !library__is_changed(vec))
        return;
    if (!save_library(session, vec)) {
        log_line(request, __LINE__, "Error saving Kenda-Library file locally.", nullptr);
        report__issue(request, "Error saving Kenda-Library file locally.", 0, 0);
        return;
    }
    // Four more bytes: three for ".gz" and one for the terminator.
    size_t size = strlen(vec->library_path) + 4;
    char* compressed = (char*)malloc(size);
    if (!compressed)
        return;
    snprintf(compressed, size, "%s.gz", vec->library_path);
    // The measuring state owns this name from here on, which is why `compressed` is not freed on
    // the paths below.
    free(vec->library_path_z);
    vec->library_path_z = compressed;
    // The plain file goes only once its compressed copy exists: a failed
    // compression keeps the library and its changed flag for the next save.
    if (!util_wx_gzip_file(vec->library_path, compressed)) {
        MessageBox_replace("Error zipping Kenda-Library file locally.", "Kendavor",
                           MB_OK | MB_ICON_INFORMATION, nullptr);
        return;
    }
    util_unlink(vec->library_path);
    // The changed flag is cleared only after the push went through; after a failure the next
    // upload saves, compresses and sends the library again.
    if (kds_push_library(session, compressed, nullptr)) {
        library__clear_changed(vec);
        return;
    }
    log_line(request, __LINE__, "error uploading library to server", compressed);
    report__issue(request, "error uploading library to server", 0, 0);
    MessageBox_replace("Error saving Kenda-Library file to server.", "Kendavor",
                       MB_OK | MB_ICON_INFORMATION, nullptr);
}

} // namespace

// Checked way into measure_write_file. *length is set to 0 before basic mode is looked at, but
// left untouched when the phase, store or length itself is missing.
char* measure_write(vector* vec, int* length)
{
    if (!vec || vec->current_phase == -1 || !meas_modify__current_store(vec) || !length)
        return nullptr;
    *length = 0;
    if (vec->basic_mode)
        return nullptr;
    return measure_write_file(vec, length);
}

bool measure_server_save(session_info* session, const request_context* request, vector* vec,
                         char* text, int length, int skip)
{
    // The text belongs to this function once passed in, so skipping the upload still has to free
    // it.
    if (skip) {
        free(text);
        return true;
    }
    return measure_server_upload(session, request, vec, text, length);
}

// Takes over `text` on every path, either freeing it or handing it to the push. True also covers
// having nothing to send; false means the pending file could not be read or pushed. Trouble with
// the library is reported on its own and does not change the answer.
bool measure_server_upload(session_info* session, const request_context* request, vector* vec,
                           char* text, int length)
{
    if (!session || !request || !vec) {
        free(text);
        return true;
    }
    // Done ahead of the store checks, so a changed library is sent even when no measurement store
    // is loaded.
    upload_changed_library(session, request, vec);
    vector_saved* store = meas_modify__current_store(vec);
    if (!store || !store->path) {
        free(text);
        return true;
    }
    // Only a project of kind 1 with a non-zero user id pushes its measurements; for others the
    // written file is all there is to do.
    const bool server_volume = request->user_id != 0 && session->project_kind == 1;
    if (!server_volume || !store->upload_pending) {
        free(text);
        return true;
    }
    if (!text) {
        // Nothing new was written, but the last upload has not gone
        // through: send the file on disk again.
        text = util_read_file(store->path, &length);
        if (!text) {
            log_line(request, __LINE__, "pending measurement file unreadable: ", store->path);
            report__issue(request, "Error saving volume measurement file to server.", 0, 0);
            return false;
        }
    }
    if (kds_push_measurements(request, vec->current_phase, store->volume_id, text, length,
                              nullptr)) {
        // Cleared only on success. After a failed push it stays set, so a later call without new
        // text reads the file from disk and sends it again.
        store->upload_pending = 0;
        return true;
    }
    log_line(request, __LINE__, "Error saving volume measurement file to server.", store->path);
    report__issue(request, "Error saving volume measurement file to server.", 0, 0);
    return false;
}

namespace {

void tell_three_failures(const request_context* request)
{
    log_line(request, __LINE__, "Error saving volume measurement file to server (attempted 3 times).",
             nullptr);
    MessageBox_replace("Error saving volume measurement file to server (attempted 3 times).",
                       "Kendavor", MB_OK | MB_ICON_INFORMATION, nullptr);
}

} // namespace

// Each attempt writes the file and uploads it, and the first one in which both succeed ends the
// loop. The user is told only after the third failure, while every failed upload is logged and
// reported by measure_server_upload itself.
void measure_save_retry(session_info* session, vector* vec, int volume_id)
{
    if (!session || !vec)
        return;
    for (int attempt = 0; attempt < SAVE_ATTEMPTS; attempt++) {
        vector_saved* store = meas_modify__current_store(vec);
        if (attempt > 0) {
            sleep_function(RETRY_WAIT_SECONDS);
            // Makes the store count as changed again before the next attempt calls
            // measure_write_file.
            if (store)
                store->modified = 1;
        }
        int length = 0;
        // Without a store or in basic mode nothing is written: text stays null and length 0, so
        // `written` below is true and the upload alone decides.
        char* text = store && !vec->basic_mode ? measure_write_file(vec, &length) : nullptr;
        if (text && volume_zad__volumes_loaded(session))
            volume_aux__mark_meas_changed(session, vec->current_phase, volume_id);
        // A file that could not be written is not saved, whatever the
        // upload then says.
        const bool written = length >= 0;
        // The upload stands first in the condition so that it runs after a failed write too: it
        // releases the text and still sends a changed library or a pending file.
        if (measure_server_upload(session, session, vec, text, length) && written)
            return;
    }
    tell_three_failures(session);
}

// Pushes text already in hand first and reads the file again for later attempts, as the push has
// used up the earlier text. When `text` is null at the start, the first attempt fails without a
// push and the second tries the file after the wait. 1 at the first success, 0 after three
// failures, of which the user is told.
int measure_push_retry(const request_context* request, int phase, int volume_id,
                       const char* path, char* text, int length)
{
    for (int attempt = 0; attempt < SAVE_ATTEMPTS; attempt++) {
        if (attempt > 0) {
            sleep_function(RETRY_WAIT_SECONDS);
            text = util_read_file(path, &length);
        }
        // The push takes the text over, whatever it answers.
        if (text && kds_push_measurements(request, phase, volume_id, text, length, nullptr))
            return 1;
        // The push owned this buffer, so the pointer is dropped before the next round.
        text = nullptr;
        log_line(request, __LINE__, "Error saving volume measurement file to server.", path);
        report__issue(request, "Error saving volume measurement file to server.", 0, 0);
    }
    tell_three_failures(request);
    return 0;
}

// Sets the wait for every later retry in the program; null brings back the real one, so
// sleep_function is never null.
void meas_write__set_retry_sleep(meas_write_sleep_function sleep)
{
    sleep_function = sleep ? sleep : real_sleep;
}
