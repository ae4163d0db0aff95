// Converting a version 1 library file (recipes) into a version 2 file that
// the library loader reads; declared for the loader in
// ui/library/store/library_file_services.h.
#pragma once

// Converts the version 1 library file at `path` into "<path>_upgraded",
// which is replaced only by a whole conversion. Nonzero on success; 0 for
// any malformed line, a line over 6,000 bytes, a count outside 0..100,000
// or an output that cannot be written (the old output then stays).
int legacy__upgrade_library(const char* path);
