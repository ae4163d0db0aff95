// The Peek window's calls for modules that must not see its class (its
// header pulls the generated handler declarations): its position as the
// project-link reload reads and restores it, and its unloading. Each
// forwards to the PeekFrame method of its name.
#pragma once

class wxFrame;

// PeekFrame::m_get_position of the Peek window `peek`.
void peek_get_position(wxFrame* peek, int* volume_id, int* sheet_index, int* sheet_id);
// PeekFrame::m_set_position.
void peek_set_position(wxFrame* peek, int volume_id, int sheet_index, int sheet_id);
// PeekFrame::m_close_image.
void peek_close_image(wxFrame* peek);
// PeekFrame::m_unload_and_hide of `peek`; nothing for none.
void peek_unload_and_hide(wxFrame* peek);
