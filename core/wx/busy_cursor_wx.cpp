// The busy cursor on the toolkit (see core/bridge_busy_cursor.h).
#include "core/bridge_busy_cursor.h"

#include <wx/utils.h>

void bridge_busy_cursor_begin()
{
    wxBeginBusyCursor();
}

void bridge_busy_cursor_end()
{
    wxEndBusyCursor();
}
