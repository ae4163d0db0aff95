// A batch of dated disk cache work in one folder. While a batch is open,
// each day index the cache reads is read from its file once and kept in
// memory; stores and confirmations change that copy, and the new files
// they write are not flushed to disk one by one. A flush writes it all out:
// first the new files reach the disk, then each changed index is written
// (newest day first), so an index still never names a file that a power cut
// could leave short. The outermost end flushes, and so does any step that
// leaves FILE_CACHE_BATCH_FILES files waiting. Hundreds of small stores in
// a row (a whole project copied) then cost one index write and one wait for
// the disk per batch instead of several per file.
//
// Every function but begin and end is called under the folder's lock
// (file_cache_lock.h); the held indexes serve every thread that takes it.
// The folder text ends with "/".
#pragma once

#include <string>

struct file_cache_index;

enum {
    FILE_CACHE_BATCH_FILES = 512  // unflushed new files that make a step flush the batch
};

// Opens a batch on `folder`; batches nest, and only the outermost end
// flushes.
void file_cache_batch__begin(const char* folder);

// Closes a batch opened by file_cache_batch__begin. 1 when every flush of
// the batch wrote everything (or nothing was left to write), else 0.
int file_cache_batch__end(const char* folder);

// True while a batch is open on `folder`.
bool file_cache_batch__open(const char* folder);

// The held index of `day` (a day stamp), read from its file on first use
// (empty when the file is missing or unreadable); null when no batch is
// open. The pointer stays valid until the batch's flush.
file_cache_index* file_cache_batch__index(const char* folder, const char* day);

// Marks the held index of `day` as changed: it is written at the flush.
void file_cache_batch__changed(const char* folder, const char* day);

// True when the index file of `day` on disk may name the entry numbered
// `number`: an entry added since the last flush is named by no file yet,
// so its data may wait for the flush to reach the disk.
bool file_cache_batch__on_disk(const char* folder, const char* day, int number);

// Leaves the flush of the new file `path` to the batch's flush.
void file_cache_batch__defer_sync(const char* folder, const std::string& path);

// True when `path` was written in the batch and is not flushed yet.
bool file_cache_batch__waiting(const char* folder, const std::string& path);

// Flushes the waiting files, then writes the changed indexes; the held
// indexes are forgotten and read again on next use. 1 when every index was
// written; a file that cannot be flushed leaves the indexes unwritten (0).
int file_cache_batch__flush(const char* folder);

// Flushes when FILE_CACHE_BATCH_FILES or more files wait.
void file_cache_batch__flush_if_full(const char* folder);
