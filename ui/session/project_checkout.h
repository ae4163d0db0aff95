// Checking a project out: taking the server's check-out or a local
// project's lock, loading its description and volume list into the
// session, remembering it for the project list and starting the main
// timer; and converting an old-format local project on the way. Runs on
// the GUI thread and blocks while it talks to the server.
#pragma once

struct session_info;
struct frame_info;
struct view;
struct vector;
struct project_record;
class wxWindow;

// Milliseconds between the main timer's ticks while a project is open.
enum { MAIN_TIMER_PERIOD_MS = 60000 };

// Checks `project` out and makes it the current project. An old-format
// project is converted first and a zipped local project unpacked (the
// record then describes the new folder). A local or file-server project
// whose lock is live is refused with a message. A refusal by the server
// after the lock was taken gives the lock back at once, so a retry need not
// wait for it to go stale. Sets the view-only and read-only flags by mode
// and kind and starts the main timer where the keep-alive is needed. False
// when refused or failed; the session's current project is then the one
// before.
bool project_checkout(session_info* s, frame_info* f, view* v, vector* vec,
                      project_record* project, wxWindow* parent);

// Converts the old-format local project `project` (kind 2) into a new
// project folder, rereads the record from it (kind 3, id -1), makes it the
// project list's selection and removes the old folder's files (hidden ones
// stay, and so does the folder when anything is left in it). False, with a
// message, when the conversion or the reading fails; the old project is
// then untouched.
bool project_upgrade_to_zad(session_info* s, frame_info* f, project_record* project,
                            wxWindow* parent);
