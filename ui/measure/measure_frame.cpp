// The main frame as the measuring handlers use it.
#include "ui/measure/measure_frame.h"

#include "app/kendavor_frame.h"
#include "core/report_log.h"
#include "measure/engine/vector_measure.h"

#include <wx/dialog.h>

// Spares the measuring handlers from unpacking the frame: these wrappers pass its session, view
// and measuring records to the engine and the log, and find its dialogs by name.
void measure_trace(KendavorFrame* frame, const char* source, int line, const char* text)
{
    report__log(frame->session_info.log_path, source, line, REPORT_TRACE, text, nullptr);
}

void measure_off(KendavorFrame* frame, bool keep_undo, bool keep_selection)
{
    vector__measure_off(&frame->session_info, &frame->frame_info, &frame->view, &frame->vector,
                        keep_undo, keep_selection);
}

void measure_regenerate(KendavorFrame* frame)
{
    vector__regen_all(&frame->session_info, &frame->frame_info, &frame->view, false);
}

wxDialog* measure_dialog(KendavorFrame* frame, const char* name)
{
    return frame->m_find_dialog(name);
}

void measure_end_dialog(KendavorFrame* frame, const char* name, int code)
{
    // The lookup does not create the dialog, so ending one that was never opened does nothing.
    if (wxDialog* dialog = frame->m_find_dialog_if_created(name))
        dialog->EndModal(code);
}

// An empty first character of the marker is the whole test.
bool measure_frame_closing(KendavorFrame* frame)
{
    return frame->session_info.running_marker[0] == 0;
}
