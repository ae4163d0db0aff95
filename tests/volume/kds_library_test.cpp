/*
 * Covers labor units, the library file, shared library settings, library terms, hidden entries and
 * substitutions, each sent to the test server and read back from its reply, its log or a local
 * file. Awkward characters run through many of the values to show that they survive the trip.
 * Output variables are often preset to a value the call would not give, which tells "written"
 * apart from "left alone". Faults set with the fixture's helper are spent on the request they hit,
 * so a later call gets a normal reply.
 */
#include "volume/kds_library.h"

#include "core/util_file.h"
#include "tests/volume/verb_server.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {


// A failed assertion here leaves only this helper: the test is marked as failed but goes on
// running.
void write_all(const std::string& path, const std::string& bytes)
{
    ASSERT_EQ((int)bytes.size(), util_write_file(path.c_str(), (int)bytes.size(), bytes.data()));
}

class Library : public VerbServer {};

} // namespace

TEST_F(Library, LaborUnitsReadWithAPointInEveryLocale)
{
    double unit = -1;
    // An empty code is turned away before anything is sent, and the unit is still set to 0.
    EXPECT_EQ(0, kds_get_labor_unit(session, "", &unit, verb_parent()));
    EXPECT_EQ(0.0, unit);
    EXPECT_TRUE(requests().empty());

    // The spaces, "&" and "#" would cut the parameter short or split it if the code went into the
    // request unescaped.
    ASSERT_EQ(1, kds_set_labor_unit(session, "03 30 00 & #5", 2.5, verb_parent()));
    EXPECT_EQ("03 30 00 & #5", last_request().param("code"));
    EXPECT_EQ("2.5", last_request().param("labor_unit"));
    ASSERT_EQ(1u, boxes().size());
    EXPECT_EQ("Labor unit saved", boxes()[0].message);
    EXPECT_EQ("Kendavor", boxes()[0].caption);

    kdserver_put_file(server, "labor_unit/" + std::to_string(context.user_id) + "/zero", "0");
    // This call returns 0 both for a rate of 0 and for a failure. A caller that must tell them
    // apart needs the read call below, which returns 1 for a stored 0.
    EXPECT_EQ(0, kds_get_labor_unit(session, "zero", &unit, verb_parent()));
    EXPECT_EQ(0.0, unit);
    // An answer of 0 is an answer: the company has no rate.
    unit = -1;
    EXPECT_EQ(1, kds_read_labor_unit(session, "zero", &unit, verb_parent()));
    EXPECT_EQ(0.0, unit);

    const char* previous = setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    std::string saved = previous ? previous : "C";
    for (const char* locale : {"C", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        // Locales that are not installed are skipped, so only those present are tested. The German
        // and French ones write a decimal comma, and parsing "2.5" by their rules would stop at 2.
        if (!setlocale(LC_NUMERIC, locale))
            continue;
        SCOPED_TRACE(locale);
        unit = 0;
        EXPECT_EQ(1, kds_get_labor_unit(session, "03 30 00 & #5", &unit, verb_parent()));
        EXPECT_EQ(2.5, unit);
    }
    // The locale belongs to the whole process, so it must be put back for later tests. The loop
    // uses only EXPECT checks, which do not leave the test, so this line is reached even after a
    // mismatch.
    setlocale(LC_NUMERIC, saved.c_str());

    fault("labor_unit", kdserver_fault_kind::rename_tag, "success", "other");
    EXPECT_EQ(0, kds_get_labor_unit(session, "03 30 00 & #5", &unit, verb_parent()));
    EXPECT_EQ(0.0, unit);
    // The first fault was spent on the call above, so it is set again for the read call.
    fault("labor_unit", kdserver_fault_kind::rename_tag, "success", "other");
    EXPECT_EQ(0, kds_read_labor_unit(session, "zero", &unit, verb_parent()));
}

TEST_F(Library, LibraryPushedAndPulledBackIsTheSameGzip)
{
    std::string original = folder + "/library.txt";
    std::string text;
    std::mt19937 random(9);
    for (int i = 0; i < 2000; i++)
        text += "entry " + std::to_string(random()) + " & <x>\n";
    write_all(original, text);
    // Needs the gzip program on the path. The -k option keeps the text file and -n leaves its name
    // and time out of the archive.
    ASSERT_EQ(0, system(("gzip -kn " + original).c_str()));
    std::string gz = original + ".gz";

    ASSERT_EQ(1, kds_push_library(session, gz.c_str(), verb_parent()));
    std::string sent = read_all(gz);
    // The logged body is as long as the file, so the archive is sent with nothing wrapped around
    // it.
    EXPECT_EQ(sent.size(), last_request().body_size);

    std::string pulled = folder + "/pulled.gz";
    ASSERT_EQ(1, kds_pull_library(session, context.user_id, pulled.c_str(), verb_parent()));
    EXPECT_EQ(sent, read_all(pulled));
    // Checks the pulled archive with gzip itself, in addition to the byte comparison.
    EXPECT_EQ(0, system(("gzip -t " + pulled).c_str()));

    // Unreadable or empty files send nothing.
    kdserver_clear_requests(server);
    write_all(folder + "/empty.gz", "");
    EXPECT_EQ(0, kds_push_library(session, (folder + "/empty.gz").c_str(), verb_parent()));
    EXPECT_EQ(0, kds_push_library(session, (folder + "/missing.gz").c_str(), verb_parent()));
    EXPECT_TRUE(requests().empty());
}

TEST_F(Library, UseLibsChangedInAnyCase)
{
    const int users[] = {12, 40};
    std::string list = kds_use_libs_list(users, 2);
    EXPECT_EQ("<use_user_id>12</use_user_id>\n<use_user_id>40</use_user_id>\n", list);
    int changed = 0;
    ASSERT_EQ(1, kds_set_use_libs(session, 2, list.c_str(), &changed, verb_parent()));
    EXPECT_EQ(1, changed);  // "Changed"
    // The same list is sent again, so nothing changes on the server and the reply's value is
    // empty.
    changed = 0;
    ASSERT_EQ(1, kds_set_use_libs(session, 2, list.c_str(), &changed, verb_parent()));
    EXPECT_EQ(0, changed);  // empty value: left alone
    // Presetting 7 settles what the 0 above could not: on an empty value the variable is not
    // written at all. Callers must therefore set it before the call.
    changed = 7;
    ASSERT_EQ(1, kds_set_use_libs(session, 2, list.c_str(), &changed, verb_parent()));
    EXPECT_EQ(7, changed);

    ASSERT_EQ(1, kds_set_share_lib(session, 1, verb_parent()));
    EXPECT_NE(std::string::npos, last_request().body.find("<share_lib>true</share_lib>\n"));
}

TEST_F(Library, TermsNeedALibraryAccount)
{
    int account = 0;
    char terms[200] = "";
    ASSERT_EQ(1, kds_get_lib_terms(session, 5, &account, terms, sizeof terms, verb_parent()));
    EXPECT_EQ(1005, account);
    // The terms are handed over as they stand in the reply, with "&amp;" still escaped.
    EXPECT_STREQ("Use at your own risk &amp; be nice.", terms);

    // An account id of 0 counts as a failure even though the reply has terms: the id is stored as
    // 0, the terms are not copied and a box is shown.
    fault("lib_terms", kdserver_fault_kind::set_tag, "lib_account_id", "0");
    terms[0] = 0;
    EXPECT_EQ(0, kds_get_lib_terms(session, 5, &account, terms, sizeof terms, verb_parent()));
    EXPECT_EQ(0, account);
    EXPECT_STREQ("", terms);
    ASSERT_EQ(1u, boxes().size());
    EXPECT_EQ("Kendavor", boxes()[0].caption);

    // Terms of up to 25,000 bytes.
    fault("lib_terms", kdserver_fault_kind::set_tag, "terms", std::string(25000, 't'));
    // One byte more than the terms, for the terminator.
    std::string big(25001, 0);
    EXPECT_EQ(1, kds_get_lib_terms(session, 5, &account, &big[0], (int)big.size(), verb_parent()));
    EXPECT_EQ(25000u, strlen(big.c_str()));

    // Removes the box from the failed terms call, so the count of one below belongs to the failed
    // agreement alone.
    boxes().clear();
    ASSERT_EQ(1, kds_log_lib_agreement(session, 1005, verb_parent()));
    fault("lib_log_agreement", kdserver_fault_kind::rename_tag, "success", "nope");
    EXPECT_EQ(0, kds_log_lib_agreement(session, 1005, verb_parent()));
    ASSERT_EQ(1u, boxes().size());
    EXPECT_EQ("Error logging agreement", boxes()[0].message);
}

TEST_F(Library, HidesAndSubstitutionsAsFiles)
{
    std::string hides = folder + "/hides.txt";
    // A long description that opens with markup characters, a percent sign and multi-byte text, so
    // both shortening and wrong escaping would show in the logged parameter.
    std::string description(1500, 'd');
    description.replace(0, 40, "Wall & <door> #3 at 50% Zoë 東京 ");
    ASSERT_EQ(1, kds_hide_entry(session, 8, "09 91 & 23", description.c_str(), hides.c_str(),
                                verb_parent()));
    EXPECT_EQ(description, last_request().param("item_desc"));
    // The reply is the hides file the program loads: one JSON object.
    const std::string first = "\"0\": {\"lib_id\": 8, \"item_num\": \"09 91 & 23\", "
                              "\"item_desc\": \"" + description + "\"}";
    std::string list = "{\"count\": 1, " + first + "}";
    EXPECT_EQ(list, read_all(hides));

    // Unchanged list: "304 Not Modified" leaves the file byte for byte.
    ASSERT_EQ(1, kds_get_account_hides(session, hides.c_str(), verb_parent()));
    EXPECT_EQ(list, read_all(hides));
    EXPECT_FALSE(last_request().param("existing_sha1").empty());

    fault("account_hides", kdserver_fault_kind::wrong_sha1);
    // With other contents the file's checksum no longer matches the server's list, so a full reply
    // is sent instead of a 304. Its wrong checksum then has to leave "stale" in place.
    write_all(hides, "stale");
    EXPECT_EQ(0, kds_get_account_hides(session, hides.c_str(), verb_parent()));
    EXPECT_EQ("stale", read_all(hides));

    // The reply holds the complete list, so the stale file is replaced by both entries and not
    // appended to. The quotes in the description are escaped for JSON.
    ASSERT_EQ(1, kds_hide_entry(session, 9, "1", "two \"q\"", hides.c_str(), verb_parent()));
    EXPECT_EQ("{\"count\": 2, " + first +
                  ", \"1\": {\"lib_id\": 9, \"item_num\": \"1\", \"item_desc\": \"two \\\"q\\\"\"}}",
              read_all(hides));
    ASSERT_EQ(1, kds_unhide_entry(session, 8, "09 91 & 23", description.c_str(), hides.c_str(),
                                  verb_parent()));
    // The keys are positions and not lasting ids: with the first entry gone, the one that was "1"
    // becomes "0".
    EXPECT_EQ("{\"count\": 1, \"0\": {\"lib_id\": 9, \"item_num\": \"1\", \"item_desc\": "
              "\"two \\\"q\\\"\"}}",
              read_all(hides));
    // The last hide taken back: the server's list is empty, and an empty
    // list is a list, not an error, both as the answer and when fetched.
    ASSERT_EQ(1, kds_unhide_entry(session, 9, "1", "two \"q\"", hides.c_str(), verb_parent()));
    EXPECT_EQ("{\"count\": 0}", kd_test_read_file(hides));
    // Stale contents again, so the empty list really has to be fetched and written.
    write_all(hides, "stale");
    EXPECT_EQ(1, kds_get_account_hides(session, hides.c_str(), verb_parent()));
    EXPECT_EQ("{\"count\": 0}", kd_test_read_file(hides));

    std::string subst = folder + "/subst.txt";
    // The search text contains "&" and "=", the characters that separate parameters, and the
    // replacement has "#" and "%".
    ASSERT_EQ(1, kds_add_lib_subst(session, "a&b=c", "#x%", subst.c_str(), verb_parent()));
    ASSERT_EQ(1, kds_add_lib_subst(session, "ft", "feet", subst.c_str(), verb_parent()));
    EXPECT_EQ("{\"count\": 2, \"0\": {\"search\": \"a&b=c\", \"replace\": \"#x%\"}, "
              "\"1\": {\"search\": \"ft\", \"replace\": \"feet\"}}",
              read_all(subst));
    ASSERT_EQ(1, kds_del_lib_subst(session, "a&b=c", "#x%", subst.c_str(), verb_parent()));
    EXPECT_EQ(1, kds_get_lib_subst(session, subst.c_str(), verb_parent()));
    // Substitutions are renumbered in the same way: "ft" moves from "1" to "0" once the first is
    // deleted.
    EXPECT_EQ("{\"count\": 1, \"0\": {\"search\": \"ft\", \"replace\": \"feet\"}}",
              read_all(subst));
    ASSERT_EQ(1, kds_del_lib_subst(session, "ft", "feet", subst.c_str(), verb_parent()));
    EXPECT_EQ("{\"count\": 0}", kd_test_read_file(subst));
    write_all(subst, "stale");
    EXPECT_EQ(1, kds_get_lib_subst(session, subst.c_str(), verb_parent()));
    EXPECT_EQ("{\"count\": 0}", kd_test_read_file(subst));

    kds_track_lib(session, 8);
    EXPECT_EQ("8", last_request().param("lib_id"));
}
