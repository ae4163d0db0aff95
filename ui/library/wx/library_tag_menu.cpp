// The pull-down of tag values; see the header.
#include "ui/library/wx/library_tag_menu.h"

#include "core/records/session_info.h"
#include "ui/library/store/item_db.h"
#include "ui/library/store/library_db.h"

#include <wx/menu.h>
#include <wx/window.h>

// Reads the tag values of one level from the item database, offers them in a popup menu and hands
// back the chosen one. The menu function calls the reading function first and shows nothing when
// its list is empty. That happens for a null session, for a level outside 1 to 3 and when no value
// is found.
std::vector<std::string> library__tag_value_choices(session_info* session, const char* tag_1,
                                                    const char* tag_2, int level)
{
    std::vector<std::string> values;
    if (!session || level < 1 || level > 3)
        return values;
    item_db_rows rows{};
    // Only the tags above the level narrow the query: level 2 passes tag_1 and null, level 1
    // passes null twice.
    const int count = library_db__tag_values(&session->item_db, level > 1 ? tag_1 : nullptr,
                                             level > 2 ? tag_2 : nullptr, level, &rows);
    for (int i = 0; i < count; ++i) {
        // One column per line: the line is the value.
        const std::string line = rows.rows[i] ? rows.rows[i] : "";
        values.push_back(line.substr(0, line.find('\t')));
    }
    item_db__free_rows(&rows);
    return values;
}

bool library__choose_tag_value(session_info* session, wxWindow* parent, const char* tag_1,
                               const char* tag_2, int level, std::string* value)
{
    if (!parent || !value)
        return false;
    const std::vector<std::string> values =
        library__tag_value_choices(session, tag_1, tag_2, level);
    if (values.empty())
        return false;
    wxMenu menu;
    // Ids start at 1, so the third value has id 3 and comes back as values[2]; a dismissed menu
    // returns the negative wxID_NONE.
    for (size_t k = 0; k < values.size(); ++k)
        menu.Append((int)k + 1, wxString::FromUTF8(values[k].c_str()));
    const int chosen = parent->GetPopupMenuSelectionFromUser(menu, wxDefaultPosition);
    if (chosen < 1 || chosen > (int)values.size())
        return false;
    *value = values[(size_t)chosen - 1];
    return true;
}
