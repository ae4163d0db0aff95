// Stand-in for the library's tag-value pop-up until the library window
// module builds it: the interface it will have and the least behaviour.
#pragma once

#include <string>
#include <vector>

class wxWindow;
struct session_info;

// Pops up the distinct tag values of `level` (1, 2 or 3) that the library's
// entries use (level 2 under `tag_1`, level 3 under `tag_1` and `tag_2`);
// true with the chosen value in *value, false when nothing was chosen.
// Stand-in: records the request and chooses nothing.
bool library__choose_tag_value(session_info* session, wxWindow* parent, const char* tag_1,
                               const char* tag_2, int level, std::string* value);

// The requests the stand-in received, as "level|tag_1|tag_2"; tests clear it.
std::vector<std::string>& library_tag_pending_requests();
