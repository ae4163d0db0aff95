// The Peek window's position as the project-link reload reads and restores
// it, for modules that must not see the Peek window's class (its header
// pulls the generated handler declarations). Defined with the Peek
// window's stand-in; each forwards to the PeekFrame method of its name.
#pragma once

class wxFrame;

// PeekFrame::m_get_position of the Peek window `peek`.
void peek_get_position(wxFrame* peek, int* volume_id, int* sheet_index, int* sheet_id);
// PeekFrame::m_set_position.
void peek_set_position(wxFrame* peek, int volume_id, int sheet_index, int sheet_id);
// PeekFrame::m_close_image.
void peek_close_image(wxFrame* peek);
