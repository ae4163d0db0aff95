// The project list: fetching the merged list from the stand-in server, its
// sort comparison, the status look-ups, matching and closing an internet
// project, and the per-project flags reset on opening.
#include "volume/projects_aux.h"
#include "volume/sheet_pages.h"

#include "core/records/user_list_entry.h"
#include "core/records/volume_records.h"
#include "core/util_array.h"
#include "core/util_string.h"
#include "tests/support/bridge_recorder.h"
#include "tests/support/checked_build.h"
#include "tests/volume/stand_in_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

// The id also makes the publisher id: entry 22 is sent with publisher_id "P-22", which the match
// test relies on. Texts go into the reply as they are, so a caller must escape them first.
struct entry {
    int id;
    std::string name;  // as sent (already escaped)
    std::string publisher_url = "";
    // Equal to the id of the user that SetUp puts into session.users, so by default an entry's
    // owner can be looked up.
    int user_id = 7;
};

// One project entry of the server's list: 19 elements in order.
std::string project_entry(const entry& e, const char* first_tag = "project_id")
{
    // first_tag renames just the leading element and leaves the other 18 intact, which gives an
    // entry broken in one place. The space before the worked_on number is deliberate input: the
    // read test expects 1700000100 from it.
    return std::string("<") + first_tag + ">" + std::to_string(e.id) + "</" + first_tag + ">" +
           "<status></status><user_id>" + std::to_string(e.user_id) +
           "</user_id><bid_date>2026-03-07</bid_date><bid_time>10:00</bid_time>"
           "<bid_zone>EST</bid_zone><project>" + e.name + "</project><note>n &lt;1&gt;</note>"
           "<proj_status_id>2</proj_status_id><created_by>7</created_by>"
           "<volume_count>3</volume_count><shared>0</shared><priv_url>1</priv_url>"
           "<review>0</review><publisher_url>" + e.publisher_url +
           "</publisher_url><publisher_id>P-" + std::to_string(e.id) +
           "</publisher_id><created>1700000000</created><worked_on> 1700000100</worked_on>"
           "<sent_from>0</sent_from>\n";
}

// The count is a text of its own, not taken from entries.size(), so a test can announce "-5" or
// "2000000000" beside a single entry.
std::string project_reply(const std::string& count, const std::vector<entry>& entries)
{
    // Both counts come before the entries. A reply that starts at <count> is refused, as the "no
    // archived_count" case shows.
    std::string reply = "<archived_count>4</archived_count><count>" + count + "</count>\n";
    for (const entry& e : entries)
        reply += project_entry(e);
    return reply;
}

} // namespace

// The session is a member whose leading fields are a copy of the base's request context. The base
// keeps ownership of the pointers in it, while the project list belongs to the session and is
// freed here.
class ProjectList : public StandInServer {
protected:
    void SetUp() override
    {
        // Must come first: the base starts the server and fills the context that is copied below.
        StandInServer::SetUp();
        bridge_recorder_reset();
        // Has to stand before the context is copied in, or it would wipe the copied handle, log
        // path and server address.
        memset(&session, 0, sizeof session);
        // Assigns just the request_context part of the session. The copy is shallow, so curl and
        // log_path are shared with the context and must not be freed through the session.
        static_cast<request_context&>(session) = context;
        session.project_list_sort = 2;
        users[0] = {};
        users[0].user_id = 7;
        util_strncpy(users[0].name, "Dana Estimator", sizeof users[0].name);
        // Points at the fixture's own array, so the session borrows it and must not free it.
        session.users = users;
        session.user_count = 1;
    }
    void TearDown() override
    {
        // Frees the list a test left behind, before the base takes down the handle and log path
        // the session shares. It also runs after tests that end with an empty list, so it must
        // accept one.
        projects_aux__free_list(&session);
        StandInServer::TearDown();
    }

    // Sets the whole reply for one verb, so a test needs no projects stored on the server. A later
    // call for the same verb replaces the earlier reply, which the loop over cases needs.
    void serve(const std::string& verb, const std::string& reply)
    {
        kdserver_fault fault;
        fault.kind = kdserver_fault_kind::canned_reply;
        fault.count = 0;
        fault.text = reply;
        kdserver_set_fault(server, verb, fault);
    }

    session_info session;
    user_list_entry users[1];
};

TEST_F(ProjectList, ReadsTheServerEntriesWithTheirEscapedTexts)
{
    serve("project_list", project_reply("2", {{11, "Smith &amp; Sons &lt;Mall&gt;"}, {12, "B"}}));
    ASSERT_EQ(1, projects_aux__fetch_list(&session, recorder_parent));
    // Fatal on failure, because the next line indexes the list.
    ASSERT_EQ(2, session.project_count);
    // Entry 11 is expected first although sort mode 2 would put "B" before "Smith": the fetch
    // keeps the order of the reply, and sorting is a separate call.
    const project_record& p = session.project_list[0];
    EXPECT_EQ(1u, p.kind);
    EXPECT_EQ(11, p.project_id);
    EXPECT_STREQ("Smith & Sons <Mall>", p.name);
    EXPECT_STREQ("n <1>", p.note);
    // The reply carries no owner name. It is found by looking up the entry's user_id 7 in
    // session.users.
    EXPECT_STREQ("Dana Estimator", p.owner_name);
    EXPECT_STREQ("2026-03-07", p.bid_date);
    EXPECT_EQ(2, p.proj_status_id);
    EXPECT_EQ(1, p.priv_url);
    // Copied from session.project_list_sort into the record, because the comparison gets two
    // records and no mode argument.
    EXPECT_EQ(2u, p.sort_mode);
    EXPECT_EQ(1700000100u, p.worked_on);
    EXPECT_EQ(4, session.archived_count);
    // The check for an empty list keeps [0] from reading past the end. A request without
    // parameters then gives "" and fails the comparison.
    EXPECT_EQ("read", last_request().params.empty() ? "" : last_request().params[0].first);
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());
}

// A count the reply cannot hold never sizes the list, and a broken entry
// empties it; short or empty counts keep what the reply gives.
TEST_F(ProjectList, CountsAndBrokenEntries)
{
    // Two good entries, then one whose first tag is wrong. The good ones must not survive, so the
    // expected count is 0 and not 2.
    std::string third_misnamed = "<archived_count>0</archived_count><count>3</count>" +
                                 project_entry({1, "a"}) + project_entry({2, "b"}) +
                                 project_entry({3, "c"}, "projectid");
    // Result 1 means the reply was accepted, even with nothing in it, and 0 that it was refused.
    // "-5" counts as an empty list, so the entry after it is ignored. "3" with two entries fails
    // when the third is looked for, and the two already read are dropped.
    struct {
        const char* name;
        std::string reply;
        int result;
        int count;
    } cases[] = {
        {"zero", project_reply("0", {}), 1, 0},
        {"negative", project_reply("-5", {{1, "a"}}), 1, 0},
        {"huge", project_reply("2000000000", {{1, "a"}}), 0, 0},
        {"more than sent", project_reply("3", {{1, "a"}, {2, "b"}}), 0, 0},
        {"broken third entry", third_misnamed, 0, 0},
        {"no archived_count", "<count>1</count>" + project_entry({1, "a"}), 0, 0},
    };
    // The cases share one session and nothing is freed between them, so each fetch has to leave
    // the list and its count right by itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serve("project_list", c.reply);
        EXPECT_EQ(c.result, projects_aux__fetch_list(&session, recorder_parent));
        EXPECT_EQ(c.count, session.project_count);
    }
    // A refused reply is reported by the result alone. The message box belongs to the case where
    // no reply came, tested next.
    EXPECT_TRUE(bridge_recorder_message_boxes().empty());
}

TEST_F(ProjectList, NoReplyTellsTheUserUnlessInBasicMode)
{
    kdserver_fault fault;
    fault.kind = kdserver_fault_kind::not_found;
    fault.count = 0;
    kdserver_set_fault(server, "project_list", fault);
    // Searches the recorded boxes for one with both this text and this caption, so other boxes do
    // not disturb the result. It reads the recorder anew at each call.
    auto told = [] {
        for (const recorded_message_box& box : bridge_recorder_message_boxes())
            if (box.message == "Error getting list of server projects" && box.caption == "Kendavor")
                return true;
        return false;
    };
    // Without a reply the result is still 1, unlike the 0 for a malformed one, so a caller cannot
    // tell this failure from the result.
    EXPECT_EQ(1, projects_aux__fetch_list(&session, recorder_parent));
    EXPECT_TRUE(told());
    // The first fetch's box would otherwise still be found, and the basic mode check would fail.
    bridge_recorder_reset();
    session.basic_mode = 1;
    EXPECT_EQ(1, projects_aux__fetch_list(&session, recorder_parent));
    EXPECT_FALSE(told());
}

TEST_F(ProjectList, MatchesAnInternetProjectByPublisherOnly)
{
    // 23 characters of address and 120 of 'x' make 143, more than the 120 that the list keeps.
    std::string long_url = "https://publisher.test/" + std::string(120, 'x');
    serve("project_list", project_reply("2", {{21, "Long", long_url}, {22, "Short", "https://p.test/a"}}));
    // Both the publisher id and the address must agree with an entry. "P-22" is what project_entry
    // makes of id 22.
    util_strncpy(session.kdv_project.publisher_id, "P-22", sizeof session.kdv_project.publisher_id);
    util_strncpy(session.kdv_project.publisher_url, "https://p.test/a",
                 sizeof session.kdv_project.publisher_url);
    EXPECT_EQ(1, volume_aux__match_kdv_project(&session, nullptr));
    // The matched record has to be a copy, since the list it came from is already freed at this
    // point.
    EXPECT_EQ(22, session.kdv_server_project.project_id);
    EXPECT_STREQ("Short", session.kdv_server_project.name);
    EXPECT_EQ(0, session.project_count);  // the list is freed

    // The list keeps 120 characters of a publisher address, so a longer
    // one never matches.
    util_strncpy(session.kdv_project.publisher_id, "P-21", sizeof session.kdv_project.publisher_id);
    util_strncpy(session.kdv_project.publisher_url, long_url.c_str(),
                 sizeof session.kdv_project.publisher_url);
    // The id "P-21" does agree with entry 21, so the refusal comes from the cut address alone.
    EXPECT_EQ(0, volume_aux__match_kdv_project(&session, nullptr));
    // The match above left project 22 here. A failed match must clear it, or the session would
    // still point to the earlier project; kind 0 means no project.
    EXPECT_EQ(0u, session.kdv_server_project.kind);
}

TEST(ProjectStatus, TextAndIndexOfAStatusListReply)
{
    // Indexes count from 0 in the order of the reply: Bidding 0, Won 1, Lost 2, Won & Lost 3, <On
    // Hold> "A" 4. The last two hold escaped characters, to show that look-ups work on decoded
    // names.
    std::string reply = "<count>5</count><project_status>Bidding</project_status>"
                        "<project_status>Won</project_status><project_status>Lost</project_status>"
                        "<project_status>Won &amp; Lost</project_status>"
                        "<project_status>&lt;On Hold&gt; \"A\"</project_status>";
    // Points into the string above, which must stay alive and unchanged while r is in use.
    const char* r = reply.c_str();
    int n = (int)reply.size();
    char text[84];
    EXPECT_EQ(1, projects_aux__status_text(r, n, 1, text, sizeof text));
    EXPECT_STREQ("Won", text);
    // Names are the account's own, not the reply's escaped text.
    EXPECT_EQ(1, projects_aux__status_text(r, n, 3, text, sizeof text));
    EXPECT_STREQ("Won & Lost", text);
    EXPECT_EQ(1, projects_aux__status_text(r, n, 4, text, sizeof text));
    EXPECT_STREQ("<On Hold> \"A\"", text);
    // The reverse of the text look-up: the decoded name leads back to the index it was read from.
    EXPECT_EQ(3, projects_aux__status_index(r, n, "Won & Lost"));
    EXPECT_EQ(4, projects_aux__status_index(r, n, "<On Hold> \"A\""));
    // The escaped spelling is not a status name, so comparing with the raw reply would wrongly
    // find it.
    EXPECT_EQ(-1, projects_aux__status_index(r, n, "Won &amp; Lost"));
    // Five statuses end at index 4, so 5 is the first index out of range.
    EXPECT_EQ(0, projects_aux__status_text(r, n, 5, text, sizeof text));
    EXPECT_EQ(0, projects_aux__status_text(nullptr, 0, 0, text, sizeof text));
    // Whole names are compared: "Lost" is entry 2 and does not stop at a part of "Won & Lost".
    EXPECT_EQ(2, projects_aux__status_index(r, n, "Lost"));
    // Case counts here, unlike in the sorting of project names.
    EXPECT_EQ(-1, projects_aux__status_index(r, n, "lost"));
    // An empty name selects the first status instead of counting as not found.
    EXPECT_EQ(0, projects_aux__status_index(r, n, ""));
    EXPECT_EQ(-1, projects_aux__status_index(nullptr, 0, "Won"));
    std::string zero = "<count>0</count>";
    // With no statuses the answer is 0, not -1, so an index of 0 does not prove that the name was
    // found.
    EXPECT_EQ(0, projects_aux__status_index(zero.c_str(), (int)zero.size(), "Won"));
    std::string bad = "<count>2</count><status>Won</status>";
    // Two statuses are announced but the element has another name, so the reply is malformed and
    // gives -1.
    EXPECT_EQ(-1, projects_aux__status_index(bad.c_str(), (int)bad.size(), "Won"));
}

// Closing an internet project forgets its volume list whole, so the next
// link's volumes are stored in a new list (not written through a freed one).
TEST(InternetProject, ClosingLeavesAnEmptyVolumeListToGrowAgain)
{
    // A zeroed session has null arrays with zero counts and capacities, the state from which
    // util_array_reserve can grow them.
    session_info* session = (session_info*)calloc(1, sizeof(session_info));
    // Reserving sets the pointer and the capacity. The count is the caller's, so it is set by hand
    // below.
    ASSERT_EQ(1, util_array_reserve(3, &session->kdv_volumes, &session->kdv_volume_capacity));
    session->kdv_volume_count = 3;
    session->kdv_loaded = 1;
    projects_aux__unload_kdv(session, 0);
    EXPECT_EQ(nullptr, session->kdv_volumes);
    EXPECT_EQ(0, session->kdv_volume_count);
    // Checks the capacity too: if it stayed at 3 beside a null pointer, room for one volume could
    // seem to be there already and the pointer would stay null.
    ASSERT_EQ(1, util_array_reserve(1, &session->kdv_volumes, &session->kdv_volume_capacity));
    ASSERT_NE(nullptr, session->kdv_volumes);
    session->kdv_volumes[0].volume_id = 1;
    // The list that was grown again belongs to the session, and free(session) does not release
    // what it points to.
    free(session->kdv_volumes);
    free(session);
}

// The documents fetched for the link's volumes are kept across a reload
// (no delete flag), so they are not fetched again, and dropped with the
// project when it is closed for good.
TEST(InternetProject, OnlyClosingForGoodForgetsTheFetchedDocuments)
{
    // Each value gets a new session, so the second round does not depend on what the first one
    // kept.
    for (int delete_document : {0, 1}) {
        SCOPED_TRACE(delete_document);
        session_info* session = (session_info*)calloc(1, sizeof(session_info));
        ASSERT_EQ(1, volume_sheet__add_fetched_document(session, "https://plans.test/a.pdf",
                                                        "/tmp/a.pdf", 3));
        session->kdv_loaded = 1;
        projects_aux__unload_kdv(session, delete_document);
        if (delete_document) {
            EXPECT_EQ(0, session->fetched_document_count);
            // The pointer must be null as well as the count 0, because the clean-up below runs on
            // this session too and would otherwise free the list twice.
            EXPECT_EQ(nullptr, session->fetched_documents);
        } else {
            ASSERT_EQ(1, session->fetched_document_count);
            EXPECT_STREQ("/tmp/a.pdf", session->fetched_documents[0].path);
        }
        // Releases the document kept in round 0. In round 1 the list is already empty and the call
        // must do nothing.
        volume_sheet__free_fetched_documents(session);
        free(session);
    }
}

// Opening a project or document starts without the last one's viewer
// links and Auto-Type choices; the stored Fix Case preference stays.
TEST(ProjectFlags, OpeningClearsWhatIsNotAStoredPreference)
{
    session_info* session = (session_info*)calloc(1, sizeof(session_info));
    // Pairs a label for failure messages with the address of a flag in the session, so one table
    // serves both setting and checking. The addresses end with free(session).
    const struct {
        const char* name;
        uint8_t* flag;
    } choices[] = {{"fill number", &session->autotype_fill_num},
                   {"fill description", &session->autotype_fill_desc},
                   {"narrow", &session->autotype_narrow},
                   {"phantom spaces", &session->autotype_phantom_spaces},
                   {"italic number", &session->autotype_italic_num},
                   {"italic description", &session->autotype_italic_desc},
                   {"skip descriptions", &session->autotype_skip_desc},
                   {"auto adjust", &session->autotype_auto_adjust},
                   {"review", &session->review_on},
                   {"scope", &session->scope_on},
                   {"tour", &session->tour_on}};
    // calloc left the flags at 0, so without this the checks would pass even if the reset did
    // nothing.
    for (const auto& choice : choices)
        *choice.flag = 1;
    // Kept out of the table because it is the one flag here that must still be 1 after the reset.
    session->autotype_fix_case = 1;
    util_strncpy(session->review_code, "r1", sizeof session->review_code);
    util_strncpy(session->tour_code, "t1", sizeof session->tour_code);
    session->keepalive_failures = 2;
    projects_aux__reset_project_flags(session);
    for (const auto& choice : choices)
        EXPECT_EQ(0, *choice.flag) << choice.name;
    EXPECT_EQ(1, session->autotype_fix_case);
    EXPECT_STREQ("", session->review_code);
    EXPECT_STREQ("", session->tour_code);
    EXPECT_EQ(0, session->keepalive_failures);
    free(session);
}

TEST(ProjectKinds, Predicates)
{
    // Runs one past both ends: 0 and 7 belong to no group. Kind 1 is a project but not local, 2 to
    // 4 are both, and 5 and 6 are external and not projects.
    for (uint32_t kind = 0; kind <= 7; kind++) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(kind >= 1 && kind <= 4, projects_aux__is_project_kind(kind));
        EXPECT_EQ(kind == 5 || kind == 6, projects_aux__is_external_kind(kind));
        EXPECT_EQ(kind >= 2 && kind <= 4, projects_aux__is_local_kind(kind));
    }
}

namespace {

project_record record(uint32_t mode, uint32_t kind, int id, const char* name = "",
                      const char* bid_date = "", const char* bid_time = "", const char* note = "")
{
    // Fields without an argument, such as proj_status_id, created and worked_on, start at 0 and so
    // tie, leaving a pair to differ just where the test says.
    project_record r = {};
    r.sort_mode = mode;
    r.kind = kind;
    r.project_id = id;
    util_strncpy(r.name, name, sizeof r.name);
    util_strncpy(r.bid_date, bid_date, sizeof r.bid_date);
    util_strncpy(r.bid_time, bid_time, sizeof r.bid_time);
    util_strncpy(r.note, note, sizeof r.note);
    return r;
}

} // namespace

// Pairs whose order the list fixes: `first` sorts before `second`.
TEST(ProjectCompare, OrdersPairsInEveryMode)
{
    // Ids and names mostly pull against the expected order, so that the rule under test has to
    // decide. In "later date first", the winner has id 5 and name "z" against id 4 and "a".
    struct {
        const char* name;
        project_record first, second;
    } cases[] = {
        {"mode 1: no bid date last", record(1, 1, 5, "a", "2026-01-01"), record(1, 1, 4, "a")},
        {"mode 1: later date first", record(1, 1, 5, "z", "2026-02-01"),
         record(1, 1, 4, "a", "2026-01-01")},
        {"mode 1: a date before a text that is no date", record(1, 1, 5, "z", "2020-01-01"),
         record(1, 1, 4, "a", "TBD")},
        {"mode 1: a text that is no date before no bid date", record(1, 1, 5, "z", "TBD"),
         record(1, 1, 4, "a")},
        {"mode 0: a date before a text that is no date", record(0, 1, 5, "z", "1999-12-31"),
         record(0, 1, 4, "a", "soon")},
        {"mode 1: same date, a text that is no time reads as the earliest",
         record(1, 1, 9, "z", "2026-01-01", "late"), record(1, 1, 1, "a", "2026-01-01", "09:00")},
        {"mode 1: same date, no time first", record(1, 1, 9, "z", "2026-01-01"),
         record(1, 1, 1, "a", "2026-01-01", "09:00")},
        {"mode 1: same date, earlier time first", record(1, 1, 9, "z", "2026-01-01", "09:00"),
         record(1, 1, 1, "a", "2026-01-01", "15:00")},
        {"mode 2: name without case", record(2, 1, 9, "alpha"), record(2, 1, 1, "Beta")},
        {"mode 0: server before file server", record(0, 1, 9, "z"), record(0, 4, 1, "a")},
        {"mode 0: file server before local", record(0, 4, 9, "z"), record(0, 3, 1, "a")},
        {"mode 0: server status ascending", record(0, 1, 9, "z"), [] {
             // record() has no argument for the status, so it is set here. Status 0 goes before 3
             // although the other record has the smaller id and name.
             project_record r = record(0, 1, 1, "a");
             r.proj_status_id = 3;
             return r;
         }()},
        {"mode 3: a note before none", record(3, 1, 9, "z", "", "", "x"), record(3, 1, 1, "a")},
        {"mode 3: then bid order", record(3, 1, 9, "z", "2026-01-01", "", "x"),
         record(3, 1, 1, "a", "", "", "x")},
        {"mode 4: same second, larger id first", record(4, 1, 9), record(4, 1, 1)},
        {"tail: one kind by ascending id", record(2, 1, 1, "same"), record(2, 1, 9, "same")},
        {"tail: local before server", record(2, 3, 9, "same"), record(2, 1, 1, "same")},
        {"mode 9: the tail alone", record(9, 2, 9, "z"), record(9, 1, 1, "a")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(projects_aux__compare(&c.first, &c.second), 0);
        project_record second = c.second;
        // The swapped call has the second record on the left, so it is given the same mode to make
        // both calls follow one rule.
        second.sort_mode = c.first.sort_mode;
        // Swapping the arguments must turn the sign round. A result of 0 would mean a tie, which
        // no pair here may be.
        EXPECT_GT(projects_aux__compare(&second, &c.first), 0);
    }
    // With equal times the larger id, b, would go first. The later created time, 200 against 100,
    // must decide before the id and put a first.
    project_record a = record(4, 1, 1), b = record(4, 1, 2);
    a.created = 200;
    b.created = 100;
    EXPECT_LT(projects_aux__compare(&a, &b), 0);
}

// Two date texts of one date, and texts that are no date, still give one
// consistent order, so a general sort stays inside the list.
TEST(ProjectCompare, IsAnOrderOnRandomRecords)
{
    // Entries 1 and 2 are one date in two spellings, and "13/45/2026" has the shape of a date
    // without being one. The random() % 8 below must follow the length of this list.
    const char* dates[] = {"", "2026-03-07", "March 7, 2026", "2026-03-08", "soon", "TBD",
                           "2025-12-31", "13/45/2026"};
    const char* times[] = {"", "10:00", "10:00 AM", "2:00 PM", "noon", "late"};
    const char* names[] = {"a", "A", "b", "Mall", "mall"};
    const char* notes[] = {"", "x", "X", "y"};
    // A fixed seed makes a failure repeat in the same build. Another compiler may evaluate the
    // arguments of record() in another order and so draw other records.
    std::mt19937 random(12345);
    // Each comparison parses date and time texts, many times slower under
    // the checkers: the checked build sorts fewer records, still enough
    // that each date, time, name and note above comes many times a mode.
    std::vector<project_record> list(kd_test_slowdown > 1 ? 800 : 5000);
    // Takes in modes 5 and 6, which the table of pairs does not try.
    for (uint32_t mode = 0; mode <= 6; mode++) {
        SCOPED_TRACE(mode);
        for (project_record& r : list) {
            // Small ranges make ties common: 5000 records share 50 ids, about 100 each, so the
            // later sort keys are reached often.
            r = record(mode, 1 + random() % 6, (int)(random() % 50), names[random() % 5],
                       dates[random() % 8], times[random() % 6], notes[random() % 4]);
            r.proj_status_id = (int)(random() % 3);
            r.created = random() % 4;
            r.worked_on = random() % 4;
        }
        int broken = 0;
        for (int i = 0; i + 1 < (int)list.size(); i += 2) {
            int ab = projects_aux__compare(&list[i], &list[i + 1]);
            int ba = projects_aux__compare(&list[i + 1], &list[i]);
            // Broken means both calls claim the same side, or just one of them reports a tie.
            // Results of -1 and 3 are fine, since only signs count, while -1 and 0 are not.
            if ((ab < 0 && ba < 0) || (ab > 0 && ba > 0) || (ab == 0) != (ba == 0))
                broken++;
        }
        EXPECT_EQ(0, broken);
        projects_aux__sort(list.data(), (int)list.size());
        // Compares each record with its next neighbour. Writing i + 1 < size() avoids size() - 1,
        // which would wrap round for an empty list.
        for (size_t i = 0; i + 1 < list.size(); i++)
            ASSERT_LE(projects_aux__compare(&list[i], &list[i + 1]), 0) << i;
    }
}
