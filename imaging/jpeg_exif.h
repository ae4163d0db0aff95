// The Exif orientation of JPEG files: read from the APP1 segment that must
// follow the start-of-image marker, and reset to 1 (shown as stored) in the
// file itself. Problems are printed on the standard error.
#pragma once

// Reads the orientation of the JPEG at `path`, or with `write` sets it to 1
// in place (the entry's type becomes SHORT, its count 1, its value 1).
// Returns the orientation (0 to 8) when reading, 1 when the write worked,
// and 0 when the file has no readable orientation or cannot be opened or
// written.
int c_jpeg_exif(const char* path, bool write);

// Resets a turning orientation (3, 6 or 8) of the JPEG at `path` to 1.
// True when it did; false, the file left alone, for any other orientation.
bool c_jpeg_exif_rotation(const char* path);
