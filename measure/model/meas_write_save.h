// Saving the loaded volume's measurement file: writing the current phase's
// store on the main timer, uploading it (and a changed item library) to the
// project server, and saving with retries when the volume is closed.
//
// A written file stays `upload_pending` until the server accepts it. While
// it is pending in a server project, every upload call (the main timer's
// tick, closing the volume, marking sheets) sends the file on disk again
// even when nothing changed since, so a volume closed after a failed upload
// never leaves an old server copy to be pulled back over the edits.
#pragma once

#include "core/records/session_info.h"

struct vector;

// Writes the current phase's store when it is modified (not in basic
// mode): the text just written (caller frees, or hands it to an upload)
// with its length; null when there was nothing to write (*length 0) or
// when the file could not be written (*length -1, the store still
// modified). Null without a current phase, store or `length`.
char* measure_write(vector* vec, int* length);

// With `skip` set: frees `text` and answers true. Otherwise as
// measure_server_upload.
bool measure_server_save(session_info* session, const request_context* request, vector* vec,
                         char* text, int length, int skip);

// Saves, compresses and uploads the item library of `session` when it has
// changes (its failures are reported, not returned), then uploads the
// measurement `text` of a server volume whose file is pending, through
// `request` (its user id, its connection, its problem reports; the main
// timer passes its own request record, every other caller the session).
// Without a text a pending file is sent from disk. Always takes over
// `text`. False only when the measurement upload failed (reported as a
// problem, nothing shown).
bool measure_server_upload(session_info* session, const request_context* request, vector* vec,
                           char* text, int length);

// Writes the current phase's store (when modified) and uploads it, up to
// three times 2 s apart, marking the store modified again before each
// retry so that the file is written anew; a file that could not be written
// counts as a failed attempt. After three failures the user is told once.
// A local project's changed file is recorded for the archive.
void measure_save_retry(session_info* session, vector* vec, int volume_id);

// Pushes the measurement file of `phase` of `volume_id` through `request`:
// `text` (`length` bytes, taken over and freed) first, then the file at
// `path` read anew, up to three attempts 2 s apart. After three failures
// the user is told once, as measure_save_retry tells. 1 when the server
// took the file.
int measure_push_retry(const request_context* request, int phase, int volume_id,
                       const char* path, char* text, int length);

// How the retries wait. Tests replace it to count the waits without
// waiting; null restores the real sleep.
typedef void (*meas_write_sleep_function)(int seconds);
void meas_write__set_retry_sleep(meas_write_sleep_function sleep);
