// The account's web pages on the project server (see account_page.h).
#include "ui/session/account_page.h"

#include "app/browser_open.h"
#include "core/records/session_info.h"

#include <string>

bool account_page_open(const session_info* s, const char* query)
{
    if (!s || !s->server_origin[0])
        return false;
    std::string url = std::string(s->server_origin) + "/account/" + (query ? query : "");
    return browser_open_url(url.c_str()) == 1;
}
