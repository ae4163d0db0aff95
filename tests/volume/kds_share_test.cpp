/*
 * Checks the sharing calls from both ends: what a write sends and the server keeps, and what a
 * read accepts, refuses and stores in its out parameters. The fixture gives the session a project,
 * and a test then either lets the server answer by itself or replaces one element of a reply with
 * a value at or just past a limit. Message boxes pile up in one shared list, so the loops that
 * count them clear it before each call. A replaced element must be set before the call it is meant
 * for. Out parameters often start with odd values, to tell whether a call wrote to them.
 */
#include "volume/kds_share.h"

#include "core/report_log.h"
#include "core/util_file.h"
#include "tests/volume/verb_server.h"

#include <gtest/gtest.h>

namespace {

class Share : public VerbServer {
protected:
    void SetUp() override
    {
        // The base must run first, because the next line already uses the session.
        VerbServer::SetUp();
        // The project calls take their project from the session, not from an argument: this 21 is
        // the project_id expected in the review request.
        session->project.project_id = 21;
    }

    // Sets a reply element's value for the next request of `verb`.
    void reply_value(const char* verb, const char* tag, const std::string& value)
    {
        fault(verb, kdserver_fault_kind::set_tag, tag, value);
    }

    // Reads a value from the server's own store for the logged-in user, so a test sees what
    // arrived there and not just what was sent.
    std::string kept(const char* key)
    {
        std::string value;
        kdserver_get_value(server, user_scope(), key, &value);
        return value;
    }
};

} // namespace

TEST_F(Share, ShareCodesMustHaveEightCharacters)
{
    // Seven and nine characters lie on either side of the one accepted length. The nine-byte
    // buffer below holds eight characters and the terminator.
    struct {
        std::string code;
        int result;
    } cases[] = {{"ABCDEFG", 0}, {"ABCDEFGH", 1}, {"ABCDEFGHI", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        boxes().clear();
        reply_value("share_code", "share_code", c.code);
        char code[9] = "";
        // Neither 0 nor 1, so the 0 expected below shows that the call stored the flag, in the
        // refused cases too.
        int publish = 7;
        EXPECT_EQ(c.result, kds_get_share_code(session, 0, code, sizeof code, &publish,
                                               verb_parent()));
        // A refused code is not copied: the buffer keeps the empty text it started with.
        EXPECT_EQ(c.result ? c.code : "", code);
        EXPECT_EQ(0, publish);
        EXPECT_EQ(c.result ? 0u : 1u, boxes().size());
        if (!boxes().empty())
            EXPECT_EQ("Kendavor Sharing", boxes()[0].caption);
    }
    // The server keeps the flag as the word "true", and the read has to turn it into 1.
    kdserver_set_value(server, user_scope(), "publish", "true");
    char code[9];
    int publish = 0;
    // The second argument asks for a new code and goes out as change=1.
    ASSERT_EQ(1, kds_get_share_code(session, 1, code, sizeof code, &publish, verb_parent()));
    EXPECT_EQ("1", last_request().param("change"));
    EXPECT_EQ(1, publish);

    // The code of another account links the two; the reply names it.
    int other = kdserver_add_account(server, "partner", "pw");
    ASSERT_GT(other, 0);
    // The server finds the partner by this entry, whose value is the account number as text.
    kdserver_set_value(server, "share_codes", "AB&c=1#", std::to_string(other));
    kdserver_set_value(server, kdserver_user_scope(other), "company", "Partner Co");
    char message[100] = "";
    // Put into the query unencoded, this code would arrive as share_code=AB with a separate
    // parameter c, and the # would end the query. It has seven characters, so the length rule of
    // the read is not applied when a code is entered.
    ASSERT_EQ(1, kds_set_share_code(session, "AB&c=1#", message, sizeof message, verb_parent()));
    EXPECT_EQ("AB&c=1#", last_request().param("share_code"));
    EXPECT_STREQ("Partner Co", message);
}

TEST_F(Share, ReviewAndPublishCodesAreEmptyOrForty)
{
    // Review and tour are both switched on before the loop, whose good cases expect 1 for each of
    // them. Scope is left alone and is expected to be 0 with an empty code.
    ASSERT_EQ(1, kds_set_review(session, 1, 0, verb_parent()));
    EXPECT_EQ("21", last_request().param("project_id"));
    EXPECT_EQ("1", last_request().param("review"));
    ASSERT_EQ(1, kds_set_tour(session, 1, 0, verb_parent()));

    // A null code leaves the server's reply untouched. The "39" and "40" rows hold an empty text
    // just to be non-null; their real codes are chosen by name in the loop.
    struct {
        const char* name;
        const char* code;  // null: the server's own
        int result;
    } cases[] = {{"server's", nullptr, 1}, {"empty", "", 1}, {"39", "", 0}, {"40", "", 1}};
    std::string c39(39, 'c'), c40(40, 'd');
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes().clear();
        std::string code = c.code ? c.code : "";
        if (std::string(c.name) == "39")
            code = c39;
        if (std::string(c.name) == "40")
            code = c40;
        if (c.code)
            reply_value("review", "review_code", code);
        // The 5 and the "x" texts are marks: where they survive, the call stored nothing.
        int review = 0, scope = 5, tour = 0;
        char review_code[41] = "x", scope_code[41] = "x", tour_code[41] = "x";
        EXPECT_EQ(c.result, kds_get_review(session, &review, review_code, sizeof review_code,
                                           &scope, scope_code, sizeof scope_code, &tour,
                                           tour_code, sizeof tour_code, verb_parent()));
        EXPECT_EQ(1, review);  // stored before the code was looked at
        if (c.result) {
            // The server's own code has 40 characters; a replaced one must come back at its full
            // length, 0 or 40.
            EXPECT_EQ(c.code ? code.size() : 40u, strlen(review_code));
            EXPECT_EQ(0, scope);
            EXPECT_STREQ("", scope_code);
            EXPECT_EQ(1, tour);
            EXPECT_EQ(40u, strlen(tour_code));
        } else {
            // The outputs are filled in order and the call stops at the bad code, so review is
            // already set while the review code and the scope still hold their marks.
            EXPECT_STREQ("x", review_code);
            EXPECT_EQ(5, scope);
            ASSERT_EQ(1u, boxes().size());
            EXPECT_EQ("Kendavor Sharing", boxes()[0].caption);
        }
    }

    // Quiet refusals show no box of their own.
    boxes().clear();
    // With its success element renamed the reply no longer confirms the write, so the call fails.
    // The third argument, 1 here, keeps it quiet.
    fault("scope", kdserver_fault_kind::rename_tag, "success", "nope");
    EXPECT_EQ(0, kds_set_scope(session, 1, 1, verb_parent()));
    EXPECT_TRUE(boxes().empty());
    // The fault served one request, so it is set again for the same call with its box allowed.
    fault("scope", kdserver_fault_kind::rename_tag, "success", "nope");
    EXPECT_EQ(0, kds_set_scope(session, 1, 0, verb_parent()));
    ASSERT_EQ(1u, boxes().size());
    EXPECT_EQ("Kendavor Scope", boxes()[0].caption);

    // Both texts have four characters, which with the terminator fill text[5] below. The & must be
    // encoded to arrive, and "pass" comes last because the read below expects it.
    for (const char* publish : {"pub&", "pass"}) {
        ASSERT_EQ(1, kds_set_publish(session, 1, publish, verb_parent()));
        EXPECT_EQ(publish, last_request().param("publish"));
    }
    int private_url = 0;
    char private_code[41], text[5], access[41];
    ASSERT_EQ(1, kds_get_publish(session, &private_url, private_code, sizeof private_code, text,
                                 sizeof text, access, sizeof access, verb_parent()));
    EXPECT_EQ(1, private_url);
    EXPECT_EQ(40u, strlen(private_code));
    EXPECT_STREQ("pass", text);
    boxes().clear();
    // Five characters are one more than the field takes, so the whole read is refused with one
    // box.
    reply_value("publish", "publish", "pubxx");
    EXPECT_EQ(0, kds_get_publish(session, &private_url, private_code, sizeof private_code, text,
                                 sizeof text, access, sizeof access, verb_parent()));
    EXPECT_EQ(1u, boxes().size());

    char token[41] = "";
    ASSERT_EQ(1, kds_get_price_token(session, token, sizeof token, verb_parent()));
    EXPECT_EQ(40u, strlen(token));
    // One character more than the 40 the server hands out.
    reply_value("price_token", "price_token", std::string(41, 'p'));
    EXPECT_EQ(0, kds_get_price_token(session, token, sizeof token, verb_parent()));
}

// The token is put into the pricing page's address as it stands: only 40
// letters and digits are taken, anything else is a reply that does not
// parse.
TEST_F(Share, PriceTokenIsFortyLettersAndDigits)
{
    // The four rows with a forbidden character are 40 bytes long, for example 4 + 36 for the
    // ampersand and 38 + 2 for the accented letter, so their length alone would pass and the
    // character is what refuses them.
    struct {
        const char* name;
        std::string token;
        int result;
    } cases[] = {
        {"40 letters and digits", "aB3" + std::string(37, 'z'), 1},
        {"39 characters", std::string(39, 'a'), 0},
        {"41 characters", std::string(41, 'a'), 0},
        {"a slash", std::string(39, 'a') + "/", 0},
        {"an ampersand", "&x=1" + std::string(36, 'a'), 0},
        {"a blank", std::string(20, 'a') + " " + std::string(19, 'a'), 0},
        {"a byte above ASCII", std::string(38, 'a') + "\xc3\xa9", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes().clear();
        reply_value("price_token", "price_token", c.token);
        // A refused token must leave this text in place, so a caller never finds part of a bad
        // token in its buffer.
        char token[41] = "unset";
        EXPECT_EQ(c.result, kds_get_price_token(session, token, sizeof token, verb_parent()));
        if (c.result) {
            EXPECT_EQ(c.token, token);
            EXPECT_TRUE(boxes().empty());
        } else {
            ASSERT_EQ(1u, boxes().size());
            EXPECT_EQ("Error parsing server reply", boxes()[0].message);
            EXPECT_STREQ("unset", token);
        }
    }
}

TEST_F(Share, DetailsTextMustHaveItsAnnouncedLength)
{
    // The accented letter takes two bytes, so the announced length has to count bytes, as strlen
    // does, and not characters.
    const char* details = "Bid due Friday & <before> noon; 100% \xc3\xa9tage";
    // The category is typed with a literal "&amp;". It must come back just so, neither decoded to
    // "&" nor escaped a second time.
    ASSERT_EQ(1, kds_set_details(session, details, "US & A", "N#Y", "Civil &amp; Site",
                                 verb_parent()));
    kdserver_request r = last_request();
    EXPECT_EQ(details, r.body);
    EXPECT_EQ(std::to_string(strlen(details)), r.param("length"));
    EXPECT_EQ("N#Y", r.param("state"));
    EXPECT_EQ("Civil &amp; Site", r.param("category"));

    char text[200] = "", country[50] = "", state[50] = "", category[50] = "";
    ASSERT_EQ(1, kds_get_details(session, text, sizeof text, country, sizeof country, state,
                                 sizeof state, category, sizeof category, verb_parent()));
    EXPECT_STREQ(details, text);
    EXPECT_STREQ("US & A", country);
    EXPECT_STREQ("Civil &amp; Site", category);

    // The first row announces one byte more than the reply carries. The other two are no usable
    // length at all and count as a reply that does not parse.
    struct {
        const char* name;
        std::string length;
        const char* message;
    } bad[] = {
        {"one byte short", std::to_string(strlen(details) + 1), "Less bytes recieved than expected"},
        {"negative", "-1", "Error parsing server reply"},
        {"empty", "", "Error parsing server reply"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        boxes().clear();
        reply_value("details", "length", c.length);
        EXPECT_EQ(0, kds_get_details(session, text, sizeof text, country, sizeof country, state,
                                     sizeof state, category, sizeof category, verb_parent()));
        ASSERT_EQ(1u, boxes().size());
        EXPECT_EQ(c.message, boxes()[0].message);
        EXPECT_EQ("Kendavor Sharing", boxes()[0].caption);
    }
}

TEST_F(Share, ContactFieldsWithinTheirLimits)
{
    std::string body = kds_publish_contact_body(context.user_id, "Zoë & Sons <Est.>",
                                                std::string(45, 't').c_str(), "555-0100", "12345",
                                                "a@b.test", "plans.test/x?y=1");
    ASSERT_EQ(1, kds_set_publish_contact(session, body.c_str(), verb_parent()));
    auto stored = last_body();
    EXPECT_EQ("Zoë & Sons <Est.>", kdserver_element(stored, "name"));
    EXPECT_EQ(std::string(40, 't'), kdserver_element(stored, "title"));
    EXPECT_EQ("https://plans.test/x?y=1", kdserver_element(stored, "site"));

    // The read takes what the write makes: characters counted, not bytes,
    // and a site with the "https://" put before its 60 characters.
    std::string accented;
    // Sixty letters of two bytes make 120 bytes but are still within the name's limit; one more
    // "x" makes 61 characters and is refused.
    for (int i = 0; i < 60; i++)
        accented += "\xc3\xa9";
    const std::string site_68 = "https://" + std::string(60, 's');
    struct {
        const char* tag;
        std::string value;
        int result;
    } cases[] = {
        {"ext", "12345", 1},          {"ext", "123456", 0},
        {"name", accented, 1},        {"name", accented + "x", 0},
        {"site", site_68, 1},         {"site", site_68 + "s", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        boxes().clear();
        reply_value("publish_contact", c.tag, c.value);
        // The sizes allow four bytes, the longest UTF-8 sequence, for each character and four
        // more: 60 * 4 + 4 = 244 for the name, 5 * 4 + 4 = 24 for the extension, 68 * 4 + 4 = 276
        // for the site.
        char name[244], title[164], phone[84], e[24], email[244], site[276];
        EXPECT_EQ(c.result, kds_get_publish_contact(session, name, sizeof name, title,
                                                    sizeof title, phone, sizeof phone, e, sizeof e,
                                                    email, sizeof email, site, sizeof site,
                                                    verb_parent()));
        EXPECT_EQ(c.result ? 0u : 1u, boxes().size());
        if (c.result) {
            // Just the element named by the case is replaced; the other fields still read as saved
            // above.
            EXPECT_STREQ(strcmp(c.tag, "name") == 0 ? accented.c_str() : "Zo\xc3\xab & Sons <Est.>",
                         name);
            EXPECT_EQ(strcmp(c.tag, "site") == 0 ? site_68 : "https://plans.test/x?y=1",
                      std::string(site));
        }
    }

    // A site saved with its "https://" is saved again as it is.
    for (const std::string& typed : {site_68, std::string(60, 's'), site_68 + "tail"}) {
        // The prefix does not count towards the 60 characters: the full site stays as it is, the
        // bare one gains the prefix, and "tail" is cut off.
        SCOPED_TRACE(typed);
        body = kds_publish_contact_body(context.user_id, "", "", "", "", "", typed.c_str());
        EXPECT_EQ(site_68, kdserver_element(kdserver_body_elements(body), "site"));
    }
}

TEST_F(Share, PasswordsAndTextsArriveAsTyped)
{
    // Written unescaped, this password would end its own element and open a second username.
    const std::string password = "x</password><username>y";
    ASSERT_EQ(1, kds_set_publish_password(session, "owner & co", password.c_str(),
                                          "List #1: 100% \xe6\x9d\xb1", 1, verb_parent()));
    EXPECT_EQ("owner & co", kept("username"));
    EXPECT_EQ(password, kept("password"));
    EXPECT_EQ("List #1: 100% \xe6\x9d\xb1", kept("list_title"));
    EXPECT_EQ("1", kept("show_bid_date"));

    // Only a leading 0 switches the date off: "0" and "01" read as 0, while "1" and an empty
    // element read as 1.
    for (const char* show : {"", "0", "01", "1"}) {
        SCOPED_TRACE(show);
        reply_value("publish_password", "show_bid_date", show);
        char user[52], pw[36], title[604];
        int show_bid_date = -1;
        ASSERT_EQ(1, kds_get_publish_password(session, user, sizeof user, pw, sizeof pw, title,
                                              sizeof title, &show_bid_date, verb_parent()));
        EXPECT_EQ(show[0] != '0', show_bid_date);
        // Read back as written, so that saving them again changes nothing.
        EXPECT_STREQ("owner & co", user);
        // Compared as a condition, so that a failure prints the note and not the two passwords.
        EXPECT_TRUE(password == pw) << "the password read back differs";
        EXPECT_STREQ("List #1: 100% \xe6\x9d\xb1", title);
    }

    // The server keeps the request as key=value lines. The line break at the end of a searched
    // text shows that nothing follows the value.
    ASSERT_EQ(1, kds_share_k2k(session, "a@b.test; c&d@e.test", "2026-01-02", "<9:00>", "E&T",
                               awkward_text(), "note", verb_parent()));
    EXPECT_NE(std::string::npos, kept("k2k").find("recipients=a@b.test; c&d@e.test\n"));
    EXPECT_NE(std::string::npos, kept("k2k").find(std::string("project_title=") + awkward_text()));
    EXPECT_NE(std::string::npos, kept("k2k").find("bid_time=<9:00>\n"));

    const int accounts[] = {4, 9};
    // The list has one element to a line, and the number of accounts goes out beside it as
    // remove_count.
    std::string list = kds_share_links_list(accounts, 2);
    EXPECT_EQ("<account_id>4</account_id>\n<account_id>9</account_id>\n", list);
    ASSERT_EQ(1, kds_remove_share_links(session, 2, list.c_str(), verb_parent()));
    EXPECT_NE(std::string::npos, kept("removed_links").find("remove_count=2\naccount_id=4\n"));

    // No password reaches the trace log.
    int length = 0;
    char* log = util_read_file(log_path.c_str(), &length);
    // Without a log to read there is nothing to search, and the check is passed over.
    if (log) {
        EXPECT_EQ(nullptr, strstr(log, "x</password>"));
        EXPECT_EQ(nullptr, strstr(log, context.password));
        free(log);
    }
}
