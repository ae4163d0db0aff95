// The program title the library's messages take as caption; the shell
// defines the real one.
#include "core/bridge_app_title.h"

const char* app_title(int, const char* text)
{
    return text ? text : "Kendavor";
}

// The library window, recorded: these tests check that the library's
// operations refill or reopen it, not the window itself.
#include "tests/ui/library/library_window_double.h"

library_window_record& library_window_calls()
{
    static library_window_record record;
    return record;
}

void library__fill_entries_list(session_info*, vector*, bool, wxWindow*)
{
    library_window_calls().fills++;
}

int library__open_dlg(wxWindow*)
{
    library_window_calls().opens++;
    return 0;
}
