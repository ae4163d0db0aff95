// Steps of a user of the real program (program_user.h) that several
// process tests take: signed in earlier today to the stand-in server, a
// local project of the projects folder opened from the document center
// with a double click, and its first sheet from Select Sheet.
#pragma once

#include "tests/app/program_user.h"

#include <ctime>
#include <string>
#include <unistd.h>

// Today as the program writes a day into its settings ("%x").
inline std::string program_steps_today()
{
    char text[64];
    time_t now = time(nullptr);
    strftime(text, sizeof text, "%x", localtime(&now));
    return text;
}

// The configuration of a user who logged in to the server at `origin`
// earlier today as `name` with `password` and chose user `account`: the
// next start signs in by itself.
inline std::string program_steps_signed_in_config(const std::string& origin,
                                                  const std::string& name,
                                                  const std::string& password, int account)
{
    return "[Server]\nOrigin=" + origin +
           "\n[UserPreferences]\nRemember_Login_and_User=1\nRemember_Login_and_User_Date=" +
           program_steps_today() + "\nKendavor_Server_Username=" + name +
           "\nKendavor_Server_Password=" + password +
           "\nKendavor_Server_Last_User_ID=" + std::to_string(account) + "\n";
}

// How often the program's log holds `text` now.
inline size_t program_steps_log_count(const program_user& user, const std::string& text)
{
    const std::string log = user.log();
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
        count++;
    return count;
}

// Double-clicks the first project of the document center, once its list is
// filled. On a loaded machine the two clicks can reach the list as two
// single clicks; a person double-clicks again, and so does this, only while
// the program took no double click. Whether the program took one.
inline bool program_steps_open_first_project(program_user& user)
{
    std::string center = user.wait_for_window("Kendavor Document Center - Select Project", 60);
    if (center.empty() ||
        !user.wait_for([&] { return user.log_has("fill_proj_list, bottom"); }))
        return false;
    usleep(500000);
    const size_t before = program_steps_log_count(user, "OnProject_Activated");
    for (int attempt = 0; attempt < 3; attempt++) {
        program_user::double_click(center, 60, 117);
        if (user.wait_for([&] {
                return program_steps_log_count(user, "OnProject_Activated") > before;
            }, 10))
            return true;
    }
    return false;
}

// From Select Sheet (shown after a project opens) double-clicks the first
// sheet of the first volume, again while Select Sheet stays (the clicks
// arrived as two single ones). Whether Select Sheet was there and closed.
inline bool program_steps_open_first_sheet(program_user& user)
{
    std::string sheets = user.wait_for_window("Select Sheet.*");
    if (sheets.empty())
        return false;
    usleep(500000);
    for (int attempt = 0; attempt < 3; attempt++) {
        program_user::double_click(sheets, 614, 171);
        if (user.wait_for([&] { return user.window("Select Sheet.*").empty(); }, 10))
            return true;
    }
    return false;
}
