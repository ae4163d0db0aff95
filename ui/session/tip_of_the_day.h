// The tip of the day of the Login dialog: once a day the tips script names
// a picture or a list of pictures; they are kept in the file cache and the
// Login dialog shows the first, cycling through a list on the frame's two
// tip timers while it is open.
#pragma once

struct session_info;
class wxWindow;

// The login's tip step: asks the tips script at the first login of the
// day (until it answers once), else reads the stored addresses, and fills
// the session's tip picture path or its tip table.
void tip_of_the_day_step(session_info* session);

// Finds `url` in the file cache or downloads it there; `path` (of `size`
// bytes) gets the local file, or is emptied. 1 when there is a local file.
int tip_fetch_into_cache(session_info* session, const char* url, char* path, int size);

// Brings tip `index`'s picture into the file cache and records its local
// path. 1 when the tip has a local copy now, 0 otherwise.
int fetch_tip_image(session_info* session, int index);

// The Login dialog's tip: the day's picture (or the first of a series,
// which then starts the fetch switch and the two tip timers) on its tip
// button; the built-in picture stays when none loads.
void tip_show_on_login(session_info* session, wxWindow* dialog);

// Opens the tip's learn page (/TOTD/Learn_URL) when it is an http or https
// address; nothing otherwise.
void tip_open_learn_page(session_info* session);
