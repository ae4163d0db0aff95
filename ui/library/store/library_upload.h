// Uploading the own library when it changed: the library half of the
// measurement save, which the library's imports also call on their own.
#pragma once

struct session_info;
struct vector;
class wxWindow;

// When the own library has a file path and is marked changed: writes the
// library file, compresses it to the path with ".gz", deletes the plain
// file and uploads the compressed one; a successful upload marks the
// library unchanged. Failures are told (caption "Kendavor", only with a
// `parent`) or reported as the measurement save does. 1 when the library
// is unchanged afterwards (also when there was nothing to do); 0 when the
// changes are still only here.
int library__upload(session_info* session, vector* vec, wxWindow* parent);
