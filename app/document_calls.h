// The open dispatcher, the sheet chooser, the document center and the New
// Project dialog as the shell calls them, and the Find window's sheet step.
#pragma once

#include "volume/volume_sheet_set.h"

#include <cstdint>

struct session_info;
struct frame_info;
struct view;
struct vector;
class KendavorFrame;
class wxFrame;

// The open dispatcher (ui/documents/file_open.cpp): classifies `path` (a
// file, or a "kdv:" address fetched over https) and opens it as a link
// project (kind 5), a single PDF or image (kind 6) or a project archive;
// `program_path`'s folder is tried for a path that does not exist. Reports
// its own errors. *password_needed is 1 when the PDF asks for a password;
// *login_needed is always 0. 1 when something was opened.
int file_load_random_file(session_info* session, frame_info* frame, view* v, vector* vec,
                          const char* path, int* password_needed, int* login_needed,
                          const char* program_path, wxFrame* main_frame);
// Makes a volume's page current and opens the Find window on it (built in
// ui/documents, find_window.cpp): with `search_term`, searching it; without,
// only when `flag` is set. False when the volume or the page cannot be shown.
bool m_find_goto_sheet(KendavorFrame* frame, int volume_index, int page, int flag,
                       const char* search_term, KendavorFrame* parent);
// Asks for the password of the protected PDF at `path` and opens it again
// with it (the PDF Password dialog, ui/sheets/pdf_password_dlg.cpp).
void m_pdf_password_dlg(wxFrame* main_frame, const char* path);
// Opens the Select Sheet dialog.
void m_volume_select_sheet(KendavorFrame* frame);
// Runs the document center (built in ui/projects).
void select_project(KendavorFrame* frame);
// Opens the New Project dialog (built in ui/projects; with `download`, for the project being
// downloaded: session_info.pending_download_title).
void m_new_project_dlg(KendavorFrame* frame, int download);
// Empties the texts the New Project dialog starts from (built in ui/projects).
void new_project_request_clear(session_info* s);
