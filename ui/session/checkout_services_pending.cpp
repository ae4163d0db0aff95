// Least stand-ins (see checkout_services_pending.h).
#include "ui/session/checkout_services_pending.h"

#include <wx/frame.h>

void peek_unload_and_hide(wxFrame* peek)
{
    if (peek)
        peek->Hide();
}

