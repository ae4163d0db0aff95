// The option dialogs' plain rules: the font-sizing choice and its stored
// value, and the file-server folder as stored.
#include "ui/projects/project_options_rules.h"

#include <gtest/gtest.h>

#include <string>

TEST(ProjectOptionsRules, FontSizingAndFolders)
{
    struct {
        int value, position, back;
    } sizes[] = {{-1, 0, -1}, {4, 0, -1}, {0, 1, 0}, {3, 4, 3}};
    for (const auto& r : sizes) {
        EXPECT_EQ(r.position, projects_font_sizing_position(r.value)) << r.value;
        EXPECT_EQ(r.back, projects_font_sizing_value(r.position)) << r.value;
    }
    EXPECT_EQ("", projects_file_server_folder(""));
    EXPECT_EQ("/srv/plans/", projects_file_server_folder("/srv/plans"));
    EXPECT_EQ("/srv/plans/", projects_file_server_folder("/srv/plans/"));
    EXPECT_EQ(1023u, projects_file_server_folder(std::string(2000, 'p')).size());
}
