// The project an internet project is downloaded into, read when the
// download dialog opens, on the stand-in server: the server target is
// checked out for the reading and checked in again on every path, also
// when its volume list cannot be read; and the new-project texts a
// download into a new project starts from.
#include "tests/support/window_fixture.h"

#include "app/kendavor_app.h"
#include "app/kendavor_frame.h"
#include "core/records/volume_records.h"
#include "core/util_string.h"
#include "tools/server/kdserver.h"
#include "tools/server/kdserver_store.h"
#include "ui/print/download_request.h"
#include "ui/print/download_target.h"
#include "ui/print/wx/download_close.h"
#include "volume/kds_project.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Who holds the project's check-out on the server; empty when nobody.
std::string checked_out_by(kdserver* server, int project_id)
{
    std::string user;
    kdserver_get_value(server, kdserver_project_scope(project_id), "checkout_user", &user);
    return user;
}

// The project verbs the client sent, in order.
std::vector<std::string> project_verbs(kdserver* server)
{
    std::vector<std::string> verbs;
    // Other traffic, such as the sign-in or the creation of a project, is passed over, so the
    // result can be compared whole with a short expected list.
    for (const kdserver_request& r : kdserver_requests(server))
        for (const auto& p : r.params)
            if ((p.first == "write" || p.first == "read") &&
                (p.second == "checkout_project" || p.second == "checkin_project" ||
                 p.second == "volume_list"))
                verbs.push_back(p.second);
    return verbs;
}

} // namespace

// Each row makes at most one verb fail, then compares the return value, the verbs the server
// logged, the volume count in the request and who still holds the check-out.
TEST(DownloadTarget, AServerTargetIsCheckedInAgainOnEveryPath)
{
    KendavorFrame* frame = window_test_frame();
    ASSERT_TRUE(window_test_sign_in(frame));
    session_info* s = &frame->session_info;
    kdserver* server = window_test_server();
    const int id = kds_new_project(s, "12/01/2027", "", "", "Tower (own)", "", 0,
                                   "https://publisher.test/room", "PUB-7", frame);
    ASSERT_GT(id, 0);
    // The volume is put straight into the server's store, so a successful reading gives a count of
    // 1, which a failed one with 0 cannot be mistaken for.
    kdserver_volume plans;
    plans.project_id = id;
    plans.name = "Plans";
    ASSERT_GT(kdserver_add_volume(server, plans), 0);
    // The target is given by kind and id alone; name and path stay empty.
    s->kdv_server_project = project_record{};
    s->kdv_server_project.kind = 1;
    s->kdv_server_project.project_id = id;

    struct row {
        const char* name;
        const char* verb;  // the verb that fails; empty: none
        bool opens;
        std::vector<std::string> verbs;
        int volumes;
    };
    // The successful row comes first: it leaves a count of 1, so the 0 expected by the next row
    // shows that a failed reading drops the earlier list. A refused check-out ends after one verb,
    // with no check-in for a project that was not obtained.
    const row rows[] = {
        {"lists read", "", true, {"checkout_project", "volume_list", "checkin_project"}, 1},
        {"volume list refused", "volume_list", false,
         {"checkout_project", "volume_list", "checkin_project"}, 0},
        {"check-out refused", "checkout_project", false, {"checkout_project"}, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // Without this, a row would also see the faults and verbs of the setup and of the rows
        // before it.
        kdserver_clear_faults(server);
        kdserver_clear_requests(server);
        if (r.verb[0]) {
            kdserver_fault fault;
            fault.kind = kdserver_fault_kind::error_reply;
            kdserver_set_fault(server, r.verb, fault);
        }
        window_test_answers answers;
        EXPECT_EQ(r.opens, download_read_target(s, &frame->frame_info, &frame->view,
                                                &frame->vector, frame));
        EXPECT_EQ(r.verbs, project_verbs(server));
        EXPECT_EQ(r.volumes, download_request_now().target_volume_count);
        // The holder is looked at only where the check-out was granted. Building a std::string
        // makes this a comparison of text, not of pointers.
        if (r.verb != std::string("checkout_project"))
            EXPECT_EQ("", checked_out_by(server, id));
    }
    kdserver_clear_faults(server);
    // With an empty record there is no target to read, and the request must list no volumes.
    s->kdv_server_project = project_record{};
    download_read_target(s, &frame->frame_info, &frame->view, &frame->vector, frame);
    EXPECT_EQ(0, download_request_now().target_volume_count);
}

TEST(DownloadTarget, ANewProjectForADownloadStartsFromThePublishedProject)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = &frame->session_info;
    struct row {
        const char* bid_date;
        const char* bid_time;
        const char* date, *time, *zone;
    };
    // The date is the part before the space or the T. The time comes from the separate time field:
    // 2027-12-01T09:00 with that field empty gives the date 2027-12-01 and no time.
    const row rows[] = {
        {"12/01/2027 9:00 AM", "9:00 AM", "12/01/2027", "9:00 AM", "PST"},
        {"2027-12-01T09:00", "", "2027-12-01", "", ""},
        {"", "", "", "", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.bid_date);
        util_strncpy(s->kdv_project.name, "Harbor Clinic", sizeof s->kdv_project.name);
        util_strncpy(s->kdv_project.publisher_url, "https://publisher.test/room",
                     sizeof s->kdv_project.publisher_url);
        util_strncpy(s->kdv_project.publisher_id, "PUB-9", sizeof s->kdv_project.publisher_id);
        util_strncpy(s->kdv_bid_date, r.bid_date, sizeof s->kdv_bid_date);
        util_strncpy(s->kdv_bid_time, r.bid_time, sizeof s->kdv_bid_time);
        // The zone is set in every row, so the empty zone expected in the last two shows that it
        // is dropped when there is no time.
        util_strncpy(s->kdv_bid_zone, "PST", sizeof s->kdv_bid_zone);
        download_fill_new_project_request(s);
        EXPECT_STREQ("Harbor Clinic", s->new_project_title);
        EXPECT_STREQ("https://publisher.test/room", s->new_project_publisher_url);
        EXPECT_STREQ("PUB-9", s->new_project_publisher_id);
        // The results are not cleared between rows, so the second row also proves that an empty
        // time and zone overwrite the 9:00 AM and PST left by the first.
        EXPECT_STREQ(r.date, s->new_project_bid_date);
        EXPECT_STREQ(r.time, s->new_project_bid_time);
        EXPECT_STREQ(r.zone, s->new_project_bid_zone);
    }
    // Both the published project's fields and the new-project texts are emptied, so that later
    // users of this session do not start from them.
    s->kdv_project = project_record{};
    s->kdv_bid_date[0] = s->kdv_bid_time[0] = s->kdv_bid_zone[0] = 0;
    s->new_project_title[0] = s->new_project_publisher_url[0] = s->new_project_publisher_id[0] = 0;
    s->new_project_bid_date[0] = s->new_project_bid_time[0] = s->new_project_bid_zone[0] = 0;
}
