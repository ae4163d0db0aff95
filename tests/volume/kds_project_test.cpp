/*
 * Follows a project from creation through listing, renaming and deletion, then checks the status
 * list, the sender lookup and the link report. Values with reserved characters are compared with
 * what the server received, and replies with unusable ids must end in a 0 and a message box.
 */
#include "volume/kds_project.h"

#include "tests/volume/verb_server.h"

#include <gtest/gtest.h>

namespace {

class Projects : public VerbServer {};

} // namespace

TEST_F(Projects, NewProjectWithPublisherFields)
{
    int id = kds_new_project(session, "2026-05-01", "10:00", "PST", awkward_text(), "n", 2,
                             "https://pub.test/?a=1&b=<2>", "ID#7 & co", verb_parent());
    // The id is used by the calls that follow, so the test stops here if there is none.
    ASSERT_GT(id, 0);
    auto body = last_body();
    EXPECT_EQ(awkward_text(), kdserver_element(body, "project_title"));
    EXPECT_EQ("https://pub.test/?a=1&b=<2>", kdserver_element(body, "publisher_url"));
    EXPECT_EQ("ID#7 & co", kdserver_element(body, "publisher_id"));

    int length = 0;
    char* list = kds_project_list(session, &length, verb_parent());
    ASSERT_NE(nullptr, list);
    EXPECT_NE(nullptr, strstr(list, ("<project_id>" + std::to_string(id) + "</project_id>").c_str()));
    free(list);

    ASSERT_EQ(1, kds_set_project_info(session, id, "", "", "", "Renamed", "", 1, verb_parent()));
    ASSERT_EQ(1, kds_delete_project(session, id, verb_parent()));
    // The project is already gone, so this returns 0. It passes no parent window, and the check
    // below finds that no box was shown.
    EXPECT_EQ(0, kds_delete_project(session, id, nullptr));
    EXPECT_TRUE(boxes().empty());

    // Zero, a negative number and one beyond the 32-bit maximum of 2147483647: none may be
    // returned as a project id.
    for (const char* bad : {"0", "-3", "99999999999"}) {
        SCOPED_TRACE(bad);
        boxes().clear();
        fault("new_project", kdserver_fault_kind::set_tag, "project_id", bad);
        EXPECT_EQ(0, kds_new_project(session, "", "", "", "t", "", 0, nullptr, nullptr,
                                     verb_parent()));
        ASSERT_EQ(1u, boxes().size());
        EXPECT_EQ("Kendavor New Document", boxes()[0].caption);
    }
}

TEST_F(Projects, StatusListSenderAndLinkReport)
{
    int length = 0;
    char* statuses = kds_project_status_list(session, &length);
    ASSERT_NE(nullptr, statuses);
    EXPECT_EQ(0, strncmp(statuses, "<count>3</count>", 16));
    free(statuses);

    // Preset to "x" so that the empty string below shows the call clearing the buffer when there
    // is no sender.
    char sender[201] = "x";
    EXPECT_EQ(0, kds_get_project_sender(session, 5, sender, sizeof sender));
    EXPECT_STREQ("", sender);
    kdserver_set_value(server, kdserver_project_scope(5), "sender", "Bea & Co");
    EXPECT_EQ(1, kds_get_project_sender(session, 5, sender, sizeof sender));
    // The sender comes back as it stands in the reply, with the ampersand still escaped.
    EXPECT_STREQ("Bea &amp; Co", sender);

    kds_kdv_success(session, "https://x.test/p?id=1&k=2#top");
    EXPECT_EQ("https://x.test/p?id=1&k=2#top", last_request().param("url"));

    kdserver_clear_requests(server);
    // In basic mode the lookup returns 0 without sending a request, although the same project's
    // sender was found just above.
    session->basic_mode = 1;
    EXPECT_EQ(0, kds_get_project_sender(session, 5, sender, sizeof sender));
    EXPECT_TRUE(requests().empty());
}
