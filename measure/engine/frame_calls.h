// The calls the measuring engine makes into the main frame, the
// measurement tools UI and the volume layer, which those define.
#pragma once

#include "core/bridge_session_state.h"
#include "core/records/geom_types.h"
#include "measure/engine/bridge_sheet_steps.h"

class wxFrame;
class wxWindow;
struct frame_info;
struct session_info;
struct vector;
struct view;

// Refreshes the Kenda-Creator's tool line, buttons and quantity for the
// current tool and group (the item windows define it).
void m_setup_tool_state(wxFrame* main_frame);
// Gives the canvas the keyboard focus unless it has it (the frame defines it).
void set_focus_if_needed(wxWindow* canvas);
// The sheet image's width in inches (DPI below 2 counts as 150; the volume
// layer defines it).
double volume_sheet__width_inches(const view* w);
