// The main frame's side of a click in the sheet's history corner (see
// measure/engine/bridge_windows.h): the Sheet History window opens, or
// closes when it is open.
#include "app/kendavor_frame.h"
#include "app/tool_windows.h"
#include "app/feature_windows.h"
#include "measure/engine/bridge_windows.h"

void history_window_toggle(wxFrame* main_frame)
{
    auto* frame = dynamic_cast<KendavorFrame*>(main_frame);
    if (!frame)
        return;
    if (history_window_is_open())
        history_window_close(frame);
    else
        history_window_show(frame);
}
