// The project store's functions that the shell's timer calls after it
// wrote a measurement file (the store is linked into the program).
#pragma once

struct session_info;

// Records that the measurement file of `phase` and `volume_id` of the open
// local project changed; 1 when recorded.
int volume_aux__mark_meas_changed(session_info* s, int phase, int volume_id);
// True (1) while the open local project's volume list is held.
int volume_zad__volumes_loaded(const session_info* s);
