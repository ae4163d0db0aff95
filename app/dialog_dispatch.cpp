// What the generic window classes do themselves: the tool windows' moves
// and the trace of handlers not built yet.
#include "XRC_resource/ui_dispatch.h"
#include "app/dialog_dispatch_pending.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/report_log.h"

#include <cstring>

void ui_dispatch__not_built(const char* log_path, const char* handler)
{
    report__log(log_path, nullptr, 0, 7, handler, "not built yet");
}

void KendavorModeless::OnModelessMove(wxMoveEvent& event)
{
    if (!owner)
        return;
    const wxString name = GetName();
    if (name == "WIN_KendaCreator")
        measure_mini_save_position(owner);
    else if (name == "WIN_Review")
        group_review__save_position(owner);
    else if (name == "WIN_TurboEdit")
        m_turbo_save_position(owner);
    else if (name == "WIN_Annotation")
        annot_window_save_position(owner);
}

void PeekModeless::OnPeekModelessMove(wxMoveEvent&) {}
