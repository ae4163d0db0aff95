// Private folders for scratch files: a folder of mode 0700 made with a
// unique name under the user's temporary folder, so that no other user can
// plant or read the scratch files made inside it (image_scratch.h).
#pragma once

// Makes a new private folder "<tmp>/kendavor-XXXXXX" (mode 0700), where
// <tmp> is $TMPDIR when set and not empty, else /tmp, and writes its path
// (no trailing "/") into `folder` of `size` bytes. 1 on success; 0 when the
// folder cannot be made or the path does not fit (`folder` empty then).
int scratch_folder_make(char* folder, int size);

// Deletes every file left in `folder`, then the folder itself. 1 when the
// folder is gone; 0 for a null or empty path or a failure.
int scratch_folder_remove(const char* folder);
