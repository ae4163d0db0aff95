// Replacing a file whole or not at all: the new content is written to a
// private temporary file beside the target (same folder, so the same file
// system) and renamed over the target only when complete, so a reader never
// sees half a file and a failure leaves the old file as it was. The writer
// holds a lock on its temporary file while it works, so that the leftover
// of a killed writer can be told from a live one and removed by the next
// writer in that folder (core/util_file_stale.h).
#pragma once

// A temporary file being written in place of a target.
struct util_replacement {
    char temp_path[4200]; // the temporary file beside the target
    int fd;               // open for writing; -1 once the caller closed it
    int lock_fd;          // holds the temporary file's lock until finish; -1 when none
};

// Creates the temporary file beside `target`, open for writing, with the
// mode the target will have: the existing target's mode, else `new_mode`
// less the umask. Returns 1, or 0 when the path is too long or the folder
// cannot take the file. A caller that writes the file by name closes `fd`
// and sets it to -1 first (the lock stays held). Also removes the stale
// temporaries that killed writers left in that folder.
int util_replace_open(const char* target, int new_mode, util_replacement* replacement);

// util_replace_open without the search for stale temporaries, for a file
// that one operation replaces right after another in the same folder: the
// first replacement has just searched it, and in a folder of thousands of
// files each search reads the whole folder again.
int util_replace_open_swept(const char* target, int new_mode, util_replacement* replacement);

// The sweep of util_replace_open for one entry `name` of `folder`, for a
// caller that reads the folder anyway and opened its replacements with
// util_replace_open_swept: removes it when it is the stale temporary of a
// killed writer. 1 when removed.
int util_replace_sweep_entry(const char* folder, const char* name);

// Ends the replacement: when `ok`, flushes the file to disk (also one the
// caller wrote by name), closes it and renames it over `target`; otherwise (or when a step fails) closes and
// removes it. Returns 1 when the target was replaced.
int util_replace_finish(util_replacement* replacement, const char* target, int ok);

// As util_replace_finish without the flush to disk, for a scratch file
// that its reader takes at once and deletes: it still appears whole or not
// at all, but a power cut may lose it.
int util_replace_finish_unsynced(util_replacement* replacement, const char* target, int ok);

// Flushes the folder that holds `path` to disk, so that a rename into it
// survives a power cut. 1 on success.
int util_sync_folder_of(const char* path);
