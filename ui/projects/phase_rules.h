// The rules of the phases dialogs on plain lists: the project's phases
// beside the account's standard and custom phase names, their limits
// (`max_phases` project and standard phases, twice that many custom ones),
// moving, adding and the edit dialog's buttons and result. No toolkit.
#pragma once

#include <string>
#include <vector>

struct phase_entry {
    std::string name;
    bool has_measurements = false;
    int index = -1;  // position when the list was loaded; -1 added since
};

struct phase_lists {
    std::vector<phase_entry> project;
    std::vector<std::string> standard;
    std::vector<std::string> custom;
    int max_phases = 12;
    bool project_changed = false;
    bool standard_changed = false;
    bool custom_changed = false;
};

// Which list an entry belongs to.
enum phase_list_id { phase_list_new = -1, phase_list_project = 1, phase_list_standard = 2,
                     phase_list_custom = 3 };

// The row text of a project phase: "* " before a phase with measurements,
// three blanks before any other.
std::string phases_rules__project_row(const phase_entry& entry);

// The name with white space removed at both ends, cut to the 25 bytes a
// phase name keeps (at the end of a whole character).
std::string phases_rules__trim(const std::string& name);

// Whether two names are equal ignoring letter case.
bool phases_rules__same_name(const std::string& a, const std::string& b);

struct phases_buttons {
    bool up = false, down = false, edit = false, save = false;
};

// The main dialog's buttons for the selections p, s, c (-1: none).
phases_buttons phases_rules__buttons(const phase_lists& lists, int p, int s, int c);

// Moves the selected entry of the first list with a selection one place
// up (`delta` -1) or down (+1); the list's changed flag is set. Returns
// the list moved in and the entry's new position in *list / *position;
// false when nothing could move.
bool phases_rules__move(phase_lists* lists, int p, int s, int c, int delta, int* list,
                        int* position);

enum class phase_add { added, full, duplicate };

// Appends `name` to the project phases (a new phase, no measurements)
// unless the list is full or holds the name.
phase_add phases_rules__add_to_project(phase_lists* lists, const std::string& name);

struct phases_add_all {
    int added = 0;
    bool empty = false;   // the standard list is empty
    bool full = false;    // the project list filled up before all were added
};

// Adds every standard phase the project lacks, in order, until it is full.
phases_add_all phases_rules__add_all(phase_lists* lists);

struct phase_edit_buttons {
    bool add_project = false, add_standard = false, add_custom = false;
    bool save = false, remove = false;
};

// The edit dialog's buttons for the typed `name` while editing entry
// `index` of list `list` (phase_list_new for a new phase).
phase_edit_buttons phases_rules__edit_buttons(const phase_lists& lists, int list, int index,
                                              const std::string& name);

// The edit dialog's end codes.
enum {
    PHASE_EDIT_ADD_PROJECT = -31815,
    PHASE_EDIT_ADD_STANDARD = -31810,
    PHASE_EDIT_ADD_CUSTOM = -31809,
    PHASE_EDIT_DELETE = -31808,
};

// Applies the edit dialog's end `code` (wxID_OK 5100 saves the name) for
// entry `index` of list `list`. False only when the project list is full
// for an add to it (the caller says so).
bool phases_rules__apply_edit(phase_lists* lists, int code, int list, int index,
                              const std::string& name);
