// Making a sheet of the loaded volume current.
#pragma once

struct frame_info;
struct session_info;
struct vector;
struct view;

// The view to give a newly shown sheet.
struct init_view {
    double zoom;
    double pan_x;
    double pan_y;
};

// Makes sheet `index` of the loaded volume current in the view, in phase
// `phase` (-1: the vector's shown phase), applying `initial` when given.
// 1 when the sheet is shown; 0 after a failure it has reported; -1 when the
// sheet is a file the program does not view and was handed to the user.
int volume_sheet__set(session_info* session, int peek, frame_info* frame, view* v, vector* vec,
                      int index, int phase, const init_view* initial);
