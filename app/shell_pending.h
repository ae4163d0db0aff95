// Least stand-ins for the functions of the shell's neighbours (start-up,
// dialogs, projects, uploads, volumes and the feature windows) that the
// timers, handlers and first-tick action call, until their modules are on
// main. Each keeps the specified interface, records its call
// (app/pending_calls.h) and does the least its callers rely on.
#pragma once

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"

class wxFrame;
class wxWindow;

// Refreshes the toolbar's tool states.
void update_toolbar(session_info* s, frame_info* f, view* v, int flag);
// True for the project kinds with measurement files (1 to 4).
bool projects_aux__is_project_kind(const session_info* s);
// Ends one open window-modal dialog per call; 0 when none was open.
// Stand-in: none is ever open, so the reason's action runs at once
// (reason 3 closes the main window).
int modal_close_all(wxFrame* frame, int reason, const char* text);
// Opens the sheet chooser.
void m_volume_select_sheet(wxFrame* frame);
// Downloads and exports; `defer` asks to run from the main timer instead.
void m_perform_download(wxFrame* frame, int defer);
// True while the volumes of a .zad archive are loaded.
bool volume_zad__volumes_loaded(const session_info* s);
// Records that the measurement file of `phase` of `volume_id` changed.
void volume_aux__mark_meas_changed(session_info* s, int phase, int volume_id);
// Keeps the project's server check-out alive.
void projects_check__keepalive(session_info* s, frame_info* f, view* v, vector* vec);
// Shows the upload thread's status; true while there is one.
bool upload__show_status(WorkerThread* worker, frame_info* f, view* v, vector* vec);
// Downloads tip `index`'s image into the file cache and fills its tip_path.
void fetch_tip_image(session_info* s, int index);
// Checks the open project in.
void project_checkin(session_info* s, frame_info* f, view* v, vector* vec, int flag,
                     wxFrame* frame);
// Continues start-up with the command-line file or the login.
void m_open_command_line_file(wxFrame* frame);
// Shows the upgrade dialog with `message` (UTF-8).
void m_show_upgrade_dialog(wxFrame* frame, const char* message, int resume_startup,
                           int daily_mode);
// Pauses the uploads; returns the number of files still queued.
int worker_pause_uploads(WorkerThread* worker);
// Resumes paused uploads.
void worker_resume_uploads(WorkerThread* worker);
// Sets the unit system of the Peek window's measuring state.
void peek_set_unit_system(wxFrame* frame, int unit_system);
