// The web addresses of a link annotation: one address without texts opens
// at once, otherwise a pop-up menu offers them. Only web addresses (http,
// https) go to the browser, by the launcher's argument vector; anything
// else is refused on the status bar.
#include "ui/annot/annot_window.h"
#include "ui/annot/annot_window_rules.h"

#include "app/browser_open.h"
#include "core/records/session_info.h"
#include "core/records/vector_saved.h"
#include "measure/engine/bridge_canvas.h"
#include "measure/engine/vector_measure.h"
#include "ui/annot/store/annot_links.h"
#include "ui/annot/store/annot_window_calls.h"

#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/menu.h>

namespace {

void open_address(frame_info* f, const char* url)
{
    if (!vector_annot_aux__web_address(url) || !browser_open_url(url))
        status_text_set(vector__main_frame(f), "Only web addresses (http or https) can be opened.");
}

} // namespace

void annot_web_link_menu(session_info*, frame_info* f, const ref_url* urls, int count,
                         const char* title, wxWindow*)
{
    if (urls && annot_rule_web_opens_at_once(count, title, urls[0].desc)) {
        open_address(f, urls[0].url);
        return;
    }
    wxFrame* main = vector__main_frame(f);
    if (!main) return;
    wxMenu menu;
    const std::string heading = annot_rule_web_heading(title, count);
    // The fixed headings are the program's own words; a list title is the
    // user's and is shown as typed.
    menu.Append(wxWindow::NewControlId(), title && title[0] ? wxString::FromUTF8(heading)
                                                            : wxGetTranslation(heading));
    for (int k = 1; k <= count && urls; k++) {
        const ref_url& entry = urls[k - 1];
        menu.Append(k, wxString::FromUTF8(entry.desc[0] ? entry.desc : entry.url));
    }
    const int chosen = main->GetPopupMenuSelectionFromUser(menu);
    if (chosen >= 1 && chosen <= count) open_address(f, urls[chosen - 1].url);
}
