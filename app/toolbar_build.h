// The main toolbar's bitmap size: swapping the tools' 32-pixel bitmaps for
// the 48-pixel ones that DLG_BitmapHost holds, and back.
#pragma once

struct frame_info;
struct session_info;
class wxFrame;
class wxWindow;

// With `size` not 0 gives the 19 tools of the main toolbar (and the eight of
// the Peek toolbar, when `peek` is given and has its toolbar) the 48-pixel
// bitmaps of `bitmap_host`'s static bitmaps; with 0 gives each tool back its
// own 32-pixel bitmap kept in session->toolbar_small_bitmaps. Tools that are
// off the toolbar keep what they have. Does not realise the toolbar.
void m_build_toolbar(session_info* session, frame_info* info, wxFrame* peek, int size,
                     wxWindow* bitmap_host);
