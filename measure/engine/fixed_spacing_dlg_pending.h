// The Fixed Spacing dialog of a Draw Row (the measurement tools UI owns
// it). Its close handler sets the row's spacing and starts the row; until
// the dialog is built this least form only counts the calls.
#pragma once

struct frame_info;
struct session_info;
struct vector;
struct view;

// Opens the dialog for the row prepared in `v`.
void m_run_fixed_spacing_dlg(session_info* s, frame_info* f, view* w, vector* v);

// Calls of m_run_fixed_spacing_dlg so far.
int& fixed_spacing_dlg_pending_calls();
