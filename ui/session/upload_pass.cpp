// The upload pass and its finishing step (upload_pass.h).
#include "ui/session/upload_pass.h"

#include "core/records/session_info.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_reply_tags.h"
#include "core/util_sha.h"
#include "core/util_string.h"
#include "imaging/file_cache_disk.h"
#include "volume/sheet_files.h"
#include "ui/session/upload_queue.h"
#include "volume/curl_http.h"
#include "volume/kds_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const int UPLOAD_TIMEOUT_SECONDS = 10000;

void trace(const request_context* record, int line, const char* message, const char* extra)
{
    report__log(record->log_path, "upload_wx", line, REPORT_TRACE, message, extra);
}

// What the server made of a data copy sent to it.
enum send_outcome {
    SEND_FAILED,   // no answer, or one that is not "success"
    SEND_RECEIVED, // the first element is "success"
    SEND_REFUSED   // the bytes are not those the sheet was registered with
};

// The server's refusal of bytes whose SHA-1 or size differ from the
// registered ones: sending them again can never succeed.
const char* const MISMATCH_ERROR = "SHA-1 or size mismatch";

// Sends the data copy at `path` under `upload_id`.
send_outcome send_file(request_context* record, const char* version, int file_id, int upload_id,
                       const std::string& path)
{
    char url[1000];
    upload__file_url(record, version, file_id, upload_id, url, sizeof url);
    char line[120];
    snprintf(line, sizeof line, "using curl, handle = %p", (void*)record->curl);
    trace(record, __LINE__, line, nullptr);
    int reply_length = 0, status = 0;
    // The copy is read while it is sent: a sheet of hundreds of megabytes
    // is never held whole in memory.
    char* reply = curl_http_post_file(record->curl, url, path.c_str(), UPLOAD_TIMEOUT_SECONDS,
                                      &reply_length, &status, record->user_name, record->password,
                                      nullptr, version);
    if (!reply)
        return SEND_FAILED;
    send_outcome outcome = SEND_FAILED;
    if (reply_length > 0) {
        char tag[31], value[1001];
        int position = 0;
        if (util_next_tag_value(reply, &position, reply_length, tag, sizeof tag, value,
                                sizeof value) == 1) {
            if (strcmp(tag, "success") == 0)
                outcome = SEND_RECEIVED;
            else if (strcmp(tag, "error") == 0 && strcmp(value, MISMATCH_ERROR) == 0)
                outcome = SEND_REFUSED;
        }
    }
    free(reply);
    return outcome;
}

// Acts on the server's answer about entry `n`. True when the entry moved.
bool act_on_answer(request_context* record, const char* queue_folder, const char* cache_folder,
                   int n, int answer, int64_t mtime)
{
    if (answer == -3) {
        upload__remove_entry(queue_folder, n);
        return true;
    }
    if (answer == -1) {
        upload__set_entry_status(queue_folder, "loading", n);
        return true;
    }
    if (answer == 0) {
        upload__finish_entry(record, queue_folder, cache_folder, n, mtime);
        return true;
    }
    return false;
}

// An entry whose copy cannot be sent or cached: the copy is kept aside,
// the entry leaves the queue and the fault is reported.
void keep_and_report(request_context* record, const char* queue_folder, int n, int file_id,
                     const char* what, const char* reason)
{
    char line[200];
    snprintf(line, sizeof line, "%s: %s, file_id = %d, copy kept aside", what, reason, file_id);
    trace(record, __LINE__, line, nullptr);
    upload__keep_aside(queue_folder, n, file_id);
    upload__remove_entry(queue_folder, n);
    report__issue(record, line, 0, 0);
}

} // namespace

void upload__file_url(const request_context* record, const char* version, int file_id,
                      int upload_id, char* url, int size)
{
    if (!url || size <= 0)
        return;
    char part[200];
    url[0] = 0;
    util_strncat(url, record->server_origin, size);
    snprintf(part, sizeof part,
             "/account/kendavor.php?write=file&user_id=%d&file_id=%d&upload_id=%d",
             record->user_id, file_id, upload_id);
    util_strncat(url, part, size);
    util_strncat(url, "&kd_version=", size);
    util_strncat(url, version ? version : "", size);
    util_strncat(url, "&protocol_ver=1", size);
}

int upload__process_queue(request_context* record, const char* version,
                          const char* queue_folder, const char* cache_folder)
{
    int file_id = 0, want_secondary = 0;
    std::string path;
    int n = upload__find_entry_by_state(queue_folder, "waiting", record, &file_id, &path);
    if (n == -1) {
        want_secondary = 1;
        n = upload__find_entry_by_state(queue_folder, "loading", record, &file_id, &path);
    }
    if (n == -1) {
        upload__delete_if_empty(queue_folder);
        return UPLOAD_PASS_EMPTY;
    }

    int64_t mtime = 0;
    int answer = kds_upload_request(record, file_id, want_secondary, 0, &mtime);
    if (answer <= 0)
        return act_on_answer(record, queue_folder, cache_folder, n, answer, mtime)
                   ? UPLOAD_PASS_MOVED
                   : UPLOAD_PASS_NO_CHANGE;
    if (util_file_size(path.c_str()) < 0) {
        upload__remove_entry(queue_folder, n);
        return UPLOAD_PASS_MOVED;
    }
    send_outcome sent = send_file(record, version, file_id, answer, path);
    if (sent == SEND_REFUSED) {
        // The same bytes would be refused again on every pass: the copy is
        // kept for the user and the queue goes on without it.
        keep_and_report(record, queue_folder, n, file_id, "upload refused", MISMATCH_ERROR);
        return UPLOAD_PASS_SET_ASIDE;
    }
    if (sent == SEND_FAILED && util_file_size(path.c_str()) < 0) {
        upload__remove_entry(queue_folder, n);
        return UPLOAD_PASS_MOVED;
    }
    answer = kds_upload_request(record, file_id, want_secondary, 1, &mtime);
    return act_on_answer(record, queue_folder, cache_folder, n, answer, mtime)
               ? UPLOAD_PASS_MOVED
               : UPLOAD_PASS_NO_CHANGE;
}

bool upload__finish_entry(request_context* record, const char* queue_folder,
                          const char* cache_folder, int n, int64_t mtime)
{
    std::vector<upload_queue_entry> entries;
    upload__read_entries(queue_folder, &entries, nullptr);
    const upload_queue_entry* entry = nullptr;
    for (const upload_queue_entry& e : entries)
        if (e.n == n)
            entry = &e;
    if (!entry)
        return false;
    int file_id = entry->file_id;
    std::string path = upload__data_path(queue_folder, n);
    if (util_file_size(path.c_str()) < 0) {
        upload__remove_entry(queue_folder, n);
        return true;
    }

    // The data copy is hashed in blocks and copied into the cache by name:
    // a sheet of hundreds of megabytes is never held whole in memory. Its
    // size is an int wherever it is compared or stored.
    char sha1[41] = "";
    const long long length = util_sha1_file_hex(path.c_str(), sha1);
    if (length <= 0 || length > INT32_MAX) {
        keep_and_report(record, queue_folder, n, file_id, "upload finish", "data copy unreadable");
        return false;
    }

    char key[2048];
    if (!cache_id_check_cache(cache_folder, file_id, key, sizeof key)) {
        char server_sha1[41] = "", response[501] = "";
        int32_t server_size = 0;
        int found = kds_get_file_url(record, entry->volume_id, entry->sheet_id, server_sha1,
                                     &server_size, key, sizeof key, response, sizeof response,
                                     nullptr);
        const char* fault = nullptr;
        if (!found && !response[0]) {
            // No answer: the entry stays for a later pass to finish.
            return false;
        }
        if (!found && strcmp(response, "sheet not found") == 0) {
            int64_t ignored = 0;
            kds_upload_request(record, file_id, 0, 0, &ignored);
            fault = "sheet not found";
        } else if (!found || !key[0]) {
            fault = "no url returned";
        } else if (strcmp(server_sha1, sha1) != 0) {
            fault = "sha mis-match";
        } else if (server_size != length) {
            fault = "file size mis-match";
        }
        if (fault) {
            keep_and_report(record, queue_folder, n, file_id, "upload finish", fault);
            return false;
        }
    }
    // The cache copies the data copy in and deletes it once stored; stored
    // or not, the entry leaves the queue with its copy.
    volume_cache__store_in_file_cache(nullptr, cache_folder, 0, key, nullptr, nullptr, path.c_str(),
                                      (int)length, mtime, nullptr);
    upload__remove_entry(queue_folder, n);
    return true;
}
