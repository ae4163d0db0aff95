// The desktop's default programs, read the way the freedesktop.org
// standards lay them down: the "mimeapps.list" files (then the older
// "defaults.list" and the "mimeinfo.cache" of each applications folder)
// name the launcher entry (".desktop" file) of a MIME type, and the entry's
// Exec line is the program's command line.
//
// Folders come from XDG_CONFIG_HOME, XDG_CONFIG_DIRS, XDG_DATA_HOME and
// XDG_DATA_DIRS (with their standard defaults), read at each call, so tests
// can point them at a private folder.
#pragma once

// Writes into `desktop_path` (of `size` bytes) the full path of the
// launcher entry that opens `mime_type` ("application/pdf",
// "x-scheme-handler/mailto") by default. 1 when one was found, 0 otherwise
// (the buffer then empty).
int platform_xdg_default_entry(const char* mime_type, char* desktop_path, int size);

// Writes into `command` (of `size` bytes) the Exec line of the launcher
// entry at `desktop_path` (its [Desktop Entry] group). 1 when it has one, 0
// otherwise (the buffer then empty). A line that does not fit gives 0.
int platform_xdg_entry_exec(const char* desktop_path, char* command, int size);

// Both steps: the command line of the default program of `mime_type`.
// 1 and the command line, or 0 and an empty buffer.
int platform_xdg_default_command(const char* mime_type, char* command, int size);
