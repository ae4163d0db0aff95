// DLG_ProjectOptions (how the program presents itself) and
// DLG_FileServerOptions (the file-server folder and its two company-wide
// switches), both reached from the document center.
#pragma once

#include <string>

class KendavorFrame;

// The position of the font-sizing radio box for `font_sizing` (0..3 shown
// one lower down the list, anything else "Automatic") and back.
int projects_font_sizing_position(int font_sizing);
int projects_font_sizing_value(int position);

// The file-server folder as stored: empty stays empty, any other path ends
// with one path separator, cut to 1,023 bytes at a character's end.
std::string projects_file_server_folder(const std::string& typed);

// Shows DLG_FileServerOptions; its closing opens the document center again.
void m_file_server_dlg(KendavorFrame* frame);
