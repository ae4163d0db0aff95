// Recording doubles of what sheet loading asks of the main frame (see
// volume/bridge_sheet_set.h): the window title, the Find and History
// windows, and the scripted choice for a document the program does not
// view.
#include "tests/support/bridge_recorder.h"
#include "volume/bridge_sheet_set.h"

namespace {
sheet_set_record record;
} // namespace

sheet_set_record& bridge_recorder_sheet_set()
{
    return record;
}

void update_window_title(session_info*, frame_info*, view*, int)
{
    record.title_updates++;
}

void m_find_cancel(wxFrame*)
{
    record.find_cancels++;
}

void sheet_set_close_history(wxFrame*)
{
    record.history_closes++;
}

int m_open_unhandled_file(const char* extension, wxWindow*)
{
    record.unhandled_extensions.push_back(extension ? extension : "");
    return record.unhandled_answer;
}

void m_download_external(session_info*, const char* file_name, const char*, const char*,
                         wxWindow*)
{
    record.downloads.push_back(file_name ? file_name : "");
}

void volume_after_sheet_set(wxFrame*)
{
    record.after_sheet_sets++;
}
