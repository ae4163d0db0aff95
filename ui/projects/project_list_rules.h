// The rules of the document center's project list as plain functions: the
// sort choice read back from the configuration, the filter, the texts of
// the location and sharing columns, which rows are hidden by their status,
// the configuration key of a status, the row beside the selection and the
// buttons a selection leaves usable. No toolkit types: the dialog code
// reads the controls and the configuration and hands the values in.
#pragma once

#include "core/records/project_record.h"

#include <functional>
#include <string>

// The sort choice stored under /UserPreferences/Project_List_Sort: 0..5,
// any other value the bid-date sort (1).
int projects_rules__sort_choice(long stored);

// Whether an entry with `name` and `note` passes the filter: an empty
// filter passes everything, else it must occur in the name or the note,
// ignoring case.
bool projects_rules__filter_matches(const char* filter, const char* name, const char* note);

// The sharing column of a server project: "R" for a review link, then,
// when a private link or sharing is on, blanks that keep R, P and D in
// fixed places ("R    D", "   P").
std::string projects_rules__shared_text(bool review, bool priv_url, bool shared);

// The date column: the bid date, then " " and the time, then " " and the
// zone (the zone only with a time).
std::string projects_rules__date_text(const char* date, const char* time, const char* zone);

// The configuration key that keeps the show/hide choice of status `name`:
// "/Show-Hide-Status/" and the name with "%", "/" and a leading "." written
// as %25, %2F and %2E, so that a name is always one key of that group and
// never reaches another group ("a/b", "../UserPreferences/x"). Plain names
// keep their keys. An empty name becomes "%".
std::string projects_rules__status_key(const char* name);

// How one entry shows in column 0, or that it is hidden.
struct project_row_location {
    bool hidden = false;
    std::string text;   // column 0 when shown
};

// What the location rules read: whether the show/hide key `key` reads
// "Show" (a missing key reads "Show"), and the status name of a server
// status id (false when the status list does not name it).
struct project_hide_lookup {
    std::function<bool(const std::string& key)> shown;
    std::function<bool(int status_id, std::string* name)> server_status;
    bool all_status = false;   // /Show-Hide-Status/All_Status
};

// Column 0 of `entry` (location, status, check-out text and owner) and
// whether its status or its location hides it, as the document center
// shows the list in basic mode or not.
project_row_location projects_rules__location(const project_record& entry, bool basic_mode,
                                              const project_hide_lookup& lookup);

// The row whose project becomes `neighbour_project` when row `row` of
// `count` rows is selected: the next row, else the one before; -1 when
// the row stands alone.
int projects_rules__neighbour_row(int row, int count);

// The states the document center's buttons take for a selection.
enum class button_state { keep, enabled, disabled };
struct project_list_buttons {
    button_state checkout = button_state::keep;
    button_state edit = button_state::keep;
    button_state new_project = button_state::keep;
    button_state checkin = button_state::keep;
    button_state share = button_state::keep;
    button_state select_file = button_state::keep;
    // the labels of the check-in and edit buttons: "Set Status" and
    // "Local Archive" for several rows, else "Check In" and "Edit"; empty
    // leaves the label as it is
    std::string checkin_label;
    std::string edit_label;
};

// The selection the buttons follow: how many rows are selected, the first
// one's entry (null for none or the message row) and the session's modes.
struct project_selection {
    int selected_rows = 0;
    const project_record* entry = nullptr;
    bool basic_mode = false;
    bool project_open = false;
};

project_list_buttons projects_rules__buttons(const project_selection& selection);
