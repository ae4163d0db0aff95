// Small helpers the library's dialogs share: their trace line and a
// control of a loaded dialog found by its XRC name.
#pragma once

#include "app/ui_find.h"

#include "core/records/session_info.h"
#include "core/report_log.h"

#include <wx/window.h>
#include <wx/xrc/xmlres.h>

// A trace line of the library's dialogs (source name `source`, level 7).
inline void library_dialog_trace(session_info* s, const char* source, int line, const char* text)
{
    report__log(s->log_path, source, line, REPORT_TRACE, text, nullptr);
}

// Handlers do nothing once the main window is closing (the data folder
// path is emptied first).
inline bool library_dialog_running(const session_info* s)
{
    return s->running_marker[0] != 0;
}
