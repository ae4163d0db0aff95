// Opening and closing a volume's measurement stores in a measuring state:
// one store per project phase, each read from its phase's file (fetched
// from the project server for a server project, read from the project
// folder for a local or file-server project).
#pragma once

struct session_info;
struct sheet_record;
struct vector;
class wxFrame;
class wxWindow;

// The configuration key of the checksum that older versions stored for
// their built-in cross symbol. A store whose first symbol carries it gets
// that symbol renamed "Cross, Solid". Empty (the default): no renaming.
extern const char* const MEAS_WRITE_OLD_CROSS_KEY;

// The phases of the open project, each with a store and a file: its
// phase count, 1 when it names none, at most 12.
int meas_write__phase_count(const session_info* session);

// Closes what `vec` holds (see unprepare_volume, `peek` passed on), then
// opens every phase's store of volume `volume_id` into it: reads the file
// (an old file converted first, a missing or zero-byte local file an empty
// store), renews the symbol and group checksums (not in basic mode) and
// sets the session's item display options. With `load_library` (a user
// logged in, not basic mode, a frame given) the item libraries are loaded
// first. With `make_backup` each existing file is copied to
// "<file>.tweak_back" first. `peek` leaves the open-file status alone.
// `sheets` are the volume's sheets (0 refused for projects of kinds 1..4).
// A current phase of -1 becomes 0. Messages only with a `parent`. True when
// every phase's store is open; a failure leaves the stores opened so far
// for the caller to close (with no_save: a store that failed to read has
// no path and can never be written back).
bool meas_write__prepare_volume(session_info* session, int peek, int load_library, int volume_id,
                                sheet_record* sheets, int sheet_count, vector* vec,
                                int make_backup, wxFrame* frame, wxWindow* parent);

// Closes the stores of `vec` (volume `volume_id`): unless `peek` or
// `no_save`, saves the current phase (every phase with `all_phases`) with
// retries; then unloads the library, frees every phase's store and makes
// no group current. Nothing when no phase is current.
void unprepare_volume(session_info* session, vector* vec, int volume_id, int peek, int all_phases,
                      int no_save);
