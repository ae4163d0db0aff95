// The translation and trace helpers of the projects windows (declared in
// projects_dlg.h), apart so that the plain rules need nothing else.
#include "ui/projects/projects_dlg.h"

#include "core/records/session_info.h"
#include "core/report_log.h"

#include <wx/intl.h>

std::string projects_tr(const char* text)
{
    return std::string(wxGetTranslation(wxString::FromUTF8(text)).utf8_str());
}

void projects_trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "projects_dialog", line, REPORT_TRACE, text, nullptr);
}

bool projects_frame_live(const session_info* s)
{
    return s->local_projects_path[0] != 0;
}
