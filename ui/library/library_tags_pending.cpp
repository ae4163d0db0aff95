// Stand-in for the library's tag-value pop-up; see the header.
#include "ui/library/library_tags_pending.h"

// Records each tag-value request in one list shared by the whole process and reports that nothing
// was chosen.
std::vector<std::string>& library_tag_pending_requests()
{
    static std::vector<std::string> requests;
    return requests;
}

bool library__choose_tag_value(session_info*, wxWindow*, const char* tag_1, const char* tag_2,
                               int level, std::string*)
{
    // Level 2 under "A" with a null second tag is recorded as "2|A|".
    library_tag_pending_requests().push_back(std::to_string(level) + "|" + (tag_1 ? tag_1 : "") +
                                             "|" + (tag_2 ? tag_2 : ""));
    return false;
}
