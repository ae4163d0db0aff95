// Recording doubles of the converter's event bridge and the Find window's
// controls, for tests that run the PDF operations and the text search
// without the application.
#include "tests/support/bridge_documents_recorder.h"

#include "core/bridge_converter_events.h"
#include "core/bridge_find_window.h"
#include "core/util_string.h"

namespace {
documents_recording recording;
} // namespace

documents_recording& bridge_recorder_documents()
{
    return recording;
}

void* converter_events_begin(int mode)
{
    recording.event_modes.push_back(mode);
    return &recording;
}

void converter_events_process(void*)
{
    recording.event_steps++;
    if (recording.during_events)
        recording.during_events();
}

void converter_events_end(void*)
{
    recording.event_ends++;
}

void find_window_text(wxWindow*, char* text, int size)
{
    util_strncpy(text, recording.find_text.c_str(), size);
}

void find_window_set_status(wxWindow*, const char* text)
{
    recording.find_status = text ? text : "";
}

void find_window_enable_steps(wxWindow*, bool enable)
{
    recording.steps_enabled = enable;
}

void find_window_reopen(wxFrame*)
{
    recording.reopens++;
}
