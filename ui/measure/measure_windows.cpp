// Finding the measuring windows and opening their help pages.
#include "ui/measure/measure_windows.h"

#include "app/ui_window_member.h"
#include "core/bridge_busy_cursor.h"
#include "core/platform_web_page.h"
#include "core/records/session_info.h"
#include "ui/measure/scale_window_place.h"

#include <wx/config.h>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/toplevel.h>

namespace {

// Finds the measuring windows, opens their help pages and lists the displays. measure_window asks
// for a member of the main frame first and falls back to a search of the existing top-level
// windows. measure_window_shown uses the search alone, so asking has no side effect.
bool belongs_to(wxWindow* window, wxWindow* main_frame)
{
    for (wxWindow* w = window; w; w = w->GetParent())
        if (w == main_frame)
            return true;
    return false;
}

} // namespace

wxTopLevelWindow* measure_window_if_created(wxWindow* main_frame, const char* name)
{
    if (!main_frame || !name)
        return nullptr;
    // The name alone is not enough, since a window of the same name may belong to another frame.
    for (wxWindow* w : wxTopLevelWindows)
        if (w->GetName() == name && belongs_to(w, main_frame))
            return dynamic_cast<wxTopLevelWindow*>(w);
    return nullptr;
}

wxTopLevelWindow* measure_window(wxWindow* main_frame, const char* name)
{
    if (main_frame && ui_window_by_name)
        if (wxTopLevelWindow* member = ui_window_by_name(main_frame, name))
            return member;
    return measure_window_if_created(main_frame, name);
}

bool measure_window_shown(wxWindow* main_frame, const char* name)
{
    wxTopLevelWindow* window = measure_window_if_created(main_frame, name);
    return window && window->IsShown();
}

void measure_help_topic_open(session_info* s, const char* page)
{
    // The false keeps wxWidgets from creating a configuration object when none is set.
    wxConfigBase* config = s && s->config ? s->config : wxConfigBase::Get(false);
    wxString origin = config ? config->Read("/Server/WebOrigin", wxString()) : wxString();
    if (origin.empty() || !page)
        return;
    // The whole address is the look-up key, so a catalogue can name another page for a language;
    // without an entry it stays unchanged.
    wxString address = wxGetTranslation(origin + "/help_topics/" + wxString::FromUTF8(page));
    bridge_busy_cursor_begin();
    platform_open_web_page(address.utf8_str());
    bridge_busy_cursor_end();
}

std::vector<display_area> measure_displays()
{
    std::vector<display_area> out;
    for (unsigned i = 0; i < wxDisplay::GetCount(); i++) {
        wxDisplay d(i);
        // The client area leaves out space the desktop reserves, such as a taskbar, so both
        // rectangles are passed on.
        const wxRect g = d.GetGeometry(), c = d.GetClientArea();
        out.push_back(display_area{g.x, g.y, g.width, g.height, c.x, c.y, c.width, c.height});
    }
    return out;
}
