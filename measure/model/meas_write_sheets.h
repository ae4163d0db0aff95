// Sheet operations on the measurement files of any volume of the project:
// deleting sheets from every phase, copying sheets with their measurements
// to another volume (or within one), and marking which sheets carry
// measurements or annotations in which phase.
//
// Deleting and copying open the volume they change in the measuring state
// passed to them, which first closes (and saves) whatever it held; when
// they end it holds no stores.
#pragma once

struct session_info;
struct sheet_record;
struct vector;
class wxFrame;
class wxWindow;

// Deletes the sheets with ids `sheet_ids` (their groups, measurements,
// items, legend, annotations and scale) from every phase of the volume and
// saves every phase. False when the volume could not be opened (nothing
// then changed or saved).
bool meas_write__delete_sheets(session_info* session, vector* vec, int volume_id,
                               const sheet_record* sheets, int sheet_count, const int* sheet_ids,
                               int id_count, wxFrame* frame, wxWindow* parent);

// Copies, for every phase, the measurements and annotations of each source
// sheet (ids in `source_ids`) to the target sheet in the same place of
// `target_ids`, and saves every phase of the target. A source volume other
// than the target is opened into a second measuring state, its files
// backed up as "<file>.tweak_back" first. A failed copy stops the remaining
// phases of that pair. False when a volume could not be opened (nothing
// then saved) or a copy failed.
bool meas_write__copy_sheets(session_info* session, vector* vec, int source_volume_id,
                             const sheet_record* source_sheets, int source_count,
                             const int* source_ids, const int* target_ids, int pair_count,
                             int target_volume_id, const sheet_record* target_sheets,
                             int target_count, wxFrame* frame, wxWindow* parent);

// Sets the marks of `sheets` (volume `volume_id`) from its phase files: a
// sheet with measurements gets both marks of the phase, one with only
// annotations the has-content mark; either sets has_marks. Unless
// `skip_save`, the loaded store is saved and uploaded first. Files under
// 200 bytes are not read; an old file is marked by its own reader. A
// server file that cannot be fetched is told once and leaves that phase
// and the later ones unmarked.
void meas_write__mark_sheets(session_info* session, vector* vec, int volume_id, int sheet_count,
                             sheet_record* sheets, int skip_save);
