// The measuring windows as the measurement tools UI finds them: the loaded
// dialogs and tool windows of the main frame by their XRC names, their
// controls, and the help pages their help buttons open.
#pragma once

#include "app/ui_find.h"

#include <wx/window.h>
#include <wx/xrc/xmlres.h>

struct session_info;
class wxTopLevelWindow;

// The top-level window `name` that belongs to `main_frame` (the frame
// itself, a child or a child's child): a window member of the main frame
// is made when it has not been; null when there is none.
wxTopLevelWindow* measure_window(wxWindow* main_frame, const char* name);

// The same when the window has been made, else null; never makes it (for
// closing and "is it open?" checks: a window never made is not open).
wxTopLevelWindow* measure_window_if_created(wxWindow* main_frame, const char* name);

// Whether that window has been made and is shown.
bool measure_window_shown(wxWindow* main_frame, const char* name);

// Opens the help page `page` (such as "measuretool.php") under
// "/help_topics/" of the web server named by the setting /Server/WebOrigin,
// in the default browser with a busy cursor while it starts. Nothing
// without that setting.
void measure_help_topic_open(session_info* s, const char* page);
