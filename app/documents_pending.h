// Stand-ins for the document opening module (the open dispatcher, the
// password dialog, find) and the sheet chooser, until they land.
#pragma once

#include "volume/volume_sheet_set.h"

#include <cstdint>

struct session_info;
struct frame_info;
struct view;
struct vector;
class KendavorFrame;
class wxFrame;

// The open dispatcher: a PDF or TIFF file becomes a single document (kind
// 6) of one sheet, shown through the sheet loading; anything else gets a
// message. Reports its own errors. Sets *password_needed and
// *login_needed (0 here). 1 when a document was loaded.
int file_load_random_file(session_info* session, frame_info* frame, view* v, vector* vec,
                          const char* path, int* password_needed, int* login_needed,
                          const char* program_path, wxFrame* main_frame);
// Makes a volume's page current and opens the Find window on it.
bool m_find_goto_sheet(KendavorFrame* frame, int volume_index, int page, int flag,
                       const char* search_term, KendavorFrame* parent);
// Opens the Select Sheet dialog.
void m_volume_select_sheet(KendavorFrame* frame);
// Runs the document center (built in ui/projects).
void select_project(KendavorFrame* frame);
