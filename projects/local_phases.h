// The phases of the open local project with their measurement files, and
// the volumes' has-measurements flags.
#pragma once

struct phase_name;
struct session_info;

// Ways volume_aux__move_phase_files moves the measurement file of phase a
// (in every volume of the store).
enum phase_move_mode {
    PHASE_MOVE_PARK = 1,       // a -> a + ".existing"
    PHASE_MOVE_TAKE_OVER = 2,  // a + ".existing" -> b
    PHASE_MOVE_MOVE = 3,       // a -> b
    PHASE_MOVE_RESTORE = 4,    // a + ".existing" -> a
};

// Sets each volume's `has_meas` ("t" when a measurement file of some phase
// holds a line beginning "measurement:" or "annot:", within its first
// 100000 lines, else "f"): volumes with no flag yet, or all with `force`.
// A change marks the project changed and writes a folder project.
void volume_aux__refresh_has_meas(session_info* session, int force);

// Moves the measurement files of phase a by `mode`, marking each touched
// file changed. Never overwrites: the first target that exists stops the
// move (0); files moved before stay moved.
int volume_aux__move_phase_files(session_info* session, int a, int b, int mode);

// Deletes the parked (".existing") measurement files of `phase`.
void volume_aux__drop_existing_marks(session_info* session, int phase);

// Replaces the project's phases by `count` new ones, each naming its
// earlier position in `old_index` (-1 or out of range: a new phase), and
// moves the measurement files with them (a phase dropped loses its files;
// in a project without phases, phase 0's files go to the first later phase
// that was phase 0). When a move is stopped by an existing file, every file
// goes back where it was and the old phases stay: 0.
int volume_aux__set_local_phases(session_info* session, int count, const phase_name* phases);
