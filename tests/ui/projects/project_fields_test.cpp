// The project dialogs' field checks and the values the edit dialog's
// closing stores: dates through the toolkit's parser (four-digit years,
// words such as "today"), times only with a date, blank titles.
#include "ui/projects/project_fields.h"

#include <gtest/gtest.h>

TEST(ProjectFields, ChecksStopAtTheFirstFault)
{
    struct {
        const char* date;
        const char* time;
        const char* title;
        const char* date_name;
        project_field fault;
        const char* message;
    } rows[] = {
        {"", "not a time", "Harbor Clinic", "Bid Date", project_field::none, ""},
        {"06/01/2027", "2:00 pm", "Harbor Clinic", "Bid Date", project_field::none, ""},
        {"today", "14:30", "Harbor Clinic", "Bid Date", project_field::none, ""},
        {"1/2/99", "", "Harbor Clinic", "Bid Date", project_field::date,
         "Please use four digit year in the Bid Date."},
        {"31/31/2024", "", "Harbor Clinic", "Due Date", project_field::date,
         "Due Date is not recognized as a valid date."},
        {"next week-ish", "", "Harbor Clinic", "Bid Date", project_field::date,
         "Bid Date is not recognized as a valid date."},
        {"06/01/2027", "25 o'clock", "Harbor Clinic", "Bid Date", project_field::time,
         "Bid Time is not recognized as a valid time."},
        {"", "", "   \t ", "Bid Date", project_field::title,
         "Please enter a project title or label."},
        {"", "", "  leading blanks", "Bid Date", project_field::none, ""},
    };
    for (const auto& r : rows) {
        project_fields_check got = projects_check_fields(r.date, r.time, r.title, r.date_name);
        EXPECT_EQ(r.fault, got.fault) << r.date << " / " << r.time << " / " << r.title;
        EXPECT_EQ(r.message, got.message) << r.date;
    }
}

TEST(ProjectFields, EditedValuesFollowTheDate)
{
    project_edited_values v =
        projects_edited_values("6/1/2027", "2:00 pm", "est", "  Harbor\nClinic  ", "east wing");
    EXPECT_EQ("06/01/2027", v.bid_date);
    EXPECT_EQ("2:00 PM", v.bid_time);
    EXPECT_EQ("EST", v.bid_zone);
    EXPECT_EQ("Harbor Clinic", v.name);
    EXPECT_EQ("east wing", v.note);
    // Clearing the date clears time and zone; a zone needs a time.
    v = projects_edited_values("", "2:00 pm", "est", "Clinic", "");
    EXPECT_EQ("", v.bid_date);
    EXPECT_EQ("", v.bid_time);
    EXPECT_EQ("", v.bid_zone);
    v = projects_edited_values("6/1/2027", "", "est", "Clinic", "");
    EXPECT_EQ("", v.bid_zone);
    // Long texts are cut at a character boundary within their fields.
    std::string long_name(700, 'x');
    long_name[601] = '\xc3';
    long_name[602] = '\xa9';
    long_name[603] = '\xc3';
    long_name[604] = '\xa9';
    v = projects_edited_values("", "", "", long_name, std::string(400, 'n'));
    EXPECT_EQ(603u, v.name.size());
    EXPECT_EQ(323u, v.note.size());
    EXPECT_EQ(std::string(v.name.end() - 2, v.name.end()), "\xc3\xa9");
}
