// The rules of Library Options without its window: the library status
// reply, a library's line, the terms check, and phrase replacements kept
// on the stand-in server (the Save rule, and an edit that never loses the
// pair it replaces).
#include "tests/ui/library/library_session_fixture.h"

#include "ui/library/library_options_rules.h"
#include "ui/library/store/library_json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// Builds one library's block of a status reply, with the tags in the order the parser expects and
// the count passed as text. Status, name and source are fixed, so the line texts expected below
// differ only by the count.
std::string library_tags(const char* using_text, int user_id, const char* count)
{
    return std::string("<using>") + using_text + "</using><user_id>" + std::to_string(user_id) +
           "</user_id><status>Active</status><name>Walls</name><source>Acme Co</source>"
           "<entry_count>" + count + "</entry_count>";
}

} // namespace

TEST(LibraryStatus, ReadsTheRepliesInTheirFixedOrderAndDropsTheRest)
{
    // A reply is complete when it holds what it announces. A count of 0 is complete with an empty
    // list; a count of 1 followed by user_id before using is not, and that library is dropped.
    // With 1000000000 announced and two sent, both are kept but complete stays false. With
    // lib_count first, even share_lib goes unread.
    const struct {
        const char* name;
        std::string reply;
        bool complete;
        bool share;
        int libraries;
    } cases[] = {
        {"two libraries, share in capitals",
         "<share_lib>TRUE</share_lib><lib_count>2</lib_count>" + library_tags("true", 7, "25") +
             library_tags("True", 8, "0"),
         true, true, 2},
        {"no library offered", "<share_lib>no</share_lib><lib_count>0</lib_count>", true, false, 0},
        {"a negative count is none", "<share_lib>false</share_lib><lib_count>-4</lib_count>", true,
         false, 0},
        {"tags out of order",
         "<share_lib>true</share_lib><lib_count>1</lib_count><user_id>7</user_id><using>true"
         "</using>",
         false, true, 0},
        {"lib_count first", "<lib_count>0</lib_count><share_lib>true</share_lib>", false, false, 0},
        {"a count of 10^9 with two libraries sent",
         "<share_lib>false</share_lib><lib_count>1000000000</lib_count>" +
             library_tags("true", 7, "1") + library_tags("false", 8, "2"),
         false, false, 2},
        {"an empty reply", "", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh reply for each case keeps one case's libraries out of the next one's count.
        lib_status_reply reply;
        library_options__parse_status(c.reply.c_str(), (int)c.reply.size(), &reply);
        EXPECT_EQ(c.complete, reply.complete);
        EXPECT_EQ(c.share, reply.share_lib);
        EXPECT_EQ(c.libraries, (int)reply.libraries.size());
    }
    // The word true counts in mixed letter case too, so tRUE puts a library in use, while yes does
    // not. An odd share_lib value such as x does not stop the libraries after it from being read.
    lib_status_reply reply;
    const std::string text = "<share_lib>x</share_lib><lib_count>2</lib_count>" +
                             library_tags("tRUE", 7, "25") + library_tags("yes", 8, "0");
    library_options__parse_status(text.c_str(), (int)text.size(), &reply);
    ASSERT_EQ(2u, reply.libraries.size());
    EXPECT_TRUE(reply.libraries[0].in_use);
    EXPECT_FALSE(reply.libraries[1].in_use);
    EXPECT_EQ(8, reply.libraries[1].user_id);
    // An entry count of 0 is left off the line: the first library ends in "25 Entries", the second
    // stops after its name.
    EXPECT_EQ("Active - Acme Co,  Walls      25 Entries",
              library_options__line_text(reply.libraries[0]));
    EXPECT_EQ("Active - Acme Co,  Walls", library_options__line_text(reply.libraries[1]));
}

TEST(LibraryTerms, ShownUnlessOwnCompanyAgreedOrSatisfied)
{
    library_options_state state = {};
    const int own = 40;
    // The text satisfied is matched letter for letter, so a capital S still shows the terms, as do
    // empty terms. Publisher 40 equals the own company, which hides terms that publisher 41 would
    // have shown.
    const struct {
        const char* name;
        int publisher;
        const char* terms;
        bool shown;
    } cases[] = {
        {"own company", 40, "Pay us", false},
        {"satisfied", 41, "satisfied", false},
        {"Satisfied is not satisfied", 41, "Satisfied", true},
        {"empty terms", 41, "", true},
        {"other terms", 41, "Pay us", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shown, library_terms__must_show(&state, own, c.publisher, c.terms));
    }
    library_terms__remember(&state, 41);
    EXPECT_FALSE(library_terms__must_show(&state, own, 41, "Pay us"));
    // The state already holds 41, so these 120 ids would make 121, but the count stops at 100. Id
    // 1119 came last and must still be shown its terms: a full list does not take in a newcomer,
    // and the user is asked again.
    for (int i = 0; i < 120; i++)
        library_terms__remember(&state, 1000 + i);
    EXPECT_EQ(100, state.terms_agreed_count);
    EXPECT_TRUE(library_terms__must_show(&state, own, 1119, "Pay us"));
}

TEST(PhraseReplacements, SaveIsEnabledForTwoDifferentNonBlankTexts)
{
    const struct {
        const char* name;
        bool edit;
        bool selected;
        const char* search;
        const char* replace;
        // The result is 1 when the pair can be saved, 0 when its texts are blank or equal after
        // trimming, and -1 for an edit with no row selected or with the row's pair unchanged. The
        // old pair is sf=sq ft throughout, so sf=sf is a change, yet gives 0 because its two texts
        // are equal.
        int state;
    } cases[] = {
        {"new pair", false, false, "ft", "feet", 1},
        {"equal texts", false, false, "ft", "ft", 0},
        {"equal once trimmed", false, false, " ft", "ft  ", 0},
        {"blanks only", false, false, "   ", "feet", 0},
        {"one empty", false, false, "ft", "", 0},
        {"edit, unchanged", true, true, "sf", "sq ft", -1},
        {"edit, no row", true, false, "x", "y", -1},
        {"edit, changed", true, true, "sf", "square feet", 1},
        {"edit, changed to equal", true, true, "sf", "sf", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.state,
                  library_custom__save_state(c.edit, c.selected, c.search, c.replace, "sf", "sq ft"));
    }
}

// Saves pairs through the session and then reads the local file that the save was given, so the
// expectations cover what a later load would find and not just the return code.
class PhraseReplacementSave : public LibrarySession {
protected:
    std::string path() { return folder + "/account_subst.txt"; }

    // The pairs the file holds, "search=replace" joined by ";".
    std::string pairs()
    {
        lib_subst substs[LIB_SUBST_MAX];
        int count = 0;
        // A file that cannot be loaded gives a text no list of pairs can equal, so it is not
        // mistaken for an empty list.
        if (!load_lib_subst(path().c_str(), substs, &count))
            return "<unreadable>";
        std::string out;
        for (int i = 0; i < count; i++)
            out += std::string(substs[i].search) + "=" + substs[i].replace + ";";
        return out;
    }

    // The fault is used up by one request: after the failed add below, the same save goes through
    // without the fault being cleared.
    void fail_next(const char* verb)
    {
        kdserver_fault fault;
        fault.kind = kdserver_fault_kind::error_reply;
        fault.text = "Not today";
        kdserver_set_fault(server, verb, fault);
    }
};

TEST_F(PhraseReplacementSave, AnEditAddsFirstAndKeepsTheOldPairWhenTheAddFails)
{
    const std::string p = path();
    // Null for the old search and replace texts means a new pair, so there is nothing to delete
    // afterwards.
    ASSERT_EQ(CUSTOM_SAVED,
              library_custom__save_pair(s, p.c_str(), nullptr, nullptr, "sf", "sq ft", nullptr));
    ASSERT_EQ(CUSTOM_SAVED,
              library_custom__save_pair(s, p.c_str(), nullptr, nullptr, "lf", "lin ft", nullptr));
    EXPECT_EQ("sf=sq ft;lf=lin ft;", pairs());

    fail_next("add_lib_subst");
    // Empties the recorder so that the last message box can only come from the failing save.
    bridge_recorder_reset();
    EXPECT_EQ(CUSTOM_ADD_FAILED,
              library_custom__save_pair(s, p.c_str(), "sf", "sq ft", "sf", "square feet", nullptr));
    EXPECT_EQ("sf=sq ft;lf=lin ft;", pairs());
    ASSERT_FALSE(bridge_recorder_message_boxes().empty());
    EXPECT_NE(std::string::npos,
              bridge_recorder_message_boxes().back().message.find("old one is kept"));
    // The delete must not even be sent after a failed add, or the user would be left with neither
    // pair.
    EXPECT_THAT(verbs(), testing::Not(testing::Contains("write=del_lib_subst")));

    kdserver_clear_requests(server);
    ASSERT_EQ(CUSTOM_SAVED,
              library_custom__save_pair(s, p.c_str(), "sf", "sq ft", "sf", "square feet", nullptr));
    // The edited pair moves to the end because it is added as a new one before the old one goes.
    EXPECT_EQ("lf=lin ft;sf=square feet;", pairs());
    EXPECT_THAT(verbs(), testing::ElementsAre("write=add_lib_subst", "write=del_lib_subst"));

    // Saving a row unchanged would add nothing and then delete the pair.
    kdserver_clear_requests(server);
    EXPECT_EQ(CUSTOM_UNCHANGED,
              library_custom__save_pair(s, p.c_str(), "lf", "lin ft", "lf", "lin ft", nullptr));
    // The unchanged pair is caught before the server is asked for anything.
    EXPECT_TRUE(verbs().empty());
    EXPECT_EQ("lf=lin ft;sf=square feet;", pairs());

    // When the add succeeds and the delete fails, both lf pairs remain. An extra pair is the
    // accepted outcome; a lost one is not.
    fail_next("del_lib_subst");
    EXPECT_EQ(CUSTOM_DELETE_FAILED,
              library_custom__save_pair(s, p.c_str(), "lf", "lin ft", "lf", "LF", nullptr));
    EXPECT_EQ("lf=lin ft;sf=square feet;lf=LF;", pairs());
}
