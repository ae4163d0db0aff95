// Importing a project file (a ".zad" project archive, or a ".kdp" export of
// an old local project) as a new local project folder.
#pragma once

struct frame_info;
struct session_info;
class wxWindow;

// Imports the project file at `path`: the first member named exactly
// "project_information.txt" (old export) or "project.xml" (archive)
// decides the format. Every member must be a plain top-level file name
// and is written checked; the new folder must then hold a whole project
// (not a partial save, every document present), else it is removed and the
// error shown over `parent`. On success records the folder as the last
// checked-out project (storage 3, project id -1) and asks for the project
// list after the current load. True when a new project folder was made.
bool volume_zad_copy__import_project(session_info* session, frame_info* frame, const char* path,
                                     wxWindow* parent);

// Lets the user choose a project file over `parent` and imports it; false
// when the dialog is cancelled.
bool volume_zad_copy__import_dialog(session_info* session, frame_info* frame, wxWindow* parent);
