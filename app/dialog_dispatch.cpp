// What the generic window classes do themselves: the tool windows' moves
// and closes, and the trace of handlers not built yet.
#include "XRC_resource/ui_dispatch.h"
#include "app/window_position_savers.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/measure_windows.h"
#include "app/peek_frame_header.h"
#include "app/tool_windows.h"
#include "app/feature_windows.h"
#include "core/report_log.h"

#include <cstring>

void ui_dispatch__not_built(const char* log_path, const char* handler)
{
    report__log(log_path, nullptr, 0, 7, handler, "not built yet");
}

namespace {

// Saves the place of the tool window `name` when it is one whose place is
// remembered.
void save_position(KendavorFrame* owner, const wxString& name)
{
    if (name == "WIN_KendaCreator")
        measure_mini_save_position(owner);
    else if (name == "WIN_Review")
        group_review__save_position(owner);
    else if (name == "WIN_TurboEdit")
        m_turbo_save_position(owner);
    else if (name == "WIN_Annotation")
        annot_window_save_position(owner);
}

// The close of the tool window `name` that its own close button runs.
void close_as_its_button(KendavorFrame* owner, const wxString& name)
{
    if (name == "WIN_MeasureScale")
        m_measure_scale_close(owner, wxID_CANCEL);
    else if (name == "WIN_Find")
        m_find_close(owner);
    else if (name == "WIN_Review")
        group_review__close_if_open(owner);
    else if (name == "WIN_History")
        history_window_close(owner);
    else if (name == "WIN_KendaCreator")
        measure_mini_dialog_close(owner);
    else if (name == "WIN_TurboEdit")
        m_close_turbo_edit(owner);
    else if (name == "WIN_Annotation")
        annot_close(owner);
}

} // namespace

void KendavorModeless::OnModelessMove(wxMoveEvent&)
{
    if (owner)
        save_position(owner, GetName());
}

void KendavorModeless::OnModelessClose(wxCloseEvent&)
{
    // The event is handled here, so the toolkit never destroys the window
    // the frame keeps as a member.
    const wxString name = GetName();
    if (owner)
        close_as_its_button(owner, name);
    if (IsShown()) {
        if (owner)
            save_position(owner, name);
        Hide();
    }
}

void PeekModeless::OnPeekModelessMove(wxMoveEvent&) {}

void PeekModeless::OnPeekModelessClose(wxCloseEvent&)
{
    if (owner && GetName() == "WIN_MeasureScalePeek")
        peek_measure_scale_close(owner, wxID_CANCEL);
    if (IsShown())
        Hide();
}
