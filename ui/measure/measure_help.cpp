// Help pages of the measuring windows (see measure_help.h).
#include "ui/measure/measure_help.h"

#include "app/browser_open.h"
#include "core/records/session_info.h"
#include "core/util_config.h"

#include <string>
#include <wx/intl.h>

// Joins the configured web origin and a page path and hands the address to the browser, refusing
// when either is missing.
bool measure_help_open(const session_info* s, const char* path)
{
    char origin[256] = "";
    util_wx_config_read_text(s ? s->config : nullptr, "/Server/WebOrigin", origin, sizeof origin,
                             "");
    if (!origin[0] || !path)
        return false;
    // The complete address is the look-up key, so a translation can replace both origin and page.
    const wxString address = wxGetTranslation(wxString::FromUTF8((std::string(origin) + path).c_str()));
    return browser_open_url(address.utf8_str()) == 1;
}
