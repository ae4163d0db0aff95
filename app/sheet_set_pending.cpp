// Least stand-ins of what making a sheet current asks of modules not built
// yet (see volume/bridge_sheet_set.h): the Find window's search, the choice
// for a document the program does not view, saving such a document, and
// the frame's refresh after a sheet change.
#include "volume/bridge_sheet_set.h"

// No text search runs until the Find window lands.
void m_find_cancel(wxFrame*) {}

// Nothing is offered: the document is left alone.
int m_open_unhandled_file(const char*, wxWindow*)
{
    return 0;
}

void m_download_external(session_info*, const char*, const char*, const char*, wxWindow*) {}

void volume_after_sheet_set(wxFrame*) {}
