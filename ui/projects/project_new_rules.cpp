// Plain rules of the new-project dialog's closing (see project_new_rules.h).
#include "ui/projects/project_new_rules.h"

#include "core/util_string.h"

// Turns positions chosen in the new-project dialog into the plain texts that get stored, without
// touching any window.
const char* projects_new_location_name(int position)
{
    return position == 2 ? "File Server" : position == 1 ? "Local" : "Server";
}

std::string projects_new_status_text(int position, const char* const* names, int count)
{
    // Position 0 gives no text even though the list has an entry there.
    if (position <= 0 || position >= count || !names || !names[position])
        return std::string();
    std::string text = names[position];
    text.resize((size_t)util_utf8_prefix_length(text.c_str(), 123));
    return text;
}
