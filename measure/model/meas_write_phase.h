// One phase's measurement file of any volume of the open project, apart
// from the measuring state: its name, whether it is empty or has content,
// and reading it into a store of its own.
#pragma once

struct session_info;
struct frame_info;
struct vector_saved;

// A new path "<folder>volume_<id>_<phase, two digits>_measurements.txt"
// (the folder ends in a separator), freed by the caller; null when out of
// memory or without a folder.
char* get_measurements_path(int phase, int volume_id, const char* folder);

// Where the phase's file is, fetched first for a server project: a new path
// (caller frees), with the contents in *fetched_text (caller frees) and
// *length when `with_text`. Null when the fetch failed (logged with the
// volume id; with an `issue`, that is sent as the problem report and the
// user told) or the project kind keeps no files.
char* meas_write__phase_path(session_info* session, int phase, int volume_id, const char* issue,
                             bool with_text, char** fetched_text, int* length);

// True when the phase of the volume has no usable file: missing, fewer
// than 140 bytes, or a server project's file that could not be fetched
// (the user has been told). False for a project that keeps no files.
bool meas_write__phase_file_empty(session_info* session, int phase, int volume_id);

// True when the phase's file has groups or annotations; false without a
// usable file, when a server project's file could not be fetched (the user
// has been told) or the project keeps no files.
bool meas_write__phase_has_content(session_info* session, int phase, int volume_id);

// Reads the phase's file into a new store (freed with vector_saved__free),
// `modified` and `upload_pending` clear; an empty file is an empty store.
// Null, without telling the user, for an older file's header, a failed
// fetch or read, a missing local file or a project that keeps no files.
// A file that breaks off gives the store read so far, marked `partial` and
// without a path, so it can never be written back over its file.
vector_saved* meas_write__load_phase_store(session_info* session, int phase, int volume_id,
                                           frame_info* frame);
