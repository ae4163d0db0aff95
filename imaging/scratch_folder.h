// Private folders for scratch files: a folder of mode 0700 made with a
// unique name under the user's temporary folder, so that no other user can
// plant or read the scratch files made inside it (image_scratch.h).
//
// The process holds a lock on each folder it made until it removes it (or
// ends), so that the folders of killed writers can be told apart and are
// removed when the next one is made (core/util_file_stale.h).
#pragma once

// Makes a new private folder "<tmp>/kendavor-XXXXXX" (mode 0700), where
// <tmp> is $TMPDIR when set and not empty, else /tmp, and writes its path
// (no trailing "/") into `folder` of `size` bytes. Removes the stale folders
// of that form first. 1 on success; 0 when the folder cannot be made or the
// path does not fit (`folder` empty then).
int scratch_folder_make(char* folder, int size);

// Deletes every file left in `folder`, then the folder itself, and drops
// its lock. 1 when the folder is gone; 0 for a null or empty path or a
// failure.
int scratch_folder_remove(const char* folder);

// Removes the folders "kendavor-XXXXXX" under `tmp` (null: the temporary
// folder named above) that belong to this user, were left unchanged for
// at least `min_age` seconds and whose maker no longer runs. Returns how
// many were removed.
int scratch_folder_remove_stale(const char* tmp, int min_age);
