// The name of the working copy of an archive project's measurement file.
#pragma once

// A new path "<folder><word>_<volume id>_<phase>_meas.txt" (the folder ends
// in a separator); every caller passes the `server_cache` folder and the
// word "zad", so that saves, the recovery and the daily clean find the
// same copies. Null when out of memory or an argument is missing. The
// caller frees it with free().
char* volume_aux__meas_copy_name(const char* folder, const char* word, int phase, int volume_id);
