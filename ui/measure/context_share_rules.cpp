// The rules of sharing a project from the context menu.
#include "ui/measure/context_share_rules.h"

#include "core/records/session_info.h"
#include "ui/measure/context_menu_build.h"
#include "volume/viewer_address.h"

#include <cstring>
#include <strings.h>

// Decides whether a project may be shared and builds the address of its page, which stays empty
// unless the viewer gives an https origin, a path is given and the code is valid.
bool context_share__allowed(const session_info* s)
{
    return context_menu__full_rights(s) && !s->view_only_project && !s->project_read_only;
}

bool context_share__code_ok(const char* code)
{
    return viewer_code_ok(code);
}

std::string context_share__page(const char* viewer, const char* path, const char* code)
{
    const std::string origin = viewer_https_origin(viewer);
    // The code is tested here again, so no caller can skip that check.
    if (origin.empty() || !path || !viewer_code_ok(code))
        return std::string();
    return origin + path + code;
}
