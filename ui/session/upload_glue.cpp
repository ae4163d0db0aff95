// The GUI thread's side of the upload queue (upload_glue.h).
#include "ui/session/upload_glue.h"

#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/records/session_info.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_sha.h"
#include "imaging/file_cache_front.h"
#include "volume/sheet_files.h"
#include "volume/volume_sheet_set.h"
#include "ui/session/worker_thread.h"
#include "volume/kds_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <wx/intl.h>
#include <wx/string.h>

namespace {

// Lets the GUI thread pause, resume and report on the upload thread, and moves a file the server
// already holds into the file cache. The move reads the file whole, then stores it under a known
// cache key or first asks the server for an address and compares SHA-1 and size. A missing address
// or a mismatch ends in move_failed, which logs, reports, frees the bytes and returns false for
// the caller to pass on. The local file is deleted only after the cache has stored the bytes.
bool move_failed(session_info* session, char* bytes, const char* line)
{
    report__log(session->log_path, "upload_wx", __LINE__, REPORT_TRACE, line, nullptr);
    report__issue(session, "upload_wx:127", 1, 0);
    free(bytes);
    return false;
}

// Tells the user, once, of the copies the server refused since the last
// look: they are never sent again, and the message says where they are.
void tell_set_aside(WorkerThread* worker, frame_info* frame)
{
    std::string folder;
    int count = worker->m_take_set_aside(&folder);
    if (count <= 0)
        return;
    wxString message = wxString::Format(
        wxGetTranslation("The server refused %d uploaded sheet file(s): they are not the files "
                         "the sheets were added with, so they will not be sent again.\n"
                         "The copies are kept in %s"),
        count, wxString::FromUTF8(folder.c_str()));
    MessageBox_replace(message.utf8_str(), "Kendavor", MB_OK | MB_ICON_EXCLAMATION,
                       bridge_frame_window(frame->main_frame));
}

} // namespace

int upload__pause(session_info* session)
{
    if (!session || !session->worker_thread)
        return 0;
    return session->worker_thread->m_pause_uploads(true);
}

void upload__resume(session_info* session)
{
    if (session && session->worker_thread)
        session->worker_thread->m_resume_uploads();
}

// Tells of refused copies first, whether or not the worker has a status text. True means the
// upload text was written; with an empty text the sheet info is shown instead and the result is
// false.
bool upload__show_status(WorkerThread* worker, frame_info* frame, view* v, vector* vec)
{
    if (!worker || !frame || !frame->main_frame)
        return false;
    tell_set_aside(worker, frame);
    wxString text;
    worker->m_get_status_text(text);
    if (!text.empty()) {
        bridge_status_text(frame->main_frame, 2, text.utf8_str());
        return true;
    }
    volume_sheet__show_sheet_info(frame, v, vec);
    return false;
}

// True means the cache took the bytes; the local file is then deleted unless keep is nonzero.
// Every false result leaves the local file in place.
bool upload__move_to_cache(session_info* session, int keep, int volume_id, int sheet_id,
                           int file_id, const char* local_path, int64_t mtime, wxWindow* parent)
{
    if (!session || !local_path)
        return false;
    // Room for the 40 hex digits of a SHA-1 and the terminating zero.
    char sha1[41] = "";
    util_sha1_file_hex(local_path, sha1);
    int length = 0;
    char* bytes = util_read_file(local_path, &length);
    if (!bytes)
        return false;

    char key[2048];
    int stored = 0;
    // A key already recorded for file_id is used directly; the server query and the comparisons
    // belong to the other branch.
    if (cache_id_check_cache(session->cache_path, file_id, key, sizeof key)) {
        stored = volume_cache__store_in_cache(session, key, nullptr, (unsigned char*)bytes,
                                              length, mtime, parent);
    } else {
        char server_sha1[41] = "", response[501] = "";
        int32_t server_size = 0;
        int found = kds_get_file_url(session, volume_id, sheet_id, server_sha1, &server_size, key,
                                     sizeof key, response, sizeof response, parent);
        if (!found && strcmp(response, "sheet not found") == 0) {
            int64_t ignored = 0;
            int answer = kds_upload_request(session, file_id, 0, 0, &ignored);
            // In the upload pass, 0 finishes an entry and -3 removes it; here both end the move
            // with the file kept. Any other answer goes on to the checks below.
            if (answer == 0 || answer == -3) {
                // The only copy stays where it is: the server's answer
                // proves nothing about this file.
                char line[160];
                snprintf(line, sizeof line,
                         "move to cache - kds_get_file_url: sheet not found, file_id = %d, "
                         "local file kept",
                         file_id);
                return move_failed(session, bytes, line);
            }
        }
        char line[200];
        if (!key[0]) {
            snprintf(line, sizeof line,
                     "move to cache - kds_get_file_url: failure, no url returned, file_id = %d",
                     file_id);
            return move_failed(session, bytes, line);
        }
        // The server must hold these very bytes before the local copy may go. The comparison is by
        // text, so both digests need the same letter case.
        if (strcmp(server_sha1, sha1) != 0)
            return move_failed(session, bytes,
                               "move to cache - kds_get_file_url: failure, sha mis-match");
        if (server_size != length) {
            snprintf(line, sizeof line,
                     "move to cache - kds_get_file_url: failure, file size mis-match - remote = "
                     "%d, local = %d",
                     server_size, length);
            return move_failed(session, bytes, line);
        }
        // The cache owns the bytes after this call, stored or not, so nothing below frees them.
        stored = volume_cache__store_in_cache(session, key, nullptr, (unsigned char*)bytes,
                                              length, mtime, parent);
    }
    // A copy the cache did not take is the only one left: it stays.
    if (!stored)
        return false;
    // A size of -1 is taken as a file already gone, and the deletion is skipped.
    if (!keep && util_file_size(local_path) != -1)
        util_unlink(local_path);
    return true;
}
