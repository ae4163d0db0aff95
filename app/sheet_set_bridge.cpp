// The main frame's side of making a sheet current (see
// volume/bridge_sheet_set.h).
#include "app/kendavor_frame.h"
#include "app/tool_windows.h"
#include "volume/bridge_sheet_set.h"

void sheet_set_close_history(wxFrame* main_frame)
{
    if (KendavorFrame* frame = dynamic_cast<KendavorFrame*>(main_frame))
        history_window_close(frame);
}
