// Closing the tool windows and the open modal dialogs.
#include "app/kendavor_frame.h"

void KendavorFrame::m_modeless_close_all(bool, bool) {}

int KendavorFrame::modal_close_all(int, const wxString&)
{
    return 0;
}
