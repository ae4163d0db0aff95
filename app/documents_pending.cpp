// Stand-ins for the Find window's sheet step and the sheet chooser (see
// documents_pending.h).
#include "app/documents_pending.h"
#include "app/pending_calls.h"

bool m_find_goto_sheet(KendavorFrame*, int, int, int, const char*, KendavorFrame*)
{
    return false;
}

void select_project(KendavorFrame*)
{
    pending_call("select_project");
}

void m_new_project_dlg(KendavorFrame*, int download)
{
    pending_call("m_new_project_dlg", std::to_string(download));
}
