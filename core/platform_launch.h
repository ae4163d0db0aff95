// Starting another program (the desktop's opener or mail composer) without
// waiting for it. The program is always given an argument vector, never a
// shell command line, so no text of a document name or an address can
// change what runs. Tests put a recorder in place of the real launcher.
#pragma once

// A launcher: starts argv[0] (searched on the PATH) with the null-ended
// argument vector `argv`; 1 when it was started, 0 otherwise.
typedef int (*platform_launcher)(const char* const* argv);

// Makes `launcher` the one that platform_launch uses; null restores the
// real one. GUI thread only.
void platform_set_launcher(platform_launcher launcher);

// Starts the program of `argv` with the current launcher, detached: its
// end is never waited for and leaves no zombie. 1 started, 0 not (null or
// empty vector, or the process could not be made).
int platform_launch(const char* const* argv);
