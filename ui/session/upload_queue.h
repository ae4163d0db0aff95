// The upload queue: the file "upload_input.txt" in the per-user queue
// folder (the toolkit's configuration-file format) and one data copy of
// each queued file beside it ("upload_%d.data", with its ".50" and ".25"
// companions when the sheet loader made them).
//
// Every operation opens the file, works on it and writes it back whole
// through a temporary file that is flushed to disk and renamed over it, all
// under one process-wide lock, so two threads never interleave their
// changes and a killed program leaves either the old file or the new one.
// An entry names the server and the account it was queued for; the upload
// pass takes only the entries of the account it sends for. A data copy's
// path is always derived from the folder and the entry number, never read
// from the file, so a damaged file cannot point a deletion elsewhere.
#pragma once

#include "ui/documents/bridge_import_upload.h"

#include <cstdint>
#include <string>
#include <vector>

struct session_info;
struct request_context;
class wxWindow;

// One entry as the operations see it.
struct upload_queue_entry {
    int32_t n;                    // entry number, from 1
    int32_t file_id;              // server file id; above 0 for a real entry
    int32_t size;                 // bytes, as the caller gave them
    int32_t volume_id;
    int32_t sheet_id;
    std::string state;            // "waiting" (also when none is stored) or "loading"
    std::string server;           // the server origin it was queued for; "" = any
    std::string account;          // the account's user name; "" = any
};

// The data copy path of entry `n` in `queue_folder` (ends in a separator).
std::string upload__data_path(const char* queue_folder, int n);

// The queue file's path in `queue_folder`.
std::string upload__queue_file(const char* queue_folder);

// Reads every well-formed entry, in ascending number order, and the
// "/highest" value (0 when absent or not a usable number). Groups whose
// name is not a number from 1 to 99,999,999, without a file id above 0, or
// with a negative size are skipped. Returns false only when the file exists
// but cannot be read; a missing file gives no entries.
bool upload__read_entries(const char* queue_folder, std::vector<upload_queue_entry>* entries,
                          int32_t* highest);

// upload__add_file is declared with the import's bridges
// (ui/documents/bridge_import_upload.h).

// The oldest entry for `file_id`: copies its data copy to a new private
// temporary file, whose path goes to `destination` (`size` bytes). True
// when the copy is whole; the caller deletes it.
bool upload__find_pending_path(session_info* session, int file_id, char* destination, int size);

// The lowest-numbered entry in `state` ("waiting" matches an entry with no
// state) that belongs to `owner`'s server and account (null: any). Its
// file id and data copy path go to the outputs. The number, or -1.
int upload__find_entry_by_state(const char* queue_folder, const char* state,
                                const request_context* owner, int* file_id, std::string* path);

// Sets entry `n`'s state, raising "/highest" to `n` when lower. An entry
// number without a group gets a group with the state alone, which no
// look-up returns (it has no file id).
void upload__set_entry_status(const char* queue_folder, const char* state, int n);

// Deletes entry `n`'s data copy, its ".25" and ".50" companions and its
// group; "/highest" stays.
void upload__remove_entry(const char* queue_folder, int n);

// Deletes the queue file when it holds no entry. True when no file is left.
bool upload__delete_if_empty(const char* queue_folder);

// Counts the entries and sums their sizes into "Upload: %d files, %.01f MB"
// (translated) in `text`; the empty text when there are none. Returns the
// count.
int upload__queue_summary(const char* queue_folder, std::string* text);

// Moves a data copy that cannot be sent aside, so it is never lost:
// "kept_<n>_<file id>.data" in the queue folder (an older one of that name
// is replaced). True when moved.
bool upload__keep_aside(const char* queue_folder, int n, int file_id);

// How long the add waits between attempts to delete a stale data copy, in
// milliseconds. Tests replace it; null restores the real sleep.
typedef void (*upload_sleep_function)(int milliseconds);
void upload__set_sleep(upload_sleep_function sleep);
