// Least stand-ins of the volume numbering that merging and separating call
// after they changed the volume table; the numbering module (Sheet
// Options) replaces them. Each records its call (app/pending_calls.h).
#pragma once

struct session_info;
struct frame_info;
class wxWindow;

// Removes a number prefix from `name` when automatic numbering is on.
void volume_number_strip(session_info* session, char* name, int size);
// Renumbers every volume of the table in its order. Always true.
bool volume_number_update_all(session_info* session, frame_info* frame, wxWindow* parent);
