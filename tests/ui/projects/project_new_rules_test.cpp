// The plain rules of the new-project dialog's closing: the store a
// location position names, and the status text a local project keeps.
#include "ui/projects/project_new_rules.h"

#include <gtest/gtest.h>

#include <string>

// The plain rules of the dialog's closing.
TEST(NewProjectRules, LocationNamesAndStatusTexts)
{
    struct {
        int position;
        const char* name;
    } locations[] = {{0, "Server"}, {1, "Local"}, {2, "File Server"}, {-1, "Server"}, {7, "Server"}};
    for (const auto& l : locations)
        EXPECT_STREQ(l.name, projects_new_location_name(l.position)) << l.position;

    std::string long_name(300, 'x');
    const char* names[] = {"Bidding", "Won & Lost", long_name.c_str()};
    EXPECT_EQ("", projects_new_status_text(0, names, 3)) << "the first entry is no status";
    EXPECT_EQ("Won & Lost", projects_new_status_text(1, names, 3));
    EXPECT_EQ(123u, projects_new_status_text(2, names, 3).size());
    EXPECT_EQ("", projects_new_status_text(3, names, 3));
    EXPECT_EQ("", projects_new_status_text(-1, names, 0));
}
