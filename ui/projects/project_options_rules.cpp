// Plain rules of the option dialogs (see project_options_rules.h).
#include "ui/projects/project_options_rules.h"

#include "core/util_string.h"

// Maps option values between their stored form and the form the option dialogs show.
int projects_font_sizing_position(int font_sizing)
{
    return font_sizing >= 0 && font_sizing <= 3 ? font_sizing + 1 : 0;
}

// Position 3 gives back 2; position 0 and anything past 4 give -1.
int projects_font_sizing_value(int position)
{
    return position >= 1 && position <= 4 ? position - 1 : -1;
}

std::string projects_file_server_folder(const std::string& typed)
{
    if (typed.empty())
        return typed;
    std::string folder = typed;
    // A path already ending in the separator does not get a second one.
    if (folder.back() != '/')
        folder += '/';
    folder.resize((size_t)util_utf8_prefix_length(folder.c_str(), 1023));
    return folder;
}
