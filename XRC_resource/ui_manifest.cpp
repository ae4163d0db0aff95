// Look-ups over the generated manifest tables.
#include "XRC_resource/ui_manifest.h"

#include <cstring>

const ui_window_entry* ui_window_find(const char* name)
{
    for (int i = 0; i < ui_window_count; i++)
        if (strcmp(ui_windows[i].name, name) == 0)
            return &ui_windows[i];
    return nullptr;
}
