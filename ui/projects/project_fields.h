// The fields of the new and edit project dialogs: the checks both run
// before they end (bid date, bid time, title) and the values the edit
// dialog's closing takes from them.
#pragma once

#include <string>

// Which field a check stopped at.
enum class project_field { none, date, time, title };

struct project_fields_check {
    project_field fault = project_field::none;
    std::string message;   // translated, shown over the dialog
};

// Checks the typed bid date (the toolkit's free-form parser, a year above
// 1899), bid time (only with a date) and title (not blank). `date_name` is
// the account's word for the date ("Bid Date", "Due Date", ...).
project_fields_check projects_check_fields(const std::string& date, const std::string& time,
                                           const std::string& title, const std::string& date_name);

// The values a project takes from the edit dialog: the date in "%m/%d/%Y"
// form (empty when the field is), the time and zone in capitals (empty
// without a date, the zone also without a time; at most 8 and 5 bytes),
// the name and note as plain one-line text cut to 603 and 323 bytes.
struct project_edited_values {
    std::string bid_date, bid_time, bid_zone, name, note;
};

project_edited_values projects_edited_values(const std::string& date, const std::string& time,
                                             const std::string& zone, const std::string& title,
                                             const std::string& note);
