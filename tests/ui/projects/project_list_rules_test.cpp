// The document center's list rules: the stored sort choice, the filter,
// the sharing and date columns, column 0 with the show/hide choice, the
// status keys, the row beside the selection and the buttons a selection
// leaves usable.
#include "ui/projects/project_list_rules.h"

#include "core/util_string.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Starts from a zeroed record so that fields a row does not name are empty. The tests below use
// kind 1 for server projects, 2 and 3 for local ones and 4 for the file server. A server project's
// status is looked up by status_id, a local one's is the text in proj_status.
project_record entry(uint32_t kind, const char* proj_status = "", int status_id = 0,
                     const char* status = "", const char* owner = "")
{
    project_record p = {};
    p.kind = kind;
    p.proj_status_id = status_id;
    util_strncpy(p.proj_status, proj_status, sizeof p.proj_status);
    util_strncpy(p.status, status, sizeof p.status);
    util_strncpy(p.owner_name, owner, sizeof p.owner_name);
    return p;
}

// The configuration as the rules read it: keys stored "Hide" read hidden,
// every other key "Show"; server statuses 0 "Bid", 1 "Lost".
project_hide_lookup lookup(std::map<std::string, std::string> stored, bool all_status = false)
{
    project_hide_lookup l;
    // The map is captured by copy, because the parameter is gone once lookup() has returned while
    // the function object lives on in the table rows.
    l.shown = [stored](const std::string& key) {
        auto it = stored.find(key);
        return it == stored.end() || it->second == "Show";
    };
    // An id outside the two names returns false and leaves name as it was; the rules then show
    // "Error" for the project.
    l.server_status = [](int id, std::string* name) {
        const char* names[] = {"Bid", "Lost"};
        if (id < 0 || id > 1)
            return false;
        *name = names[id];
        return true;
    };
    l.all_status = all_status;
    return l;
}

} // namespace

TEST(ProjectListRules, StoredSortChoiceOutsideTheSixReadsAsTheDateSort)
{
    // Choices 0 to 5 are kept. 6, 9 and -1 fall back to 1, which is itself a valid choice.
    for (long v : {9L, -1L, 6L, 1L})
        EXPECT_EQ(1, projects_rules__sort_choice(v)) << v;
    for (long v : {0L, 2L, 5L})
        EXPECT_EQ((int)v, projects_rules__sort_choice(v)) << v;
}

TEST(ProjectListRules, FilterMatchesNameOrNoteIgnoringCase)
{
    struct {
        const char* filter;
        const char* name;
        const char* note;
        bool matches;
    } rows[] = {
        {"ABC", "xabcx", "", true},       {"abc", "Plaza", "phase ABC roof", true},
        {"abc", "Plaza", "roof", false},  {"", "Plaza", "", true},
        {"roof", "", "", false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.matches, projects_rules__filter_matches(r.filter, r.name, r.note))
            << r.filter << " in " << r.name << " / " << r.note;
}

TEST(ProjectListRules, SharingLettersKeepFixedPlaces)
{
    // An absent letter before a present one is filled with two blanks, and one more blank parts
    // the places. Shared alone therefore gets 2 + 1 + 2 + 1 = 6 blanks before the D, review with
    // shared 1 + 2 + 1 = 4 between R and D. Nothing follows the last letter present.
    struct {
        bool review, priv, shared;
        const char* text;
    } rows[] = {
        {true, false, true, "R    D"}, {false, true, false, "   P"}, {true, true, true, "R P D"},
        {false, false, true, "      D"}, {true, false, false, "R"}, {false, false, false, ""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.text, projects_rules__shared_text(r.review, r.priv, r.shared))
            << r.review << r.priv << r.shared;
}

TEST(ProjectListRules, DateColumnAddsTimeAndZoneOnlyBehindATime)
{
    EXPECT_EQ("01/02/2025 2:00 PM EST", projects_rules__date_text("01/02/2025", "2:00 PM", "EST"));
    // A zone means nothing without a time, so it is left out although it is given.
    EXPECT_EQ("01/02/2025", projects_rules__date_text("01/02/2025", "", "EST"));
    EXPECT_EQ("", projects_rules__date_text("", "", ""));
}

// A status name is one key of the show/hide group whatever it holds: "/"
// would nest groups and ".." reach other keys of the configuration.
TEST(ProjectListRules, StatusNamesBecomeOneKeyOfTheShowHideGroup)
{
    // The slash and the percent sign are written as %2F and %25. For names beginning with two
    // dots, escaping the first dot is enough to stop them from meaning the parent group. An empty
    // name becomes a lone percent sign, which cannot clash with an escaped name because there two
    // digits follow each percent sign.
    struct {
        const char* name;
        const char* key;
    } rows[] = {
        {"Bidding", "/Show-Hide-Status/Bidding"},
        {"Won & Lost", "/Show-Hide-Status/Won & Lost"},
        {"a/b", "/Show-Hide-Status/a%2Fb"},
        {"../UserPreferences/Use_Basic_Mode",
         "/Show-Hide-Status/%2E.%2FUserPreferences%2FUse_Basic_Mode"},
        {"..", "/Show-Hide-Status/%2E."},
        {"50%", "/Show-Hide-Status/50%25"},
        {"", "/Show-Hide-Status/%"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.key, projects_rules__status_key(r.name)) << r.name;
    // Distinct names keep distinct keys.
    EXPECT_NE(projects_rules__status_key("a/b"), projects_rules__status_key("a%2Fb"));
}

TEST(ProjectListRules, ColumnZeroAndHidingByLocationAndStatus)
{
    // Hiding works at two levels, by place (Local, File_Server) and by status name. Basic mode
    // ignores the Local key but still obeys File_Server. A status that cannot be placed hides
    // nothing: server id 7 has no name, and the local "Old" with id -1 stays in view although its
    // key is stored as Hide.
    struct {
        const char* name;
        project_record p;
        bool basic;
        project_hide_lookup l;
        bool hidden;
        const char* text;
    } rows[] = {
        {"server status shown", entry(1, "", 0), false, lookup({}), false, "KD Server - Bid"},
        {"server, checked out by a user", entry(1, "", 1, "Checked Out", "Ann"), false, lookup({}),
         false, "KD Server - Lost, Checked Out/Ann"},
        {"server status hidden", entry(1, "", 0), false,
         lookup({{"/Show-Hide-Status/Bid", "Hide"}}), true, ""},
        // All_Status lifts status hiding only for local and file-server projects.
        {"server status hidden, All_Status", entry(1, "", 0), false,
         lookup({{"/Show-Hide-Status/Bid", "Hide"}}, true), true, ""},
        {"server status unknown", entry(1, "", 7), false,
         lookup({{"/Show-Hide-Status/Bid", "Hide"}}), false, "Error"},
        {"server, basic mode", entry(1, "", 0, "", "Ann"), true, lookup({}), false,
         "Server Sample"},
        {"local checked out", entry(3, "Bid", 0, "Checked-Out"), false, lookup({}), false,
         "Local - Bid, Checked-Out"},
        {"local viewing, basic", entry(3, "Bid", 0, "Viewing"), true,
         lookup({{"/Show-Hide-Status/Local", "Hide"}}), false, "Local, Viewing"},
        {"local hidden", entry(3, "Bid", 0), false, lookup({{"/Show-Hide-Status/Local", "Hide"}}),
         true, ""},
        {"local status hidden", entry(3, "Bid", 0), false,
         lookup({{"/Show-Hide-Status/Bid", "Hide"}}), true, ""},
        {"local status hidden, All_Status", entry(3, "Bid", 0), false,
         lookup({{"/Show-Hide-Status/Bid", "Hide"}}, true), false, "Local - Bid"},
        {"local status not listed", entry(3, "Old", -1), false,
         lookup({{"/Show-Hide-Status/Old", "Hide"}}), false, "Local - Old"},
        {"file server", entry(4, "Lost", 1), false, lookup({}), false, "File Server - Lost"},
        {"file server hidden, basic", entry(4), true,
         lookup({{"/Show-Hide-Status/File_Server", "Hide"}}), true, ""},
        {"old local project", entry(2, "Bid", 0), false, lookup({}), false, "Local - Bid"},
    };
    for (const auto& r : rows) {
        project_row_location got = projects_rules__location(r.p, r.basic, r.l);
        EXPECT_EQ(r.hidden, got.hidden) << r.name;
        // A hidden project has no row to show, so its text is left unchecked.
        if (!r.hidden)
            EXPECT_EQ(r.text, got.text) << r.name;
    }
}

TEST(ProjectListRules, NeighbourIsTheNextRowElseThePreviousOne)
{
    // Rows are counted with the selected one still in the list: from row 0 of 3 the next is 1,
    // from the last row 2 it is 1 again, and a lone row has no neighbour and gives -1.
    EXPECT_EQ(1, projects_rules__neighbour_row(0, 3));
    EXPECT_EQ(2, projects_rules__neighbour_row(1, 3));
    EXPECT_EQ(1, projects_rules__neighbour_row(2, 3));
    EXPECT_EQ(-1, projects_rules__neighbour_row(0, 1));
}

TEST(ProjectListRules, ButtonsFollowTheSelection)
{
    using bs = button_state;
    // keep tells the dialog to leave a button as it stands, which is different from switching it
    // off.
    const bs on = bs::enabled, off = bs::disabled, keep = bs::keep;
    // The selections below hold pointers to these records, so they have to outlive the table.
    project_record free_local = entry(3), held_local = entry(3, "", 0, "Checked Out"),
                   server = entry(1);
    // sel holds the number of rows, the record (null without a row), basic mode and whether a
    // project is open. An open project keeps every button and gives empty labels, except in the
    // basic server row, where basic mode decides most buttons and only share is kept. With two
    // rows outside basic mode, the check-in and edit buttons take on other work, so their labels
    // change to "Set Status" and "Local Archive".
    struct {
        const char* name;
        project_selection sel;
        bs checkout, edit, new_project, checkin, share, select_file;
        const char* checkin_label;
        const char* edit_label;
    } rows[] = {
        {"no row", {0, nullptr, false, false}, off, off, on, off, on, on, "Check In", "Edit"},
        {"no row, project open", {0, nullptr, false, true}, keep, keep, keep, keep, keep, keep, "",
         ""},
        {"one free row", {1, &free_local, false, false}, on, on, on, off, on, on, "Check In",
         "Edit"},
        {"one held row", {1, &held_local, false, false}, off, off, on, off, on, on, "Check In",
         "Edit"},
        {"one row, project open", {1, &free_local, false, true}, keep, keep, keep, keep, keep,
         keep, "", ""},
        {"server row, basic", {1, &server, true, true}, on, off, on, off, keep, on, "Check In",
         "Edit"},
        {"two rows", {2, &free_local, false, false}, off, on, off, on, off, keep, "Set Status",
         "Local Archive"},
        {"two rows, basic", {2, &free_local, true, false}, off, off, off, off, off, keep,
         "Check In", "Edit"},
    };
    // Buttons and labels are checked together, since a label that does not match its button's
    // present work would mislead the user.
    for (const auto& r : rows) {
        project_list_buttons b = projects_rules__buttons(r.sel);
        EXPECT_EQ(r.checkout, b.checkout) << r.name;
        EXPECT_EQ(r.edit, b.edit) << r.name;
        EXPECT_EQ(r.new_project, b.new_project) << r.name;
        EXPECT_EQ(r.checkin, b.checkin) << r.name;
        EXPECT_EQ(r.share, b.share) << r.name;
        EXPECT_EQ(r.select_file, b.select_file) << r.name;
        EXPECT_EQ(r.checkin_label, b.checkin_label) << r.name;
        EXPECT_EQ(r.edit_label, b.edit_label) << r.name;
    }
}
