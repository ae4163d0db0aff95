// Letting the GUI process events while the PDF converter runs.
#include "app/kendavor_app.h"

#include "core/bridge_converter_events.h"

#include <wx/utils.h>

namespace {

// What converter_events_begin did, for converter_events_end to undo.
struct converter_wait {
    wxWindowDisabler* disabler;
    int saved_in_yield;
};

} // namespace

void* converter_events_begin(int mode)
{
    converter_wait* wait = new converter_wait{nullptr, in_yield};
    if (mode == CONVERTER_RESPONSIVE)
        in_yield = 1;
    else
        wait->disabler = new wxWindowDisabler();
    return wait;
}

void converter_events_process(void*)
{
    if (wxTheApp)
        wxTheApp->Yield(true);
}

void converter_events_end(void* token)
{
    converter_wait* wait = static_cast<converter_wait*>(token);
    if (!wait)
        return;
    delete wait->disabler;
    in_yield = wait->saved_in_yield;
    delete wait;
}
