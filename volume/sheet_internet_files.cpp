// Internet files: documents and sheets of an internet project fetched from
// plain web addresses into the file cache, re-fetched with If-Modified-Since
// once their cached copy is 600 seconds old.
#include "volume/sheet_files.h"

#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "imaging/file_cache_front.h"
#include "imaging/file_cache_temp.h"
#include "imaging/image_kind.h"
#include "imaging/prefetch_bridge.h"
#include "volume/curl_http.h"
#include "volume/loaded_sheets.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Turns a web address into a local path by trying the cheapest source first: a fresh cached copy,
// then a prefetched one, then a request that is conditional when a cached copy exists. The request
// writes to a temporary file, and the status decides whether that file becomes the result, the
// cached copy stays, or the path is cleared. `path` carries the outcome throughout: empty means
// there is no file. volume_get__internet_sheet applies this to the sheet a view shows.
const char* const SOURCE = "volume_get";

void trace(const session_info* session, int line, const char* message, const char* extra = nullptr)
{
    report__log(session->log_path, SOURCE, line, 7, message, extra);
}

// The kind is judged by the cache address, not by the address fetched. A running number of 0 or
// less is left out of the text.
void show_retrieving(const char* cache_url, int running_number, wxFrame* status_window)
{
    const char* what = image_type_by_extension(cache_url) == IMAGE_KIND_PDF ? "PDF" : "image";
    char text[100];
    if (running_number > 0)
        snprintf(text, sizeof text, "Retreiving %s from server: %d", what, running_number);
    else
        snprintf(text, sizeof text, "Retreiving %s from server", what);
    bridge_status_text_now(status_window, text);
}

bool exists(const char* path)
{
    // A negative size means there is no such file; an empty file counts as existing.
    return path && path[0] && util_file_size(path) >= 0;
}

} // namespace

// `cache_url` is the cache key and `fetch_url` is what gets requested; the two may differ. Success
// is told by a non-empty `path` alone. `file_time` may be null, and it is not written when an
// argument check ends the call, so callers should initialise it.
void volume_get__internet_proj_url(session_info* session, const char* cache_url,
                                   const char* fetch_url, const char* suffix, char* path,
                                   int path_size, int64_t* file_time, int cancellable,
                                   int running_number, wxFrame* status_window, wxWindow* parent)
{
    if (!session || !path || path_size < 1)
        return;
    path[0] = 0;
    if (!cache_url || !fetch_url)
        return;
    bool with_suffix = suffix && suffix[0];
    trace(session, __LINE__, "volume_get__internet_proj_url, top");
    trace(session, __LINE__, "cache_url = ", cache_url);
    trace(session, __LINE__, "fetch_url = ", fetch_url);
    trace(session, __LINE__, suffix ? "suffix = " : "suffix = NULL", suffix);

    unsigned char stale = 0;
    long long entry_time =
        volume_cache__check_cache(session, cache_url, path, path_size, &stale, 0);
    // With a suffix, the file that must exist is the cached path plus the suffix: "a.pdf" with
    // ".x" needs "a.pdf.x". `path` itself keeps the name without it.
    std::string target = path;
    if (with_suffix && path[0])
        target += suffix;
    trace(session, __LINE__, "target_path:", target.c_str());
    bool target_exists = exists(target.c_str());
    // Without the target file the time is 0, which makes the request unconditional. Otherwise a
    // 304 could answer for a file that is not there.
    int64_t conditional_time = target_exists ? entry_time : 0;
    if (file_time)
        *file_time = conditional_time;

    // A stale copy goes on to the request, but `path` still names it, and it remains the result if
    // the server sends nothing better.
    if (target_exists && path[0] && !stale) {
        trace(session, __LINE__, "volume_get__internet_proj_url bottom", path);
        return;
    }
    trace(session, __LINE__, "load needed");
    show_retrieving(cache_url, running_number, status_window);

    if (!session->kdv_limited &&
        volume_wx__store_prefetched(session, cache_url, with_suffix ? suffix : nullptr, parent)) {
        unsigned char needs_check = 0;
        // The prefetched copy is now in the cache, so the path and time are looked up again. If no
        // file turns up, the normal download follows.
        long long time =
            volume_cache__check_cache(session, cache_url, path, path_size, &needs_check, 0);
        if (file_time)
            *file_time = time;
        if (exists(path)) {
            volume_get__fix_cache_file(session, path, status_window, parent);
            return;
        }
    }

    // Limited mode: the download itself may become the result, so it goes
    // where the project's scratch copies go, deleted when the project is
    // unloaded.
    char temp[SHEET_PATH_SIZE] = "";
    if (session->kdv_limited)
        file_cache_temp__new_hit_path(session, temp, sizeof temp);
    else
        volume_cache__temp_file_name(temp, sizeof temp);
    if (!temp[0]) {
        path[0] = 0;
        return;
    }

    int length = 0;
    int status = 0;
    // Stays -1 unless the request fills in a time.
    int64_t remote_time = -1;
    curl_http(session->curl, fetch_url, nullptr, 0, SHEET_INTERNET_TIMEOUT, &length, &status,
              &remote_time, conditional_time > 0 ? conditional_time : 0, nullptr, nullptr,
              cancellable, nullptr, nullptr, nullptr, 0, volume_get__progress_text, status_window, temp,
              nullptr, session->version);
    trace(session, __LINE__, "done using curl handle");
    char figures[80];
    snprintf(figures, sizeof figures, "http_response = %d, bytes_read = %d", status, length);
    trace(session, __LINE__, figures);

    // After a 304 the code goes on to the last branch below, which deletes the temporary file and
    // reports the cached copy's time; `path` still names that copy.
    if (status == 304) {
        volume_cache__mark_checked(session, cache_url, path, path_size);
    } else if (status == 404) {
        util_unlink(temp);
        // Unlike other failures, a 404 gives up the cached copy as the result too.
        path[0] = 0;
        if (parent)
            MessageBox_replace("File not found on server. (Project no longer online.)", "Kendavor",
                               MB_OK | MB_ICON_INFORMATION, parent);
        return;
    }

    // A 200 without any data is treated like a failed request.
    if (status == 200 && length > 0) {
        if (file_time)
            *file_time = remote_time;
        // In limited mode the downloaded file is the result whether or not the cache stores it.
        // Files over 99,999,999 bytes are not offered to the cache at all.
        if (session->kdv_limited) {
            util_strncpy(path, temp, path_size);
            if (length <= SHEET_LIMITED_CACHE_MAX)
                volume_cache__store_file_in_cache(session, cache_url, suffix, temp, length,
                                                  remote_time, parent);
        } else {
            // The cache takes the file over; a failed store leaves it ours.
            if (!volume_cache__store_file_in_cache(session, cache_url, suffix, temp, length,
                                                   remote_time, parent))
                util_unlink(temp);
            // The cache has taken the temporary file over, so the final path must come from the
            // cache.
            unsigned char needs_check = 0;
            volume_cache__check_cache(session, cache_url, path, path_size, &needs_check, 0);
        }
        // A repair that fails clears `path`, so the caller then sees no file.
        if (exists(path))
            volume_get__fix_cache_file(session, path, status_window, parent);
    } else {
        // Any other answer (an error page included) keeps the cached copy.
        util_unlink(temp);
        // Set again because the prefetch step above may have replaced the first value.
        if (file_time)
            *file_time = conditional_time;
    }
    trace(session, __LINE__, "volume_get__internet_proj_url bottom", path);
}

int volume_get__internet_sheet(session_info* session, frame_info* frame, view* v)
{
    int count = 0;
    const sheet_record* sheets = volume_sheet__loaded_sheets(session, frame, &count);
    // Checked before any use of `frame` or the sheet: the view's index may not fit the sheets
    // loaded now.
    if (!sheets || !v || v->sheet_index < 0 || v->sheet_index >= count)
        return 0;
    const sheet_record& sheet = sheets[v->sheet_index];
    // The view's full-resolution address is fetched when there is one, but the file is cached
    // under the sheet's own address, where later lookups by that address find it.
    const char* fetch = v->images.full_url[0] ? v->images.full_url : sheet.source_url;
    char path[SHEET_PATH_SIZE] = "";
    int64_t file_time = 0;
    volume_get__internet_proj_url(session, sheet.source_url, fetch, nullptr, path, sizeof path,
                                  &file_time, 0, 0, frame->window,
                                  bridge_frame_window(frame->window));
    if (!path[0])
        return 0;
    // Reached only with a path, so a failed fetch leaves the view as it was.
    util_strncpy(v->images.full_path, path, sizeof v->images.full_path);
    return 1;
}
