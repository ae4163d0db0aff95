// Least stand-ins of the library windows; see the header.
#include "ui/library/library_pending.h"

library_pending_record& library_pending_calls()
{
    static library_pending_record record;
    return record;
}

void library__fill_entries_list(session_info*, vector*, bool, wxWindow*)
{
    library_pending_calls().fills++;
}

int library__open_dlg(wxWindow*)
{
    library_pending_calls().opens++;
    return 0;
}
