// Least stand-ins of copying and deleting the measurements of sheets in
// every phase file of a volume, until the measurement store's sheet
// operations land.
#pragma once

struct session_info;
struct vector;
struct sheet_record;
class wxFrame;
class wxWindow;

// Copies the measurements and annotations of the source sheets (ids in
// `source_ids`) to the target sheets (ids in `target_ids`, same order) for
// every phase. False when a volume could not be opened. (Copies nothing
// here and answers false, so no caller takes the sheets as carried over.)
bool meas_write__copy_sheets(session_info* session, vector* vec, int source_volume_id,
                             const sheet_record* source_sheets, int source_count,
                             const int* source_ids, const int* target_ids, int pair_count,
                             int target_volume_id, const sheet_record* target_sheets,
                             int target_count, wxFrame* frame, wxWindow* parent);

// Deletes the measurements of the sheets with ids `sheet_ids` in every
// phase. False when the volume could not be opened (always, here).
bool meas_write__delete_sheets(session_info* session, vector* vec, int volume_id,
                               const sheet_record* sheets, int sheet_count, const int* sheet_ids,
                               int id_count, wxFrame* frame, wxWindow* parent);
