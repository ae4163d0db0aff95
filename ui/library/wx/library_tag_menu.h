// The pull-down of tag values that the tag fields of the library's dialogs
// and of Create Item offer.
#pragma once

#include <string>
#include <vector>

class wxWindow;
struct session_info;

// The values offered for tag `level` (1, 2 or 3): those of shown entries and
// of aliases, narrowed by `tag_1` (levels 2 and 3) and `tag_2` (level 3)
// when they are not empty, never a value holding "---", in order.
std::vector<std::string> library__tag_value_choices(session_info* session, const char* tag_1,
                                                    const char* tag_2, int level);

// Pops those values up over `parent` at the mouse; true with the chosen one
// in *value, false when there is none or the menu was dismissed.
bool library__choose_tag_value(session_info* session, wxWindow* parent, const char* tag_1,
                               const char* tag_2, int level, std::string* value);
