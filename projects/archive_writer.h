// Writing a whole archive so that its target is always either the old file
// or the complete new one: the archive is written to a temporary file
// beside the target, every write and the close checked, flushed, read back
// by a check, renamed over the target and the folder flushed.
#pragma once

#include <functional>

class wxZipOutputStream;

// Writes the archive `target`: `fill` adds the members (1 when all went
// in), then `check` (may be empty) judges the closed temporary file by its
// path. 1 when the new archive is in place; 0 with the target untouched.
int volume_zad__write_archive_beside(const char* target,
                                     const std::function<int(wxZipOutputStream*)>& fill,
                                     const std::function<int(const char*)>& check);
