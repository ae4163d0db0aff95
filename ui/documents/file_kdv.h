// Project link files: reading one into a link project (kind 5), reading it
// again once it is a minute old, and the address of the document a view
// shows. GUI thread only; the fetches block.
#pragma once

#include "app/bridge_link_reload.h"
#include "ui/documents/kdv_volume_list.h"

#include <cstdint>

struct session_info;
struct frame_info;
struct view;
struct vector;
struct volume_record;
class wxWindow;

// Reads the link file at `path`, fetches the project XML of each marker it
// holds (KDV, then ZRT, then KDV2) and builds the link project's
// description and volumes (session->kdv_volumes, expected empty). With
// `report_success` the chosen address is reported to the server. On
// failure the user is told "Error loading project documents for:" with the
// path and the project is unloaded. True when the link project was built.
bool file_load_kdv_file(session_info* session, frame_info* frame, view* v, vector* vec,
                        const char* path, bool report_success);

// file_check_kdv_relead, the reload the sheet lists ask for: app/bridge_link_reload.h.

// The clock of the reload rule, seconds since 1970; tests put their own.
using kdv_clock = int64_t (*)();
void file_kdv_set_clock(kdv_clock clock);
int64_t file_kdv_now();
