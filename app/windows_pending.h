// Least stand-ins for the feature windows and sheet actions that the
// toolbar, key and canvas handlers open, until their modules are on main.
// Each keeps the specified interface, records its call
// (app/pending_calls.h) and does nothing else.
#pragma once

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"

#include <string>

class wxFrame;
class wxWindow;

void m_modeless_close_all(wxFrame* frame, bool keep_creator, bool keep_other);
void modeless_close_to_print(wxFrame* frame);
void select_project(wxFrame* frame);
void m_prior_sheet(session_info* s, frame_info* f, view* v, vector* vec, int peek, int ctrl_only,
                   wxFrame* frame);
void m_next_sheet(session_info* s, frame_info* f, view* v, vector* vec, void* none, int peek,
                  int ctrl_only, wxFrame* frame);
void m_download_dlg(wxFrame* frame, int mode);
void m_run_item_creator_dlg(wxFrame* frame);
void items__open_dlg(wxFrame* frame);
void m_close_turbo_edit(wxFrame* frame);
void group_review__close_if_open(wxFrame* frame);
void history_window_close(session_info* s, frame_info* f, view* v, vector* vec);
void m_find_close(wxFrame* frame);
// True when there were auto-type rectangles to clear.
bool volume_auto__clear_rects(session_info* s);
void annot_close(session_info* s, frame_info* f, view* v, vector* vec, wxWindow* annotation);
void volume_store_rotate_flag(session_info* s, frame_info* f, view* v, int rotation, int a, int b,
                              wxFrame* frame);
void m_open_find_window(wxFrame* frame);
void m_run_symbol_design_dlg(wxFrame* frame, int a, int b);
void debug_offer_do_dlg(wxFrame* frame);
void m_run_measure_tool_dlg(wxFrame* frame, int mode);
void measure_mini_dialog_open(wxFrame* frame);
void m_measure_scale_open(wxFrame* frame, int mode);
void m_save_window_geometry(wxFrame* frame);
void setup_tool_state(session_info* s, frame_info* f, view* v, vector* vec, wxWindow* creator);
// The program's title for a caption: the edition's name, then `text` when
// given.
std::string app_title(int organizer, const char* text);
