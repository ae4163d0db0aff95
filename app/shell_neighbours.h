// The functions of the shell's neighbours (start-up, dialogs, projects,
// uploads, volumes and the feature windows) that the timers, handlers and
// first-tick action call, as the shell sees them.
#pragma once

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "app/document_calls.h"
#include "app/session_calls.h"
#include "volume/projects_aux.h"

class KendavorFrame;
class wxWindow;

// Downloads and exports (built in ui/print, download_perform.cpp); `defer`
// asks to run from the main timer instead.
void m_perform_download(KendavorFrame* frame, int defer);
// Brings tip `index`'s picture into the file cache and fills its tip_path;
// 1 when it has a local copy (ui/session/tip_of_the_day.cpp).
int fetch_tip_image(session_info* s, int index);
