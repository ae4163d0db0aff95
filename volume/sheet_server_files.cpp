// Server files: fetching a file of the project server by its address or
// file id into the file cache, with the SHA-1 check and the retry rules,
// and a specification volume's PDF.
#include "volume/sheet_files.h"

#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_path.h"
#include "core/util_sha.h"
#include "core/util_string.h"
#include "imaging/file_cache_front.h"
#include "imaging/prefetch_bridge.h"
#include "volume/curl_http.h"
#include "volume/kds_files.h"
#include "volume/upload_queue_calls.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Turns a server file's id or address into a path in the local file cache, downloading only when
// neither the cache nor the prefetched data has it. A look-up by id first finds the address, from
// the local id table or else from the server, and hands it to the look-up by address, which
// downloads, compares the SHA-1, stores the data and reads the path back from the cache. The
// specification PDF goes the same way and is remembered in its volume record. Path buffers are
// emptied at the start, so an empty path means no local file whatever the result says.
const char* const SOURCE = "volume_get";

void trace(const session_info* session, int line, const char* message, const char* extra = nullptr)
{
    report__log(session->log_path, SOURCE, line, 7, message, extra);
}

// The cached copy of `url` into `path` when its file exists and is not
// empty; true then.
bool cached_copy(session_info* session, const char* url, char* path, int path_size)
{
    unsigned char needs_check = 0;
    char found[SHEET_PATH_SIZE] = "";
    volume_cache__check_cache(session, url, found, sizeof found, &needs_check, 1);
    // Zero is refused along with the negative size of a missing file, so an empty cache file leads
    // to a new download.
    if (!found[0] || util_file_size(found) <= 0)
        return false;
    util_strncpy(path, found, path_size);
    return true;
}

// One GET of a server file. Only a status 200 reply is data: an error page
// of a proxy or server is never taken for the file.
char* get_server_file(session_info* session, const char* url, int show_progress,
                      wxFrame* status_window, int* length, int* status, int64_t* file_time)
{
    char handle_text[64];
    snprintf(handle_text, sizeof handle_text, "%p", (void*)session->curl);
    trace(session, __LINE__, "using curl, handle =", handle_text);
    char* data = curl_http(session->curl, url, nullptr, 0, SHEET_SERVER_TIMEOUT, length, status,
                           file_time, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0,
                           show_progress ? volume_get__progress_text : nullptr, status_window, nullptr,
                           nullptr, session->version);
    // The body is dropped but `*status` is kept, since the caller tells a 404 from other failures
    // by it.
    if (data && *status != 200) {
        free(data);
        data = nullptr;
        *length = 0;
    }
    return data;
}

// Without a 40-character checksum there is nothing to compare, so the data passes. Otherwise the
// texts must agree byte for byte, and the case of the hex digits counts.
bool sha1_matches(const char* expected, const char* data, int length)
{
    if (!expected || strlen(expected) != 40)
        return true;
    char actual[41];
    util_sha1_hex(data, (uint32_t)length, actual);
    return strcmp(actual, expected) == 0;
}

} // namespace

// `url` is both input and output: after a 404 it may receive a new address, copied with a limit of
// SHEET_URL_SIZE, so the buffer must be that large whatever the length of its text. A result of 1
// means that a cached copy was found or data arrived; `path` stays empty if the cache did not take
// that data.
int volume_get__file_by_url(session_info* session, int volume_id, int sheet_id, int file_id,
                            const char* expected_sha1, char* url, int ask_again_on_404,
                            char* path, int path_size, int show_progress, int running_number,
                            wxFrame* status_window, wxWindow* parent)
{
    if (!session || !url || !path || path_size < 1)
        return 0;
    path[0] = 0;
    // Ties the address to the file id before anything can return, so a later look-up by id finds
    // it without asking the server.
    cache_id_store(session->cache_path, file_id, url);

    trace(session, __LINE__, "volume_get__file_by_url, calling volume_cache__check_cache", url);
    if (cached_copy(session, url, path, path_size)) {
        // A cached server file is used however long ago it was validated.
        volume_cache__mark_checked(session, url, path, path_size);
        return 1;
    }

    if (show_progress) {
        char text[100];
        if (running_number > 0)
            snprintf(text, sizeof text, "Downloading file from server: %d", running_number);
        else
            snprintf(text, sizeof text, "Downloading file from server");
        bridge_status_text_now(status_window, text);
    }

    // Storing prefetched data does not fill `path`; the second cache look-up does, and it also
    // confirms that this address is among what was stored. If not, the normal download follows.
    if (volume_wx__store_prefetched(session, url, nullptr, parent) &&
        cached_copy(session, url, path, path_size))
        return 1;

    char* data = nullptr;
    int length = 0;
    int64_t file_time = -1;
    for (int attempt = 0; attempt < SHEET_FETCH_ATTEMPTS; attempt++) {
        int status = 0;
        data = get_server_file(session, url, show_progress, status_window, &length, &status,
                               &file_time);
        // The address came from the local id table and may be out of date, so the server is asked
        // for the current one. If it names the same address, nothing is fetched again: `data`
        // stays null, `status` stays 404 and the loop ends below.
        if (status == 404 && ask_again_on_404) {
            free(data);
            data = nullptr;
            char fresh[SHEET_URL_SIZE] = "";
            char sha1[41] = "";
            int32_t size = 0;
            kds_get_file_url(session, volume_id, sheet_id, sha1, &size, fresh, sizeof fresh,
                             nullptr, 0, parent);
            if (fresh[0] && strcmp(fresh, url) != 0) {
                trace(session, __LINE__, "new address after 404:", fresh);
                // Every later step, from further attempts to the cache entry, must use the new
                // address, so it replaces the old one in the caller's buffer and in the id table.
                util_strncpy(url, fresh, SHEET_URL_SIZE);
                cache_id_store(session->cache_path, file_id, url);
                // This overwrites `status`, so the test below judges the new address and no longer
                // the 404 of the old one.
                data = get_server_file(session, url, show_progress, status_window, &length,
                                       &status, &file_time);
            }
        }
        if (!data) {
            // A 404 is final and ends the loop at once. Other failures, such as a status 500 or no
            // reply, wait and try again until the attempts are used up.
            if (attempt == SHEET_FETCH_ATTEMPTS - 1 || status == 404) {
                trace(session, __LINE__, "volume_get__file_by_url bottom, no data");
                return 0;
            }
            trace(session, __LINE__, "buf null, trying again");
            sleep(SHEET_RETRY_SECONDS);
            continue;
        }
        if (sha1_matches(expected_sha1, data, length))
            break;
        trace(session, __LINE__,
              "SHA MISMATCH: freshly retreived data from server does not check out.");
        if (attempt == SHEET_FETCH_ATTEMPTS - 1) {
            if (parent)
                MessageBox_replace("Data double-check failed. The image file appears to not be "
                                   "correct. Software on this computer or a firewall appliance "
                                   "may be interfering. Or your internet connection is faulty.",
                                   "Kendavor", MB_OK | MB_ICON_INFORMATION, parent);
            break;
        }
        free(data);
        data = nullptr;
        trace(session, __LINE__, "trying again");
        sleep(SHEET_RETRY_SECONDS);
    }

    // The cache owns the data from here on, stored or not.
    if (volume_cache__store_in_cache(session, url, nullptr, (unsigned char*)data, length,
                                     file_time, parent)) {
        // The cache chooses the file name, so the path is asked back from it after storing.
        unsigned char needs_check = 0;
        volume_cache__check_cache(session, url, path, path_size, &needs_check, 1);
    }
    trace(session, __LINE__, "volume_get__file_by_url bottom", path);
    return 1;
}

namespace {

// Writes the extension with its dot, so "pdf" becomes ".pdf"; a name without one leaves the buffer
// empty. Callers that don't need it pass null.
void fill_extension(const char* from, char* extension, int extension_size)
{
    if (!extension || extension_size < 1)
        return;
    extension[0] = 0;
    const char* ext = util_extension(from);
    if (ext && *ext) {
        util_strncpy(extension, ".", extension_size);
        util_strncat(extension, ext, extension_size);
    }
}

} // namespace

int volume_get__file_by_id(session_info* session, int volume_id, int sheet_id, int file_id,
                           const char* expected_sha1, char* path, int path_size, char* extension,
                           int extension_size, int quiet, int show_progress, int running_number,
                           wxFrame* status_window, wxWindow* parent)
{
    if (!session || !path || path_size < 1)
        return 0;
    path[0] = 0;
    if (extension && extension_size > 0)
        extension[0] = 0;
    // Passing a null parent on is how `quiet` silences the message boxes here and in the look-up
    // by address.
    wxWindow* message_parent = quiet ? nullptr : parent;

    char url[SHEET_URL_SIZE];
    trace(session, __LINE__, "volume_get__file_by_id, calling cache_id_check_cache");
    bool from_cache_id = cache_id_check_cache(session->cache_path, file_id, url, sizeof url);
    if (!from_cache_id) {
        if (show_progress)
            bridge_status_text_now(status_window, "Getting file path from server");
        trace(session, __LINE__, "volume_get__file_by_id, calling kds_get_file_url");
        char sha1[41] = "";
        int32_t size = 0;
        kds_get_file_url(session, volume_id, sheet_id, sha1, &size, url, sizeof url, nullptr, 0,
                         message_parent);
        trace(session, __LINE__, "volume_get__file_by_id, back from kds_get_file_url", url);
    }

    if (url[0]) {
        fill_extension(url, extension, extension_size);
        // Only an address from the local id table may be stale, so only then may a 404 lead to a
        // second question. One that the server has just given is taken as current.
        return volume_get__file_by_url(session, volume_id, sheet_id, file_id, expected_sha1, url,
                                       from_cache_id ? 1 : 0, path, path_size, show_progress,
                                       running_number, status_window, message_parent);
    }

    // Not on the server yet: the upload queue may still hold our own copy.
    if (upload__find_pending_path(session, file_id, path, path_size) && path[0]) {
        // This path is a copy made by the queue, not a cache file, and the caller has to release
        // it with upload__release_pending_path. The extension comes from the copy's name, as there
        // is no address to take it from.
        fill_extension(path, extension, extension_size);
        return 1;
    }
    // The failed look-up had the buffer in hand, so it is emptied again before returning.
    path[0] = 0;
    if (message_parent)
        MessageBox_replace("Error: That sheet isn't uploaded.", "Kendavor Load Image",
                           MB_OK | MB_ICON_INFORMATION, message_parent);
    return 0;
}

// Gives 1 only when the file still has to be downloaded from `url`. When a local copy exists the
// result is 0 and `url` is emptied, the same answer as for a file without an address, so 0 must
// not be read as an error.
int volume_get__file_url_by_id(session_info* session, int volume_id, int sheet_id, int file_id,
                               char* url, int url_size, wxWindow* parent)
{
    if (!session || !url || url_size < 1)
        return 0;
    if (!cache_id_check_cache(session->cache_path, file_id, url, url_size)) {
        char sha1[41] = "";
        int32_t size = 0;
        kds_get_file_url(session, volume_id, sheet_id, sha1, &size, url, url_size, nullptr, 0,
                         parent);
    }
    if (!url[0])
        return 0;
    cache_id_store(session->cache_path, file_id, url);
    char path[SHEET_PATH_SIZE];
    if (cached_copy(session, url, path, sizeof path)) {
        url[0] = 0;
        return 0;
    }
    // Prefetched data may already hold the file, so it is moved into the cache and the look-up
    // repeated before the caller is told to download.
    volume_wx__store_prefetched(session, nullptr, nullptr, parent);
    if (cached_copy(session, url, path, sizeof path)) {
        url[0] = 0;
        return 0;
    }
    return 1;
}

int volume_get__spec_pdf(session_info* session, frame_info* frame, int volume_index,
                         uint8_t* fetched, wxFrame* status_window)
{
    if (!session || !frame || !frame->tmp_volumes || volume_index < 0 ||
        volume_index >= frame->tmp_volume_ct)
        return 0;
    volume_record& volume = frame->tmp_volumes[volume_index];
    if (volume.spec_file_id == 0)
        return 0;
    if (volume.doc_path[0]) {
        // Here a size of 0 still counts as present; only a missing file makes the remembered path
        // be forgotten and the PDF fetched again.
        if (util_file_size(volume.doc_path) >= 0) {
            if (fetched)
                *fetched = 0;
            return 1;
        }
        volume.doc_path[0] = 0;
    }
    // Set before the attempt, so it is 1 even when the fetch fails or the file turns out to be in
    // the cache already.
    if (fetched)
        *fetched = 1;
    char path[SHEET_PATH_SIZE];
    // The result is ignored on purpose of the test below: it can be 1 with an empty path, so
    // `path` alone decides.
    volume_get__file_by_id(session, volume.volume_id, -1, volume.spec_file_id, volume.spec_sha1,
                           path, sizeof path, nullptr, 0, 0, 1, 0, status_window,
                           bridge_frame_window(status_window));
    if (path[0]) {
        util_strncpy(volume.doc_path, path, sizeof volume.doc_path);
        return 1;
    }
    // Clears the progress text that the failed fetch may have left in the status bar.
    bridge_status_text(status_window, 0, "");
    return 0;
}
