// Stand-ins for the tool windows' close and follow operations until their
// modules land: each only traces that it was called (level 7), so the
// closers' order shows in the trace log.
#include "app/tool_windows_pending.h"

#include "app/kendavor_frame.h"
#include "core/report_log.h"

namespace {

void called(KendavorFrame* frame, const char* name)
{
    report__log(frame->session_info.log_path, "tool_windows_pending", 0, 7, name, "(stand-in)");
}

} // namespace

void m_measure_scale_close(KendavorFrame* frame, int)
{
    called(frame, "m_measure_scale_close");
}

void vector_select__clear(KendavorFrame* frame)
{
    called(frame, "vector_select__clear");
}

void m_find_close(KendavorFrame* frame)
{
    called(frame, "m_find_close");
}

void group_review__close_if_open(KendavorFrame* frame)
{
    called(frame, "group_review__close_if_open");
}

void history_window_close(KendavorFrame* frame)
{
    called(frame, "history_window_close");
}

void measure_mini_dialog_close(KendavorFrame* frame)
{
    called(frame, "measure_mini_dialog_close");
}

bool volume_auto__clear_rects(KendavorFrame* frame)
{
    called(frame, "volume_auto__clear_rects");
    return false;
}

void image__refresh_all(KendavorFrame* frame)
{
    called(frame, "image__refresh_all");
}

void m_close_turbo_edit(KendavorFrame* frame, bool)
{
    called(frame, "m_close_turbo_edit");
}

void annot_close(KendavorFrame* frame)
{
    called(frame, "annot_close");
}

void m_turbo_edit_sheet_changed(KendavorFrame* frame)
{
    called(frame, "m_turbo_edit_sheet_changed");
}

void measure_mini_sheet_change(KendavorFrame* frame)
{
    called(frame, "measure_mini_sheet_change");
}

void annot_sheet_changed(KendavorFrame* frame)
{
    called(frame, "annot_sheet_changed");
}
