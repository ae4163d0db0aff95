// What check-in and a lost check-out call in other modules (annotations,
// the toolbar's sheet name), with the Peek window's unloading
// (app/peek_calls.h). The shell's own
// projects_aux__unload and modal_close_all_forward are declared here too;
// the shell defines them.
#pragma once

#include "app/peek_calls.h"
#include "ui/annot/store/annot_links.h"
#include "volume/projects_aux.h"
// unprepare_volume, which check-in and a lost check-out call.
#include "measure/model/meas_write_volume.h"

struct session_info;
struct frame_info;
struct view;
struct vector;
class wxFrame;

// The toolbar's phase label (defined with the sheet steps, ui/sheets).
void update_toolbar_sheet_name(session_info* session, frame_info* frame, vector* vec, int phase,
                               int flag);

// Asks the main frame to close every dialog and, for reason 4, then to
// unload the project and show `message` (defined by the shell).
void modal_close_all_forward(wxFrame* main_frame, int reason, const char* message);
