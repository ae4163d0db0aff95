// What making a sheet or a volume current asks of the main frame and its
// windows: the toolbar, the window title, the Find and History windows, and
// the user's choice for a document the program does not view. Declared
// here so that the volume layer stays free of the toolkit; the application
// defines them, and core tests link recording doubles.
#pragma once

#include "core/bridge_session_state.h"

struct frame_info;
struct session_info;
struct vector;
struct view;
class wxFrame;
class wxWindow;

// Shows "Viewing: " or "Editing: " with the volume and sheet name on the
// toolbar of the window whose records are given.
void update_toolbar_sheet_name(session_info* session, frame_info* frame, vector* vec, int phase,
                               int peek);
// Ends a running text search of the Find window.
void m_find_cancel(wxFrame* main_frame);
// Closes the annotation History window of the main frame when it is open.
void sheet_set_close_history(wxFrame* main_frame);
// Asks what to do with a document of extension `extension` that the
// program does not view: 1 download it, 2 open it with the system's
// program, anything else: nothing.
int m_open_unhandled_file(const char* extension, wxWindow* parent);
// Saves the document at `local_path` under a name the user picks
// (`file_name` and `extension` suggest it).
void m_download_external(session_info* session, const char* file_name, const char* extension,
                         const char* local_path, wxWindow* parent);
// Refreshes the frame after its current sheet changed.
void volume_after_sheet_set(wxFrame* frame);
