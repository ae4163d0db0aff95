// The rules of sharing a project from the context menu.
#include "ui/measure/context_share_rules.h"

#include "core/records/session_info.h"
#include "ui/measure/context_menu_build.h"

#include <cstring>
#include <strings.h>

bool context_share__allowed(const session_info* s)
{
    return context_menu__full_rights(s) && !s->view_only_project && !s->project_read_only;
}

bool context_share__code_ok(const char* code)
{
    if (!code || strlen(code) != 40)
        return false;
    for (const char* c = code; *c; c++)
        if (!((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9')))
            return false;
    return true;
}

std::string context_share__page(const char* viewer, const char* path, const char* code)
{
    if (!viewer || !path || strncasecmp(viewer, "https://", 8) != 0 || !viewer[8] ||
        !context_share__code_ok(code))
        return std::string();
    std::string address = viewer;
    // Only a host may follow the scheme: no blanks, quotes or another query.
    if (address.find_first_of(" \t\r\n\"'<>\\?#") != std::string::npos)
        return std::string();
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    return address + path + code;
}
