// The rules of project statuses as plain functions: reading the account's
// status-list reply, the status the selected projects share, and the
// configuration writes that store the show/hide choice.
#pragma once

#include <string>
#include <vector>

// A project-status-list reply as read: `count` is the stated number of
// statuses (0 when the reply does not begin with a positive count);
// `names` the statuses read before any fault; `complete` when all `count`
// were read.
struct status_list {
    int count = 0;
    std::vector<std::string> names;
    bool complete = false;
};

status_list projects_rules__read_status_list(const char* reply, int length);

// The status the projects with status ids `ids` share: -2 for none, -1
// when they differ, else the shared id.
int projects_rules__common_status(const std::vector<int>& ids);

// One configuration write of the show/hide choice: a text ("Show" or
// "Hide") or, for All_Status, a boolean.
struct hide_write {
    std::string key;
    std::string text;
    bool is_bool = false;
    bool flag = false;
};

// The writes that store the check list of the show/hide dialog built from
// `list`: one per status read (stopping at a fault), then, only for a
// complete list, File_Server (when `file_server_item`), Local and
// All_Status (true when no status is checked). `checked` holds the items
// in the dialog's order; a missing item counts as unchecked. Nothing for a
// list without a positive count.
std::vector<hide_write> projects_rules__hide_writes(const status_list& list,
                                                    const std::vector<bool>& checked,
                                                    bool file_server_item);
