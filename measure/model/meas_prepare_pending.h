// Least stand-ins of opening and closing a volume's measurement stores and
// of marking its sheets, declared with their interfaces until the
// measurement files' volume operations land.
#pragma once

struct session_info;
struct sheet_record;
struct vector;
class wxFrame;
class wxWindow;

// Opens the measurement store of every phase of volume `volume_id` into
// the measuring state (with `load_library` the item library too; with
// `make_backup` a ".tweak_back" copy of each file). True when every phase's
// store is open. (Here: opens nothing and answers true, so a volume can
// be shown.)
bool meas_write__prepare_volume(session_info* session, int peek, int load_library, int volume_id,
                                sheet_record* sheets, int sheet_count, vector* vec,
                                int make_backup, wxFrame* frame, wxWindow* parent);

// Saves and closes the stores of volume `volume_id` held in the measuring
// state (defined with the server session's stand-ins until then).
void unprepare_volume(session_info* session, vector* vec, int volume_id, int peek,
                      int all_phases, int no_save);

// Renews the per-phase marks of `sheets` from the volume's measurement
// files (saving the current store first unless `skip_save`). (Here: leaves
// the marks as they are.)
void meas_write__mark_sheets(session_info* session, vector* vec, int volume_id, int sheet_count,
                             sheet_record* sheets, int skip_save);
