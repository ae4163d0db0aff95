// Plain rules of the new-project dialog's closing: the store a location
// position names and the status text a local project keeps.
#pragma once

#include <string>

// The location name a position of ID_new_location stands for: 2 "File
// Server", 1 "Local", any other "Server" (untranslated; the stored
// preference and the store chosen follow it).
const char* projects_new_location_name(int position);

// The status text a local or file-server project stores for position
// `position` of a status list whose entries are `names`: empty for position
// 0 or outside the list, else the entry cut to 123 bytes.
std::string projects_new_status_text(int position, const char* const* names, int count);
