// Least behaviour of the grid dialog: the call is counted, nothing opens.
#include "measure/engine/grid_dialog_pending.h"

int& grid_dialog_pending_opens()
{
    static int opens = 0;
    return opens;
}

void m_run_grid_dlg(wxFrame*)
{
    grid_dialog_pending_opens()++;
}
