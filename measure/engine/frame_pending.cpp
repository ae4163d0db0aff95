// Least behaviour of the frame, tools UI, and volume calls of the
// measuring engine.
#include "measure/engine/frame_pending.h"

#include "core/records/view.h"

void m_setup_tool_state(wxFrame*) {}
