// Least stand-ins of what making a sheet current asks of modules not built
// yet (see volume/bridge_sheet_set.h): the Find window's search.
#include "volume/bridge_sheet_set.h"

// No text search runs until the Find window lands.
void m_find_cancel(wxFrame*) {}
