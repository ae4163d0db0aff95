/*
 * Runs the account calls against a test server and checks both ends of each exchange: the value or
 * reply planted on the server, the session fields and return code that come of it, and the request
 * or body that was sent. Most of the tests share the session, server and message-box record of
 * their fixture; the recent-measure check is plain arithmetic and needs none of them. Within a
 * test the order matters, since later reads take back what an earlier call stored, and the box
 * list is emptied before a new failure is counted.
 */
#include "volume/kds_account.h"

#include "tests/volume/verb_server.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>

#include <memory>

namespace {

// Builds a reply whose flags are deliberately uneven: some are "true", one is "TRUE" and one is
// "1", so a reader that accepts more than the exact word is caught. The phase limit goes in as raw
// text, so it can be out of range or too long for an int.
std::string options(const std::string& max_phases, bool with_plan_format = true)
{
    std::string text =
        "<prod_rate>true</prod_rate><inv_rate>false</inv_rate><magnify_count>true</magnify_count>"
        "<zad_rotate>TRUE</zad_rotate><file_server_path>x</file_server_path>"
        "<file_server_use_note>true</file_server_use_note>"
        "<file_server_updates>1</file_server_updates>"
        "<mixed_measurements>true</mixed_measurements><show_areas_count>true</show_areas_count>"
        "<show_var_name>true</show_var_name><show_addend>false</show_addend>"
        "<max_phases>" + max_phases + "</max_phases><no_kdi>true</no_kdi>";
    // The plan format comes last, so leaving it out gives a reply that reads well up to its final
    // element.
    if (with_plan_format)
        text += "<plan_format>orig_pdf</plan_format>";
    return text;
}

class Account : public VerbServer {};

} // namespace

TEST_F(Account, SpecialtyOptionsOnlyTrueIsTrueAndPhasesKeptInRange)
{
    // The limit is held to 3 through 12: "1" and "-5" rise to 3, "40" drops to 12, and "7" passes
    // unchanged. The fourteen-digit number must also end at 12, not at whatever an overflowing
    // conversion would leave.
    struct {
        const char* max_phases;
        int expected;
    } cases[] = {{"1", 3}, {"40", 12}, {"7", 7}, {"-5", 3}, {"99999999999999", 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max_phases);
        kdserver_set_value(server, user_scope(), "specialty_options", options(c.max_phases));
        ASSERT_EQ(1, kds_get_specialty_options(session, verb_parent()));
        EXPECT_EQ(c.expected, session->max_phases);
    }
    // Only the phase limit differs between the rounds, so the flags are checked once, after the
    // last one.
    EXPECT_EQ(1, session->labor_unit_first);
    EXPECT_EQ(1, session->magnify_count);
    EXPECT_EQ(0, session->zad_rotate);           // "TRUE" is not "true"
    EXPECT_EQ(0, session->file_server_updates);  // nor is "1"
    EXPECT_EQ(1, session->file_server_use_note);
    // One server element sets two opposite session fields, here and for the addend, so both of
    // each pair are checked to catch them drifting apart.
    EXPECT_EQ(1, session->show_areas_count);
    EXPECT_EQ(0, session->hide_areas_count);
    EXPECT_EQ(0, session->show_addend);
    EXPECT_EQ(1, session->hide_addend);
    EXPECT_EQ(1, session->no_kdi);
    EXPECT_EQ(2, session->plan_format);
    EXPECT_STREQ("", session->file_server_path);  // the preference, not the server's value
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Account, SpecialtyOptionsStopAtAMissingElement)
{
    // Starts at 1 because the full reply would give 2 for "orig_pdf"; a 1 afterwards shows that
    // the missing element left the field alone.
    session->plan_format = 1;
    kdserver_set_value(server, user_scope(), "specialty_options", options("5", false));
    EXPECT_EQ(0, kds_get_specialty_options(session, verb_parent()));
    // A failed read is not rolled back: elements ahead of the missing one have already reached the
    // session.
    EXPECT_EQ(5, session->max_phases);
    EXPECT_EQ(1, session->no_kdi);
    EXPECT_EQ(1, session->plan_format);
    ASSERT_EQ(1u, boxes().size());
    EXPECT_EQ("Error parsing server reply", boxes()[0].message);
    EXPECT_EQ("Kendavor", boxes()[0].caption);

    boxes().clear();
    // The stored reply still lacks its plan format, so two elements are now missing, yet one box
    // is expected: reading ends at the first gap. The caption also depends on which element is
    // missing.
    fault("specialty_options", kdserver_fault_kind::drop_tag, "zad_rotate");
    EXPECT_EQ(0, kds_get_specialty_options(session, verb_parent()));
    ASSERT_EQ(1u, boxes().size());
    EXPECT_EQ("Kendavor Sharing", boxes()[0].caption);
}

TEST_F(Account, SettingsArriveIntactAndComeBack)
{
    util_strncpy(session->file_server_path, "/srv/plans & <specs>", sizeof session->file_server_path);
    session->labor_unit_first = 1;
    session->hide_areas_count = 1;
    session->plan_format = 1;
    ASSERT_EQ(1, kds_set_specialty_options(session, verb_parent()));
    auto body = last_body();
    EXPECT_EQ("/srv/plans & <specs>", kdserver_element(body, "file_server_path"));
    EXPECT_EQ("false", kdserver_element(body, "inv_rate"));
    EXPECT_EQ("false", kdserver_element(body, "show_areas_count"));
    EXPECT_EQ("true", kdserver_element(body, "prod_rate"));
    EXPECT_EQ("image_pdf", kdserver_element(body, "plan_format"));
    // The third argument is what the lookup returns when the tag is not in the body, so this
    // proves that the phase limit is not sent.
    EXPECT_EQ("absent", kdserver_element(body, "max_phases", "absent"));
    // Saved options read back whole at the next check-out, in the order
    // the reader takes them.
    session->labor_unit_first = 0;
    // Cleared first, so the values checked below can only come from the reply.
    session->hide_areas_count = 0;
    ASSERT_EQ(1, kds_get_specialty_options(session, verb_parent()));
    EXPECT_EQ(1, session->labor_unit_first);
    EXPECT_EQ(1, session->hide_areas_count);
    EXPECT_TRUE(boxes().empty());

    for (int unit = 0; unit < 14; unit++)
        snprintf(session->custom_units[unit], sizeof session->custom_units[unit], "%s %d",
                 awkward_text(), unit);
    ASSERT_EQ(1, kds_set_units(session, verb_parent()));
    body = last_body();
    // One leading entry and then the 14 units, so unit n sits at body[n + 1]: unit 0 is "feet" at
    // 1 and unit 13 is "cu_meters" at 14.
    ASSERT_EQ(15u, body.size());
    EXPECT_EQ("feet", body[1].first);
    EXPECT_EQ(std::string(awkward_text()) + " 0", body[1].second);
    EXPECT_EQ("cu_meters", body[14].first);

    // Read back, the names are as the server sends them: escaped.
    memset(session->custom_units, 0, sizeof session->custom_units);
    ASSERT_EQ(1, kds_get_units(session, verb_parent()));
    EXPECT_EQ(kdserver_xml_escape(std::string(awkward_text()) + " 13"), session->custom_units[13]);

    // The prefix holds characters with a meaning of their own in a query string. Sent unencoded,
    // the & would end the parameter after "E" and the # would cut off the rest.
    ASSERT_EQ(1, kds_set_item_num_gen(session, 41, "E&1=2#x", verb_parent()));
    EXPECT_EQ("E&1=2#x", last_request().param("prefix"));
    EXPECT_EQ("41", last_request().param("number"));
    char prefix[20] = "";
    int number = -1;
    ASSERT_EQ(1, kds_get_item_num_gen(session, &number, prefix, sizeof prefix));
    EXPECT_EQ(41, number);
    EXPECT_STREQ("E&amp;1=2#x", prefix);

    kds_answer(session, "7&x=1", awkward_text());
    EXPECT_EQ("7&x=1", last_request().param("q_id"));
    EXPECT_EQ(awkward_text(), last_request().param("answer"));
    EXPECT_EQ(std::to_string(context.user_id), last_request().param("user_id"));
}

TEST_F(Account, BasicModeSendsNothing)
{
    // The fields are given values first, so the checks can tell those that basic mode resets
    // (phase limit, unit names) from the one it leaves as it was (the addend flag). The options
    // and units calls still report success, while the item number call returns 0.
    session->basic_mode = 1;
    util_strncpy(session->custom_units[3], "sheet", 84);
    session->max_phases = 9;
    session->show_addend = 1;
    EXPECT_EQ(1, kds_get_specialty_options(session, verb_parent()));
    EXPECT_EQ(1, session->hide_areas_count);
    EXPECT_EQ(0, session->max_phases);
    EXPECT_EQ(1, session->show_addend);
    EXPECT_EQ(1, kds_get_units(session, verb_parent()));
    EXPECT_STREQ("", session->custom_units[3]);
    int number = 0;
    char prefix[8];
    EXPECT_EQ(0, kds_get_item_num_gen(session, &number, prefix, sizeof prefix));
    EXPECT_TRUE(requests().empty());
}

TEST_F(Account, PhaseListsAreReadIntoTheirRoomOnly)
{
    session->standard_phases_changed = 1;
    session->standard_phase_count = 2;
    util_strncpy(session->standard_phases[0].name, "Demo & <Site>", 26);
    util_strncpy(session->standard_phases[1].name, "Frame", 26);
    session->custom_phases_changed = 1;
    session->custom_phase_count = 24;
    for (int i = 0; i < 24; i++)
        snprintf(session->custom_phases[i].name, 26, "Custom %d", i + 1);
    ASSERT_EQ(1, kds_set_account_phases(session, verb_parent()));
    EXPECT_EQ(0, session->standard_phases_changed);
    EXPECT_EQ(0, session->custom_phases_changed);
    auto body = last_body();
    EXPECT_EQ("Demo & <Site>", kdserver_element(body, "ph_1"));

    // With the counts at zero, the 2 and 24 below must come from the reply and not from what was
    // just sent.
    session->standard_phase_count = 0;
    session->custom_phase_count = 0;
    ASSERT_EQ(1, kds_get_account_phases(session, verb_parent()));
    EXPECT_EQ(2, session->standard_phase_count);
    EXPECT_EQ(24, session->custom_phase_count);
    EXPECT_STREQ("Custom 24", session->custom_phases[23].name);

    struct {
        const char* name;
        kdserver_fault_kind kind;
        const char* tag;
        const char* text;
    } bad[] = {
        {"ph_1 then ph_3", kdserver_fault_kind::rename_tag, "ph_2", "ph_3"},
        {"13 standard phases", kdserver_fault_kind::set_tag, "standard_ct", "13"},
        {"25 custom phases", kdserver_fault_kind::set_tag, "custom_ct", "25"},
        {"a huge count", kdserver_fault_kind::set_tag, "standard_ct", "2147483648"},
    };
    // Each reply breaks one rule: a gap in the numbering, a count one above the room for 12
    // standard or 24 custom phases, and 2147483648, one more than a 32-bit int holds, which could
    // turn negative and slip under an upper limit. Whatever was read before the failure, the
    // counts must stay within the arrays.
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        boxes().clear();
        fault("account_phases", c.kind, c.tag, c.text);
        EXPECT_EQ(0, kds_get_account_phases(session, verb_parent()));
        ASSERT_EQ(1u, boxes().size());
        EXPECT_EQ("Kendavor", boxes()[0].caption);
        EXPECT_LE(session->standard_phase_count, 12);
        EXPECT_LE(session->custom_phase_count, 24);
    }
}

TEST_F(Account, ProjectPhases)
{
    session->project.project_id = 31;
    session->phase_count = 3;
    const char* names[] = {"Base bid", "Alt #1 & 2", "Zoë"};
    for (int i = 0; i < 3; i++) {
        util_strncpy(session->phases[i].name, names[i], 26);
        // Runs 2, 1, 0, the reverse of the positions, so a sent index cannot be mistaken for the
        // phase's own place.
        session->phases[i].old_index = 2 - i;
    }
    // The changed flag gates the call: while it is clear the result is 0 and no request goes out.
    // A successful store clears it again.
    EXPECT_EQ(0, kds_set_project_phases(session, verb_parent()));  // nothing changed
    EXPECT_TRUE(requests().empty());
    session->project_phases_changed = 1;
    ASSERT_EQ(1, kds_set_project_phases(session, verb_parent()));
    EXPECT_EQ(0, session->project_phases_changed);
    EXPECT_EQ("31", last_request().param("project_id"));
    auto body = last_body();
    EXPECT_EQ("Alt #1 & 2", kdserver_element(body, "ph_2"));
    EXPECT_EQ("0", kdserver_element(body, "old_sort_3"));

    project_record entry = {};
    entry.project_id = 31;
    ASSERT_EQ(1, kds_get_project_phases(session, &entry, verb_parent()));
    // Compares names, values and order of the parameters exactly, but stops before the version,
    // which is not this test's concern.
    EXPECT_EQ("read=project_phases&project_id=31&user_id=" + std::to_string(context.user_id),
              last_request().query.substr(0, last_request().query.find("&kd_version")));
    ASSERT_EQ(3, entry.phase_count);
    EXPECT_STREQ("Zoë", entry.phases[2].name);
    // The third phase was sent with old index 0 and is read back with 2, its own position in the
    // list.
    EXPECT_EQ(2, entry.phases[2].old_index);

    // A count above 12 fails the read and also empties the record, which held three phases from
    // the read before.
    fault("project_phases", kdserver_fault_kind::set_tag, "phase_ct", "13");
    EXPECT_EQ(0, kds_get_project_phases(session, &entry, verb_parent()));
    EXPECT_EQ(0, entry.phase_count);
}

TEST(RecentMeasure, FourteenDays)
{
    // A fixed clock makes the edge exact: 14 days are 14 * 86400 = 1209600 seconds, which still
    // counts as recent, while one second more does not. A stamp 60 seconds in the future is not
    // recent either.
    const long long now = 2000000000;
    struct {
        long long stamp;
        int expected;
    } cases[] = {{-1, 0}, {now, 1}, {now - 1209600, 1}, {now - 1209601, 0}, {now + 60, 0}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, kds_recent_measure(c.stamp, now)) << c.stamp;
}

TEST_F(Account, TipOfTheDayAsksTheWebOrigin)
{
    std::string path = folder + "/tip.conf";
    std::unique_ptr<wxFileConfig> config(new wxFileConfig("t", "t", path, "", wxCONFIG_USE_LOCAL_FILE));
    config->Write("/Server/WebOrigin", wxString::FromUTF8(kdserver_origin(server).c_str()));
    config->Write("/UserPreferences/Kendavor_Server_Last_User_ID", 5);
    // Measured 100 seconds ago, well inside the fourteen days, so the request must carry
    // recent_measure as 1.
    config->Write("/UserPreferences/Last_Measure", wxString::Format("%lld", (long long)time(nullptr) - 100));
    session->config = config.get();
    // The list buffer starts with text of its own to show that a successful call can leave an
    // output untouched.
    char image[101] = "", list[101] = "keep", learn[101] = "";
    ASSERT_EQ(1, kds_tip_of_the_day(session, image, sizeof image, list, sizeof list, learn,
                                    sizeof learn));
    EXPECT_STREQ("https://tips.kendavor.test/tip.png", image);
    EXPECT_STREQ("keep", list);
    EXPECT_STREQ("https://learn.kendavor.test/", learn);
    kdserver_request r = last_request();
    EXPECT_EQ("/tips/kendavor_tip.php/", r.path);
    EXPECT_EQ("5", r.param("last_user_id"));
    EXPECT_EQ("1", r.param("recent_measure"));
    EXPECT_EQ("linux", r.param("kendavor-platform"));
    // The tip request goes out without credentials.
    EXPECT_EQ("", r.header("Authorization"));

    fault("/tips/kendavor_tip.php/", kdserver_fault_kind::error_reply);
    EXPECT_EQ(0, kds_tip_of_the_day(session, image, sizeof image, list, sizeof list, learn,
                                    sizeof learn));
    // The session holds only a bare pointer to the config, which is destroyed when this test
    // returns, so it is cleared before the fixture's tear-down.
    session->config = nullptr;
}
