// Project status rules: reading the status-list reply (counts 0 and -1,
// too few names), the status several projects share, and the writes that
// store the show/hide choice.
#include "ui/projects/project_status_rules.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

status_list read(const std::string& reply)
{
    return projects_rules__read_status_list(reply.c_str(), (int)reply.size());
}

} // namespace

TEST(ProjectStatusRules, StatusListReplies)
{
    struct {
        const char* name;
        std::string reply;
        int count;
        size_t names;
        bool complete;
    } rows[] = {
        {"three", "<count>3</count><project_status>Bid</project_status>"
                  "<project_status>Won</project_status><project_status>Lost</project_status>",
         3, 3, true},
        {"count 0", "<count>0</count>", 0, 0, false},
        {"count -1", "<count>-1</count><project_status>Bid</project_status>", 0, 0, false},
        {"too few names", "<count>3</count><project_status>Bid</project_status>", 3, 1, false},
        {"another tag", "<count>2</count><project_status>Bid</project_status><x>y</x>", 2, 1,
         false},
        {"no count", "<project_status>Bid</project_status>", 0, 0, false},
        {"empty", "", 0, 0, false},
    };
    for (const auto& r : rows) {
        status_list got = read(r.reply);
        EXPECT_EQ(r.count, got.count) << r.name;
        EXPECT_EQ(r.names, got.names.size()) << r.name;
        EXPECT_EQ(r.complete, got.complete) << r.name;
    }
    EXPECT_EQ(0, projects_rules__read_status_list(nullptr, 10).count);
    // Names come as the account typed them, not as the reply escapes them.
    status_list escaped = read("<count>1</count><project_status>Won &amp; Lost</project_status>");
    ASSERT_EQ(1u, escaped.names.size());
    EXPECT_EQ("Won & Lost", escaped.names[0]);
}

TEST(ProjectStatusRules, CommonStatusOfTheSelection)
{
    EXPECT_EQ(2, projects_rules__common_status({2, 2, 2}));
    EXPECT_EQ(-1, projects_rules__common_status({2, 3, 2}));
    EXPECT_EQ(-1, projects_rules__common_status({-1}));
    EXPECT_EQ(-2, projects_rules__common_status({}));
}

TEST(ProjectStatusRules, HideWritesByPosition)
{
    status_list two = read("<count>2</count><project_status>Bid</project_status>"
                           "<project_status>a/b</project_status>");
    auto texts = [](const std::vector<hide_write>& writes) {
        std::string out;
        for (const auto& w : writes)
            out += w.key + "=" + (w.is_bool ? (w.flag ? "true" : "false") : w.text) + ";";
        return out;
    };
    // Nothing checked: every status hidden, All_Status true.
    EXPECT_EQ("/Show-Hide-Status/Bid=Hide;/Show-Hide-Status/a%2Fb=Hide;"
              "/Show-Hide-Status/Local=Hide;/Show-Hide-Status/All_Status=true;",
              texts(projects_rules__hide_writes(two, {}, false)));
    // With the file-server item it comes before Local.
    EXPECT_EQ("/Show-Hide-Status/Bid=Hide;/Show-Hide-Status/a%2Fb=Show;"
              "/Show-Hide-Status/File_Server=Hide;/Show-Hide-Status/Local=Show;"
              "/Show-Hide-Status/All_Status=false;",
              texts(projects_rules__hide_writes(two, {false, true, false, true}, true)));
    // A reply that breaks after its first status stores that one only.
    status_list broken = read("<count>2</count><project_status>Bid</project_status>");
    EXPECT_EQ("/Show-Hide-Status/Bid=Show;",
              texts(projects_rules__hide_writes(broken, {true, true}, true)));
    EXPECT_TRUE(projects_rules__hide_writes(read("<count>0</count>"), {true}, true).empty());
}
