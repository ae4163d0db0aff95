// A local project folder handed to the open dispatcher (a folder holding
// "project.xml", named on the command line): it is checked out as the
// document center checks out a local project, and its first plan volume
// is loaded, so that what follows a load shows its first sheet (and Select
// Sheet, for a volume of several sheets).
#pragma once

struct session_info;
struct frame_info;
struct view;
struct vector;
class wxFrame;
class wxWindow;

// True when `path` names a folder that holds "project.xml".
bool file_is_project_folder(const char* path);

// Checks the project folder at `path` out, under its absolute path, and
// makes its first plan volume current (none when it has no plan volume).
// True when the project is open; false after the user was told why not (a
// description that cannot be read, a path too long to keep, the lock of
// another session). A failure asks for the document center after the load
// (`show_projects_after_load`), where local projects are opened.
bool file_open_project_folder(session_info* session, frame_info* frame, view* v, vector* vec,
                              const char* path, wxFrame* main_frame, wxWindow* parent);
