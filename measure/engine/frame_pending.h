// Stand-ins for the calls the measuring engine makes into the main frame,
// the measurement tools UI, sheet navigation and the volume layer, with
// the interfaces those will have and the least behaviour. The navigation
// calls are recorded in `frame_pending_calls` so that the engine's tests
// can read them back. They go away when their owners land.
#pragma once

#include "core/bridge_session_state.h"
#include "core/records/geom_types.h"

class wxFrame;
class wxWindow;
struct frame_info;
struct session_info;
struct vector;
struct view;

// What the stand-ins were asked to do, newest last; cleared by the tests.
struct frame_pending_record {
    int next_sheets;         // m_next_sheet calls
    int prior_sheets;        // m_prior_sheet calls
};
frame_pending_record& frame_pending_calls();

// Refreshes the Item Creator's tool-state controls.
void m_setup_tool_state(wxFrame* main_frame);
// Sheet navigation.
void m_next_sheet(session_info* s, frame_info* f, view* w, vector* v, void* sheet_list,
                  bool to_last, bool ctrl, wxFrame* main_frame);
void m_prior_sheet(session_info* s, frame_info* f, view* w, vector* v, bool to_first, bool ctrl,
                   wxFrame* main_frame);
// Gives the canvas the keyboard focus unless it has it (the frame defines it).
void set_focus_if_needed(wxWindow* canvas);
// The sheet image's width in inches (DPI below 2 counts as 150; the volume
// layer defines it).
double volume_sheet__width_inches(const view* w);
