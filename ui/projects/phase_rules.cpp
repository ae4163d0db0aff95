// Rules of the phases dialogs (see phase_rules.h).
#include "ui/projects/phase_rules.h"

#include "core/util_string.h"

#include <cctype>

namespace {

// Must stay equal to wxID_OK, the code OnPhaseEdit_Save ends the dialog with; it is a plain number
// because these rules include no toolkit header.
const int WX_OK = 5100;

// Case is ignored, so "<EMPTY>" is refused as a phase name as well.
bool is_empty_marker(const std::string& name)
{
    return phases_rules__same_name(name, "<empty>");
}

// Searches either kind of list, with `name_of` giving the text of an element. `except` leaves out
// the entry being edited, so that its own name does not count as taken; -1 leaves out nothing.
template <class T>
bool on_list(const std::vector<T>& list, const std::string& name,
             std::string (*name_of)(const T&), int except = -1)
{
    for (size_t k = 0; k < list.size(); k++)
        if ((int)k != except && phases_rules__same_name(name_of(list[k]), name))
            return true;
    return false;
}

std::string entry_name(const phase_entry& e)
{
    return e.name;
}

std::string plain_name(const std::string& n)
{
    return n;
}

// The project list wins over the standard one, and that over the custom one. With no selection it
// returns 0, which is no list id, and leaves -1 in *index.
int selected_list(int p, int s, int c, int* index)
{
    if (p >= 0) {
        *index = p;
        return phase_list_project;
    }
    if (s >= 0) {
        *index = s;
        return phase_list_standard;
    }
    *index = c;
    return c >= 0 ? phase_list_custom : 0;
}

// An id that is none of the three lists, phase_list_new included, has size 0, so every index fails
// the range checks built on it.
int list_size(const phase_lists& lists, int list)
{
    return list == phase_list_project    ? (int)lists.project.size()
           : list == phase_list_standard ? (int)lists.standard.size()
           : list == phase_list_custom   ? (int)lists.custom.size()
                                         : 0;
}

} // namespace

std::string phases_rules__project_row(const phase_entry& entry)
{
    return (entry.has_measurements ? "* " : "   ") + entry.name;
}

std::string phases_rules__trim(const std::string& name)
{
    size_t first = name.find_first_not_of(" \t\r\n");
    // A blank name must leave here, because substr throws when it starts at npos.
    if (first == std::string::npos)
        return std::string();
    size_t last = name.find_last_not_of(" \t\r\n");
    // For "  Roof " first is 2 and last is 5, so 4 characters are kept.
    std::string trimmed = name.substr(first, last - first + 1);
    // A phase name keeps 25 bytes: cut at the end of a whole character.
    trimmed.resize((size_t)util_utf8_prefix_length(trimmed.c_str(), 25));
    return trimmed;
}

bool phases_rules__same_name(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    // Bytes are compared one by one, so a letter of several UTF-8 bytes is not folded as a whole.
    // The cast is needed because tolower is undefined for negative char values.
    for (size_t k = 0; k < a.size(); k++)
        if (std::tolower((unsigned char)a[k]) != std::tolower((unsigned char)b[k]))
            return false;
    return true;
}

phases_buttons phases_rules__buttons(const phase_lists& lists, int p, int s, int c)
{
    phases_buttons b;
    const int sizes[3] = {(int)lists.project.size(), (int)lists.standard.size(),
                          (int)lists.custom.size()};
    const int selected[3] = {p, s, c};
    // A button is on if any list allows it. With entry 2 of 3 selected, up is on (2 > 0) and down
    // is off (2 < 2 fails); -1 turns on nothing.
    for (int k = 0; k < 3; k++) {
        b.up = b.up || selected[k] > 0;
        b.down = b.down || (selected[k] > -1 && selected[k] < sizes[k] - 1);
        b.edit = b.edit || selected[k] >= 0;
    }
    b.save = lists.project_changed || lists.standard_changed || lists.custom_changed;
    return b;
}

bool phases_rules__move(phase_lists* lists, int p, int s, int c, int delta, int* list,
                        int* position)
{
    int index = -1;
    int which = selected_list(p, s, c, &index);
    // Without a selection index is -1, and moving down would give the valid-looking target 0; the
    // tests of `which` and index below catch that.
    int to = index + delta;
    if (!which || index < 0 || to < 0 || to >= list_size(*lists, which))
        return false;
    if (which == phase_list_project) {
        // The whole entry is swapped, so its measurements flag and loaded position travel with the
        // name.
        std::swap(lists->project[(size_t)index], lists->project[(size_t)to]);
        lists->project_changed = true;
    } else if (which == phase_list_standard) {
        std::swap(lists->standard[(size_t)index], lists->standard[(size_t)to]);
        lists->standard_changed = true;
    } else {
        std::swap(lists->custom[(size_t)index], lists->custom[(size_t)to]);
        lists->custom_changed = true;
    }
    *list = which;
    *position = to;
    return true;
}

phase_add phases_rules__add_to_project(phase_lists* lists, const std::string& name)
{
    // Fullness is tested first: a full list answers `full` even for a name it already holds.
    if ((int)lists->project.size() >= lists->max_phases)
        return phase_add::full;
    if (on_list(lists->project, name, entry_name))
        return phase_add::duplicate;
    phase_entry e;
    e.name = name;
    lists->project.push_back(e);
    lists->project_changed = true;
    return phase_add::added;
}

phases_add_all phases_rules__add_all(phase_lists* lists)
{
    phases_add_all result;
    if (lists->standard.empty()) {
        result.empty = true;
        return result;
    }
    // Names already present are skipped before the add, which would report them as `full` on a
    // full list. With a limit of 12, 11 phases on the project and standard names A (present), B
    // and C, A is skipped, B is added and C stops the loop: added 1, full true.
    for (const std::string& name : lists->standard) {
        if (on_list(lists->project, name, entry_name))
            continue;
        if (phases_rules__add_to_project(lists, name) == phase_add::full) {
            result.full = true;
            break;
        }
        result.added++;
    }
    return result;
}

phase_edit_buttons phases_rules__edit_buttons(const phase_lists& lists, int list, int index,
                                              const std::string& typed)
{
    phase_edit_buttons b;
    const std::string name = phases_rules__trim(typed);
    const bool usable = !name.empty() && !is_empty_marker(name);
    // No limit is tested here, unlike for the other two lists: a full project list is reported
    // when phases_rules__apply_edit returns false.
    b.add_project = usable && !on_list(lists.project, name, entry_name);
    b.add_standard = usable && (int)lists.standard.size() < lists.max_phases &&
                     !on_list(lists.standard, name, plain_name);
    b.add_custom = usable && (int)lists.custom.size() < 2 * lists.max_phases &&
                   !on_list(lists.custom, name, plain_name);
    // For a new phase, or an index outside its list, save and remove stay off.
    if (list == phase_list_new || index < 0 || index >= list_size(lists, list))
        return b;
    std::string current;
    bool taken = false;
    if (list == phase_list_project) {
        // Adding to the list the entry comes from is off; the typed name can still be copied to
        // the other two.
        b.add_project = false;
        current = lists.project[(size_t)index].name;
        taken = on_list(lists.project, name, entry_name, index);
        // A phase that holds measurements can be renamed but not removed.
        b.remove = !lists.project[(size_t)index].has_measurements;
    } else if (list == phase_list_standard) {
        b.add_standard = false;
        current = lists.standard[(size_t)index];
        taken = on_list(lists.standard, name, plain_name, index);
        b.remove = true;
    } else {
        b.add_custom = false;
        current = lists.custom[(size_t)index];
        taken = on_list(lists.custom, name, plain_name, index);
        b.remove = true;
    }
    // The comparison with the current name is exact, so changing only the case, "roof" to "Roof",
    // can be saved; the search for a taken name left this entry out.
    b.save = name != current && !taken && !is_empty_marker(name);
    return b;
}

bool phases_rules__apply_edit(phase_lists* lists, int code, int list, int index,
                              const std::string& typed)
{
    // Trimmed the same way as in phases_rules__edit_buttons, so the name stored is the one the
    // buttons were judged by.
    const std::string name = phases_rules__trim(typed);
    switch (code) {
    case PHASE_EDIT_ADD_PROJECT: {
        if ((int)lists->project.size() >= lists->max_phases)
            return false;
        phase_entry e;
        e.name = name;
        lists->project.push_back(e);
        lists->project_changed = true;
        return true;
    }
    case PHASE_EDIT_ADD_STANDARD:
        if ((int)lists->standard.size() < lists->max_phases) {
            lists->standard.push_back(name);
            lists->standard_changed = true;
        }
        return true;
    case PHASE_EDIT_ADD_CUSTOM:
        if ((int)lists->custom.size() < 2 * lists->max_phases) {
            lists->custom.push_back(name);
            lists->custom_changed = true;
        }
        return true;
    default:
        break;
    }
    // Delete and save need an existing entry. A new phase has index -1 and ends here with the
    // lists unchanged.
    if (index < 0 || index >= list_size(*lists, list))
        return true;
    if (code == PHASE_EDIT_DELETE) {
        if (list == phase_list_project) {
            lists->project.erase(lists->project.begin() + index);
            lists->project_changed = true;
        } else if (list == phase_list_standard) {
            lists->standard.erase(lists->standard.begin() + index);
            lists->standard_changed = true;
        } else {
            lists->custom.erase(lists->custom.begin() + index);
            lists->custom_changed = true;
        }
    } else if (code == WX_OK) {
        if (list == phase_list_project) {
            // Only the name is replaced; the flag and the loaded position stay, so a renamed phase
            // is still tied to its old place.
            lists->project[(size_t)index].name = name;
            lists->project_changed = true;
        } else if (list == phase_list_standard) {
            lists->standard[(size_t)index] = name;
            lists->standard_changed = true;
        } else {
            lists->custom[(size_t)index] = name;
            lists->custom_changed = true;
        }
    }
    return true;
}
