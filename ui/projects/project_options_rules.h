// Plain rules of the project and file-server option dialogs.
#pragma once

#include <string>

// The position of the font-sizing radio box for `font_sizing` (0..3 shown
// one lower down the list, anything else "Automatic") and back.
int projects_font_sizing_position(int font_sizing);
int projects_font_sizing_value(int position);

// The file-server folder as stored: empty stays empty, any other path ends
// with one path separator, cut to 1,023 bytes at a character's end.
std::string projects_file_server_folder(const std::string& typed);
