// What the sheet view needs of the volume layer, declared with its
// interface until that layer defines it.
#pragma once

struct frame_info;
struct session_info;
struct view;

// Fetches the file of the view's current sheet of a linked project into
// the view's full_path; the caller checks whether the file exists after.
void volume_get__internet_sheet(session_info* s, frame_info* f, view* v);
