// Least stand-in of the export of the sheet shown as a one-page PDF with
// its measurements, which the download dialog runs instead of opening
// while the Review or History window is open (records its call).
#pragma once

struct session_info;
struct frame_info;
struct view;
struct vector;
class wxWindow;

void review_export(session_info* s, frame_info* f, view* v, vector* vec, wxWindow* parent);
