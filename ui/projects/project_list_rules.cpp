// The document center's list rules (see project_list_rules.h).
#include "ui/projects/project_list_rules.h"

#include "core/bridge_translate.h"
#include "core/util_string.h"

namespace {

// Turns project records, show/hide choices and facts about the selection into the texts,
// visibility and button states of the project list, without touching a control. The rules share no
// state and may be called in any order. The location rule asks its lookup callbacks under keys
// built by the status key rule, and returns early once a row is hidden. Location texts are
// translated here, while button labels are given in English.
std::string tr(const char* english)
{
    return bridge_translate(english);
}

bool is_server(const project_record& entry)
{
    return entry.kind == project_kind_server;
}

} // namespace

int projects_rules__sort_choice(long stored)
{
    // The range is tested on the long, before the cast, so a huge value cannot wrap into 0..5.
    return stored >= 0 && stored <= 5 ? (int)stored : 1;
}

bool projects_rules__filter_matches(const char* filter, const char* name, const char* note)
{
    if (!filter || !filter[0])
        return true;
    // A null name or note simply does not match, so an entry with neither passes only an empty
    // filter.
    return (name && util_stristr(name, filter)) || (note && util_stristr(note, filter));
}

std::string projects_rules__shared_text(bool review, bool priv_url, bool shared)
{
    // Two blanks stand in for a missing R or P. Review with sharing adds "R", " ", "  " and " D",
    // which gives "R    D"; review with a private link gives "R P".
    std::string text = review ? "R" : "";
    if (priv_url || shared) {
        if (!review)
            text += "  ";
        text += " ";
        text += priv_url ? "P" : "  ";
        if (shared)
            text += " D";
    }
    return text;
}

std::string projects_rules__date_text(const char* date, const char* time, const char* zone)
{
    std::string text = date ? date : "";
    if (time && time[0]) {
        text += " ";
        text += time;
        if (zone && zone[0]) {
            text += " ";
            text += zone;
        }
    }
    return text;
}

std::string projects_rules__status_key(const char* name)
{
    std::string key = "/Show-Hide-Status/";
    // A lone "%" cannot clash with a real name, whose own "%" is written as "%25".
    if (!name || !name[0])
        return key + "%";
    // Escaping "%" as well keeps names apart: "a/b" becomes "a%2Fb", while a status really called
    // "a%2Fb" becomes "a%252Fb".
    for (const char* p = name; *p; p++) {
        if (*p == '%')
            key += "%25";
        else if (*p == '/')
            key += "%2F";
        else if (*p == '.' && p == name)
            key += "%2E";
        else
            key += *p;
    }
    return key;
}

project_row_location projects_rules__location(const project_record& entry, bool basic_mode,
                                              const project_hide_lookup& lookup)
{
    project_row_location row;
    if (is_server(entry)) {
        std::string name;
        if (basic_mode) {
            row.text = tr("Server Sample");
        } else if (lookup.server_status && lookup.server_status(entry.proj_status_id, &name)) {
            // The key is built from the status name, not its id, so the choice follows the name.
            if (!lookup.shown(projects_rules__status_key(name.c_str()))) {
                row.hidden = true;
                return row;
            }
            row.text = tr("KD Server - ") + name;
        } else {
            // Comes up when no callback is set or the status list lacks the id; the row still
            // shows.
            row.text = tr("Error");
        }
    } else {
        if (entry.kind == project_kind_file_server) {
            row.text = tr("File Server");
            row.hidden = !lookup.shown("/Show-Hide-Status/File_Server");
        } else {
            row.text = tr("Local");
            // Basic mode always shows local projects, while the file server choice above counts in
            // both modes.
            row.hidden = !basic_mode && !lookup.shown("/Show-Hide-Status/Local");
        }
        if (!basic_mode) {
            // Can only hide, so a row already hidden by its location stays hidden. An id of -1 or
            // all_status skips the test.
            if (entry.proj_status_id != -1 && !lookup.all_status &&
                !lookup.shown(projects_rules__status_key(entry.proj_status)))
                row.hidden = true;
            row.text += " - ";
            row.text += entry.proj_status;
        }
        if (row.hidden)
            return row;
    }
    // A local project with status "Open" and check-out text "Out" reads "Local - Open, Out".
    if (entry.status[0]) {
        row.text += ", ";
        row.text += entry.status;
    }
    if (is_server(entry) && !basic_mode && entry.owner_name[0]) {
        row.text += "/";
        row.text += entry.owner_name;
    }
    return row;
}

int projects_rules__neighbour_row(int row, int count)
{
    // Row 1 of 3 gives 2, the last row 2 gives 1, and row 0 of 1 gives -1.
    if (row + 1 < count)
        return row + 1;
    return row > 0 ? row - 1 : -1;
}

// Every state starts as keep and every label empty, so whatever a branch does not set leaves its
// button alone.
project_list_buttons projects_rules__buttons(const project_selection& sel)
{
    project_list_buttons b;
    const button_state on = button_state::enabled, off = button_state::disabled;
    // Sets what the no-entry and one-entry cases share; checkout, edit and select_file are left to
    // the caller.
    auto single_row_texts = [&] {
        b.new_project = on;
        b.checkin = off;
        b.checkin_label = "Check In";
        b.edit_label = "Edit";
        b.share = sel.basic_mode ? button_state::keep : on;
    };
    if (sel.selected_rows > 1) {
        b.checkout = off;
        b.new_project = off;
        if (sel.basic_mode) {
            b.checkin = off;
            b.edit = off;
            b.checkin_label = "Check In";
            b.edit_label = "Edit";
        } else {
            b.checkin = on;
            b.edit = on;
            b.checkin_label = "Set Status";
            b.edit_label = "Local Archive";
        }
        b.share = off;
        return b;
    }
    if (!sel.entry) {
        if (sel.project_open && !sel.basic_mode)
            return b;
        b.checkout = off;
        b.edit = off;
        b.select_file = on;
        single_row_texts();
        return b;
    }
    if (sel.basic_mode) {
        b.checkout = on;
        b.edit = sel.entry->kind == project_kind_server ? off : on;
    } else if (sel.project_open) {
        return b;
    } else {
        // A non-empty check-out text means the project is held, which rules out both checking out
        // and editing.
        bool held = sel.entry->status[0] != 0;
        b.checkout = held ? off : on;
        b.edit = held ? off : on;
    }
    b.select_file = on;
    single_row_texts();
    return b;
}
