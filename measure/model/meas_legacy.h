// The conversion of old measurement files (the configuration-file format
// that came before the line-oriented measurement text), which the project
// store defines (projects/legacy_meas_file.cpp). Declared here so that
// opening a volume and marking its sheets can hand an old file over without
// including a header above the measurement model.
#pragma once

struct sheet_record;

// Converts the old measurement file at `path` into the version 2 text and
// keeps the old file, byte for byte, as "<path>.ver1_back". Of the sheet
// list (`sheet_count` entries) only the ids are read. The new text must
// load as a measurement file before anything is replaced; the backup is
// written whole first and the new text is renamed over `path` last, so the
// path holds either the old file or the whole new one. True when converted;
// false for a missing file, a section count over 100,000, a text that does
// not load or a failed write (the old file then stays at `path`).
bool legacy__upgrade_meas_file(const char* path, const sheet_record* sheets, int sheet_count);

// Sets both marks of the first phase of each listed sheet that the old
// measurement file at `path` gives measurements, reading records in order
// until the first without a sheet id or on a sheet missing from the list.
// A file without a measurement version or with a count outside 1..100,000
// marks nothing. Clears nothing.
void legacy__mark_measured_sheets(const char* path, int sheet_count, sheet_record* sheets);
