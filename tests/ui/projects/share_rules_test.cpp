// The sharing rules without their windows: typed share codes, the
// remembered page, the labels' document word, the links the viewers and
// publishing make (and refuse to make), the K 2 K fields and the regions.
#include "ui/projects/share_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns its argument unchanged. share_labels takes a function for its texts, and with this one
// the words looked for in the labels are the ones written in the code.
std::string same(const char* text)
{
    return text;
}

} // namespace

TEST(ShareRules, TypedCodesAreCleanedBeforeTheyAreSent)
{
    struct {
        const char* typed;
        // Eight kept characters give ok even when something was dropped on the way. With any other
        // number, a dropped character makes the result invalid, and the length result is left for
        // input that was merely too short or too long.
        share_code_result result;
        // Letters are raised to capitals, and look-alikes become digits: in "ilos-1234" i and l
        // turn into 1, o into 0 and s into 5, which gives 1105 and then 1234.
        const char* kept;
        // The dropped characters, joined by a comma and a blank. Blanks and tabs around the code
        // go without being listed, and a character of several bytes is listed whole: c3 a9 is one
        // entry before Z.
        const char* invalid;
    } cases[] = {
        {" ilos-1234 ", share_code_ok, "11051234", "-"},
        {"ilos-123", share_code_invalid, "1105123", "-"},
        {"ab12-cd34", share_code_ok, "AB12CD34", "-"},
        {"  a0b1c2d3\t", share_code_ok, "A0B1C2D3", ""},
        {"GHJK", share_code_invalid, "", "G, H, J, K"},
        {"ABCDEF0", share_code_length, "ABCDEF0", ""},
        {"ABCDEF012", share_code_length, "ABCDEF012", ""},
        {"", share_code_length, "", ""},
        {"ABC\xc3\xa9Z12", share_code_invalid, "ABC12", "\xc3\xa9, Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string kept, invalid;
        EXPECT_EQ(c.result, share_clean_code(c.typed, &kept, &invalid));
        EXPECT_EQ(c.kept, kept);
        EXPECT_EQ(c.invalid, invalid);
    }
}

TEST(ShareRules, RememberedPageAndLabels)
{
    // Page 2 is kept, while 3 and -1 fall back to page 0, so a stale or damaged setting still
    // names an existing page.
    EXPECT_EQ(2, share_page_from_setting(2));
    EXPECT_EQ(0, share_page_from_setting(3));
    EXPECT_EQ(0, share_page_from_setting(-1));
    int built = 0;
    for (const share_label& l : share_labels("Building", same)) {
        SCOPED_TRACE(l.control);
        EXPECT_NE(std::string::npos, l.text.find("Building"));
        EXPECT_EQ(std::string::npos, l.text.find("Project"));
        built++;
    }
    // The loop alone would pass on an empty list; the count makes a lost or added label show up.
    EXPECT_EQ(19, built);
}

TEST(ShareRules, LinksAreMadeOnlyOfFortyLettersAndDigitsOnHttps)
{
    const std::string code(40, 'a'), origin = "https://view.example.test/";
    struct {
        const char* name;
        // The code with a query in it loses three letters and gains "&x=", so 37 + 3 is still 40:
        // its length is right and only its characters can refuse it.
        std::string origin, code, expected;
    } viewers[] = {
        {"forty", origin, code, "https://view.example.test/kr/?kr=" + code},
        {"thirty-nine", origin, code.substr(1), ""},
        {"forty-one", origin, code + "b", ""},
        {"a query in the code", origin, code.substr(3) + "&x=", ""},
        {"empty", origin, "", ""},
        {"plain http", "http://view.example.test", code, ""},
        {"no host", "", code, ""},
        {"https alone", "https://", code, ""},
        {"a query in the viewer's host", "https://view.example.test/?next=", code, ""},
        {"a quote in the viewer's host", "https://view.example.test\"x", code, ""},
    };
    for (const auto& v : viewers) {
        SCOPED_TRACE(v.name);
        // An empty string means no link. The origin may end in a slash although the path starts
        // with one; the link gets a single slash there.
        EXPECT_EQ(v.expected, share_viewer_link(v.origin, "/kr/?kr=", v.code.c_str()));
    }
    const std::string web = "https://web.example.test";
    struct {
        const char* name;
        // The private address wins over the publish state: it gives a link even for "not", and
        // with a bad code (38 letters here) it gives none instead of falling back to the password
        // page.
        bool private_url;
        std::string code;
        // Read when the address is not private: "pass" leads to a page in the project's own
        // folder, "pub" to a single page named by the project id, "not" to no link. The code plays
        // no part then.
        const char* publish;
        std::string expected;
    } pages[] = {
        {"private", true, code, "not", web + "/projects/" + code + ".html"},
        {"private, bad code", true, code.substr(2), "pass", ""},
        {"password", false, "", "pass", web + "/projects/1234/info.html"},
        {"open", false, "", "pub", web + "/projects/proj_1234.html"},
        {"not published", false, "", "not", ""},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.expected, share_published_link(web, p.private_url, p.code.c_str(), p.publish, 1234));
    }
    EXPECT_EQ(web + "/projects/toc_77.php", share_document_room_link(web + "/", 77));
}

TEST(ShareRules, K2KFieldsAreCheckedInOrderAndSentInFixedForms)
{
    struct {
        const char* name;
        const char* date;
        // Looked at only when there is a date: "later" fails beside 3/7/2025 but passes beside an
        // empty date.
        const char* time;
        const char* title;
        // The first failure found is the answer, so "17,42" with an empty title reports the date
        // and not the title.
        k2k_check result;
    } checks[] = {
        {"all good", "3/7/2025", "2:30 PM", "Tower", k2k_ok},
        {"not a date", "17,42", "", "Tower", k2k_bad_date},
        {"two-digit year", "3/7/25", "", "Tower", k2k_short_year},
        {"not a time", "3/7/2025", "later", "Tower", k2k_bad_time},
        {"time unchecked without a date", "", "later", "Tower", k2k_ok},
        {"no title", "", "", "", k2k_no_title},
        {"date before title", "17,42", "", "", k2k_bad_date},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, share_k2k_check(c.date, c.time, c.title));
    }
    struct {
        const char* name;
        const char* date;
        const char* time;
        const char* zone;
        // Month and day are padded to two digits and the time goes out in 24-hour form: 3/7/2025
        // at 2:30 PM becomes 03/07/2025 and 14:30.
        const char* sent_date;
        const char* sent_time;
        // Each field hangs on the one before: no date sends nothing at all, and a date without a
        // time drops the zone.
        const char* sent_zone;
    } sends[] = {
        {"date, time, zone", "3/7/2025", "2:30 PM", "EST", "03/07/2025", "14:30", "EST"},
        {"24-hour time", "03/07/2025", "14:30", "PST", "03/07/2025", "14:30", "PST"},
        {"zone without a time", "3/7/2025", "", "EST", "03/07/2025", "", ""},
        {"nothing without a date", "", "14:30", "EST", "", "", ""},
    };
    for (const auto& c : sends) {
        SCOPED_TRACE(c.name);
        std::string date, time, zone;
        share_k2k_when(c.date, c.time, c.zone, &date, &time, &zone);
        EXPECT_EQ(c.sent_date, date);
        EXPECT_EQ(c.sent_time, time);
        EXPECT_EQ(c.sent_zone, zone);
    }
    EXPECT_EQ("2,4", share_recipients({2, 4}));
    EXPECT_EQ("", share_recipients({}));
    // The text is 4 bytes long and the limit of 3 falls inside the last character, so the cut
    // steps back to 2 bytes.
    EXPECT_EQ("ab", share_cut_bytes("ab\xc3\xa9", 3)) << "never half a character";
}

TEST(ShareRules, RegionTablesCarryTheirCodes)
{
    EXPECT_STREQ("AL", share_us_states[0].code);
    EXPECT_STREQ("WY", share_us_states[49].code);
    EXPECT_STREQ("YT", share_ca_provinces[12].code);
    // The index is the place in the table, counted from 0, so reordering or inserting rows changes
    // what an index means.
    EXPECT_EQ(31, share_region_index(share_us_states, 50, "NY"));
    EXPECT_EQ(10, share_region_index(share_ca_provinces, 13, "QC"));
    // A code from the other table and an empty one both give -1. Index 0 is a real region, so
    // callers must test for a negative value before using the result as an index.
    EXPECT_EQ(-1, share_region_index(share_us_states, 50, "QC"));
    EXPECT_EQ(-1, share_region_index(share_us_states, 50, ""));
}
