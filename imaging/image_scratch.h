// Private scratch files of the image layer: made with mkstemp (unique name,
// mode 0600, never a fixed name), so that two threads or two programs never
// share one.
#pragma once

#include <cstdio>

// Writes into `prefix` (of `size` bytes) the start of a scratch file name:
// `folder` (which ends in a separator) followed by `name`; without a folder
// (null or empty) the private temporary folder ($TMPDIR, else /tmp). False
// when it does not fit.
bool image_scratch_prefix(const char* folder, const char* name, char* prefix, int size);

// Creates a new file named `prefix` followed by "_" and six unique
// characters and opens it for reading and writing. Its name goes to `path`
// (of `path_size` bytes); with a null `path` the name is removed at once and
// the file vanishes when closed. The caller closes the file (and removes a
// named one). Null when the name does not fit or the file cannot be made.
FILE* image_scratch_open(const char* prefix, char* path, int path_size);

// Writes `length` bytes of `data` to a new named scratch file from
// `prefix` and closes it; the name goes to `path` for the caller to read
// and remove. False (nothing left behind) when it cannot be written.
bool image_scratch_write(const char* prefix, const unsigned char* data, long long length,
                         char* path, int path_size);
