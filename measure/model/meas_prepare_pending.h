// Least stand-in of opening a volume's measurement stores, until the
// measurement store's own opening lands: one store per phase of the current
// project, read from the phase's file (the local project's member, or the
// server's file for a server project), an empty store for a phase without
// a file. No library loading and no conversion of older files.
#pragma once

struct session_info;
struct sheet_record;
struct vector;
class wxFrame;
class wxWindow;

// Frees the stores `vec` holds (unsaved), then opens max(1, the session's
// phase_count) stores for `volume_id` and makes phase 0 current. 0, with no
// stores held, for a volume without sheets or when a phase's file cannot
// be read.
int meas_write__prepare_volume(session_info* session, int save_previous, int load_libraries,
                               int sheet_index, int volume_id, sheet_record* sheets,
                               int sheet_count, vector* vec, int flags, wxFrame* status_window,
                               wxWindow* parent);
