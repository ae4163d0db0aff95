// What every child program this layer starts shares: a clean slate of
// signals, whatever this program blocked or ignored.
#pragma once

#include <spawn.h>

// Sets `attributes` (initialised by the caller) so that the child starts
// with an empty signal mask and SIGPIPE at its default action.
void process_spawn_clean_signals(posix_spawnattr_t* attributes);
