// Sheet files: turning a reference to a sheet's file into a local file.
// Server files are named by a file id (the server hands out a download
// address for it, remembered in a cache id file) and checked against their
// SHA-1; internet files are plain addresses, re-fetched conditionally once
// their cached copy is 600 seconds old; an internet project's speed-image
// service may offer reduced copies. Every file goes through the file cache
// (imaging/file_cache_front.h), keyed by its download address; a cached
// image that needs conversion is repaired in place.
//
// GUI thread only; each fetch is one synchronous call. The status window is
// the frame whose status bar shows progress; the parent owns the message
// boxes, and a null parent suppresses them all.
#pragma once

#include "core/bridge_volume_fetch.h"

#include <cstdint>

struct frame_info;
struct session_info;
struct view;
class wxFrame;
class wxWindow;

enum {
    SHEET_URL_SIZE = 2048,          // an address buffer
    SHEET_PATH_SIZE = 1024,         // a local path buffer
    SHEET_FETCH_ATTEMPTS = 4,       // tries of a server file
    SHEET_RETRY_SECONDS = 2,        // pause between two tries
    SHEET_SERVER_TIMEOUT = 300,     // seconds for one server file
    SHEET_INTERNET_TIMEOUT = 3600,  // seconds for one internet file
    SHEET_SPEED_TIMEOUT = 12,       // seconds for a speed-service request
    SHEET_LIMITED_CACHE_MAX = 99999999,  // larger limited-mode files stay out of the cache
    SHEET_REPAIR_DPI = 400          // finer cached images are reduced to this
};

// Writes the cache id file of `file_id` in `cache_folder` (ending in a
// separator) with `url` as its whole content; a file that holds it
// already only has its times set to now. True when any byte was written
// or the file was touched.
bool cache_id_store(const char* cache_folder, int file_id, const char* url);

// Clears `buffer` (of `size` bytes), then reads the cache id file of
// `file_id` into it. True when the entry is present: the file exists, can
// be read, is not empty and holds at most `size` bytes (a content of
// exactly `size` bytes is cut to size - 1 by the bounded copy).
bool cache_id_check_cache(const char* cache_folder, int file_id, char* buffer, int size);

// Fetches the server file `file_id` from `url` (in and out,
// SHEET_URL_SIZE bytes) into the file cache: a cached copy is used without
// a request; otherwise the sheet-image thread's download or up to four
// GETs two seconds apart, each checked against `expected_sha1` when that is
// 40 characters long (after the fourth mismatch the data is used and the
// parent warned). Only a status 200 reply is data. With `ask_again_on_404`
// a 404 asks the server for the file's current address and tries that one
// (adopted into `url` and the cache id file). 1 when the file is in the
// cache (`path` holds its copy unless storing failed), 0 when fetching
// failed.
int volume_get__file_by_url(session_info* session, int volume_id, int sheet_id, int file_id,
                            const char* expected_sha1, char* url, int ask_again_on_404,
                            char* path, int path_size, int show_progress, int running_number,
                            wxFrame* status_window, wxWindow* parent);

// The local path of server file `file_id`: its address from the cache id
// file (then a 404 asks the server again) or from the server, then
// volume_get__file_by_url. With no address the upload queue's copy is
// taken; failing that (not `quiet`) "Error: That sheet isn't uploaded.".
// `extension` (may be null) gets "." and the extension of the address or
// local file, or "" when it has none. 1 with the path, or 0.
int volume_get__file_by_id(session_info* session, int volume_id, int sheet_id, int file_id,
                           const char* expected_sha1, char* path, int path_size, char* extension,
                           int extension_size, int quiet, int show_progress, int running_number,
                           wxFrame* status_window, wxWindow* parent);

// 1 with the address of `file_id` in `url` when the file still has to be
// downloaded; 0 with an empty `url` when it is cached already (finished
// background downloads are taken first) or no address is known.
int volume_get__file_url_by_id(session_info* session, int volume_id, int sheet_id, int file_id,
                               char* url, int url_size, wxWindow* parent);

// Makes the view's current internet sheet local at full resolution (the
// speed service's full-resolution address when the view has one, cached
// under the sheet's own address) into the view's `full_path`. 1 when a
// path came back, else 0 (the view is unchanged).
int volume_get__internet_sheet(session_info* session, frame_info* frame, view* v);

// The reduced copies that the speed service offers for sheet
// `sheet_index` of the current internet volume: full-, half- and
// quarter-resolution addresses (SHEET_URL_SIZE bytes each) and the
// full-resolution file's SHA-256 text (65 bytes). All empty unless the
// service answered; the last complete answer is remembered for its sheet.
void volume_get__speed_urls(session_info* session, frame_info* frame, int sheet_index, char* full,
                            char* half, char* quarter, char* sha256);

// Forgets the remembered speed answer (a new project, or tests).
void volume_get__forget_speed_answer();

// The repair check of a cached file at `path` (in and out, 1024 bytes): 0
// when it is no usable image; 1 otherwise, after converting it in place
// when it needs it (then "Fixing Image: " and the reason show at once). A
// failed conversion deletes the file, clears `path` and says "Error
// repairing image.".
int volume_get__fix_cache_file(session_info* session, char* path, wxFrame* status_window,
                               wxWindow* parent);

// 1 when `path` names no file, else volume_get__fix_cache_file.
int volume_get__fix_cache_file_if_present(session_info* session, char* path,
                                          wxFrame* status_window, wxWindow* parent);

// The download progress text for a total of `total_kb` thousands of bytes,
// `percent` done: a bar of "=" and "--" marks from 110 KB, a running ">>>>>"
// marker above 16,499 KB. Shown at once in the bar of `status_window`, the
// frame (wxFrame*, may be null) given as curl_http's percent-hook data;
// registered as that hook.
void volume_get__progress_text(void* status_window, int total_kb, int percent);

// The progress text into `text` (of `size` bytes) without showing it.
void volume_get__format_progress(int total_kb, int percent, char* text, int size);
