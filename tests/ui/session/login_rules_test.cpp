// The login's plain rules: the user-list reply read in its strict order,
// which users may be chosen, the tip list, the toolbar and the title by
// session state, and the debug dialog's levels.
#include "core/records/session_info.h"
#include "ui/session/debug_levels.h"
#include "ui/session/session_state_rules.h"
#include "ui/session/tip_list.h"
#include "ui/session/user_list.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace {

// The value goes in as it stands, without escaping.
std::string tag(const char* name, const std::string& value)
{
    return std::string("<") + name + ">" + value + "</" + name + ">";
}

// The four elements that must open a reply, in the order the parser demands. The fixed 42 and -7
// are what the tests later look for in the session and the time difference.
std::string head(const std::string& count, const std::string& company = "Lakeview Paving")
{
    return tag("count", count) + tag("company", company) + tag("account_id", "42") +
           tag("time_diff", "-7") + "\n";
}

// One user group in its required order. The line breaks and the tab between elements are
// deliberate: blank space there must not fail the reply.
std::string user(int id, const std::string& status, const std::string& name = "Pat")
{
    return tag("user_id", std::to_string(id)) + tag("status", status) +
           tag("expires", "2027-01-31") + "\r\n\t" + tag("name", name) + "\n";
}

struct zeroed_session {
    std::unique_ptr<session_info> s{new session_info()};
    zeroed_session() { memset(s.get(), 0, sizeof(session_info)); }
    // The list is released with free, so whatever stands in users must come from malloc or calloc,
    // or be null. This body runs before the unique_ptr member is destroyed, so s can still be read
    // here.
    ~zeroed_session() { free(s->users); }
};

} // namespace

// A reply counts only when its head is followed by as many whole groups as it promises. Promising
// 3 and bringing 2 fails everything, while whatever follows the last promised group is ignored.
TEST(UserListReply, ReadsOnlyTheStrictFormAndStoresNothingHalfWay)
{
    std::string two = head("2") + user(7, "Idle") + user(8, "3", "Lee");
    struct row {
        const char* what;
        // A string with its own length, because the binary row holds zero bytes among its 16 and a
        // plain C string would end at the first of them.
        std::string reply;
        int count; // -1: the reply fails
    } rows[] = {
        {"two users", two, 2},
        {"elements after the last group are not read", two + tag("junk", "x"), 2},
        {"count 0", head("0"), 0},
        {"company of 60 characters", head("1", std::string(60, 'c')) + user(1, "Idle"), 1},
        {"company of 60 characters, two bytes each", head("1", [] {
             // Sixty two-byte characters make 120 bytes and still pass, while 61 one-byte letters
             // fail: the company's limit counts characters, not bytes.
             std::string s;
             for (int i = 0; i < 60; i++) s += "\xc3\xa9";
             return s;
         }()) + user(1, "Idle"), 1},
        {"company of 61 characters", head("1", std::string(61, 'c')) + user(1, "Idle"), -1},
        {"fewer groups than count", head("3") + user(7, "Idle") + user(8, "1"), -1},
        {"a group cut short", head("1") + tag("user_id", "7") + tag("status", "Idle"), -1},
        {"elements out of order", tag("company", "A") + tag("count", "1") +
                                      tag("account_id", "1") + tag("time_diff", "0") +
                                      user(1, "Idle"), -1},
        {"a group's elements out of order", head("1") + tag("status", "Idle") +
                                                tag("user_id", "1") + tag("expires", "") +
                                                tag("name", "A"), -1},
        {"count -1", head("-1"), -1},
        {"count 2,000,000,000", head("2000000000") + user(1, "Idle"), -1},
        {"empty", "", -1},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), -1},
        {"an HTML page", "<html><body><h1>500 Internal Server Error</h1></body></html>", -1},
        {"no count", tag("company", "A"), -1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        zeroed_session z;
        // An old list of one entry is put in place first, so that a failing reply has something to
        // remove. It comes from calloc because it will be released with free.
        z.s->users = (user_list_entry*)calloc(1, sizeof(user_list_entry));
        z.s->user_count = 1;
        // No reply in the table carries 99, so finding it afterwards proves that a failed parse
        // did not write the time difference.
        int32_t time_diff = 99;
        int ok = parse_user_list(z.s.get(), &time_diff, r.reply.data(), (int)r.reply.size());
        // Success must be exactly 1; any other value counts as failure here.
        EXPECT_EQ(r.count >= 0, ok == 1);
        if (r.count < 0) {
            // The old list is gone and no part of the new one stays.
            EXPECT_EQ(nullptr, z.s->users);
            EXPECT_EQ(0, z.s->user_count);
            EXPECT_EQ(99, time_diff);
            continue;
        }
        EXPECT_EQ(r.count, z.s->user_count);
        EXPECT_EQ(42, z.s->account_id);
        EXPECT_EQ(-7, time_diff);
    }
}

TEST(UserListReply, LongTextsAreCutToTheirFields)
{
    // Unlike a company name that is too long, which fails the reply, these texts are shortened and
    // the reply is accepted.
    std::string long_name(200, 'n');
    std::string reply = head("1") + tag("user_id", "5") + tag("status", std::string(90, 's')) +
                        tag("expires", "2027-01-31T23:59") + tag("name", long_name);
    zeroed_session z;
    int32_t time_diff = 0;
    ASSERT_EQ(1, parse_user_list(z.s.get(), &time_diff, reply.data(), (int)reply.size()));
    // The array is compared as a C string, so the cut text must also end in a zero byte; without
    // one the comparison would run on past the field.
    EXPECT_EQ(std::string(123, 'n'), z.s->users[0].name);
    EXPECT_EQ(std::string(83, 's'), z.s->users[0].status);
    // Ten characters are kept, which leaves the date and drops the time after it.
    EXPECT_STREQ("2027-01-31", z.s->users[0].expires);
    EXPECT_STREQ("Lakeview Paving", z.s->company);
    // The result is an index, so 0 is a hit and -1 means the user is not in the list.
    EXPECT_EQ(0, user_list_find(z.s.get(), 5));
    EXPECT_EQ(-1, user_list_find(z.s.get(), 6));
}

TEST(UserListReply, AHugeReplyIsReadWithoutTrouble)
{
    // 8 << 20 is 8,388,608 blanks after the only group. The promised count is already met before
    // them, so they must not change the result.
    std::string reply = head("1") + user(1, "Idle") + std::string(8 << 20, ' ');
    zeroed_session z;
    int32_t time_diff = 0;
    EXPECT_EQ(1, parse_user_list(z.s.get(), &time_diff, reply.data(), (int)reply.size()));
    EXPECT_EQ(1, z.s->user_count);
}

TEST(UserListReply, OnlyIdleOrANumberFromOneMayBeChosen)
{
    struct row {
        const char* status;
        // "Idle" must match in case, so "idle" is refused. Any other status must be a number of at
        // least 1, which rules out "0", "-2", words and the empty text.
        bool selectable;
    } rows[] = {{"Idle", true}, {"1", true}, {"12", true}, {"0", false},
                {"-2", false},  {"idle", false}, {"Busy", false}, {"", false}};
    for (const row& r : rows)
        EXPECT_EQ(r.selectable, user_list_selectable(r.status)) << r.status;
}

TEST(UserListReply, TheRequestNamesTheVerbThePlatformAndTheLocalMinute)
{
    time_t moment = 1700000000;
    struct tm local;
    // The expected minute is worked out in the machine's own time zone, so the test holds
    // anywhere. In UTC this moment is 2023-11-14 22:13:20 and the request carries 22:13, without
    // the seconds.
    ASSERT_TRUE(localtime_r(&moment, &local));
    char minute[40];
    strftime(minute, sizeof minute, "%Y-%m-%d %H:%M", &local);
    char url[2048];
    user_list_url("https://kds.test", "11.0.3", moment, url, sizeof url);
    EXPECT_EQ(std::string("https://kds.test/account/kendavor.php?read=user_list&kd_version=11.0.3"
                          "&protocol_ver=1&kendavor-platform=linux&local_now=") + minute,
              url);
}

TEST(TipList, OnlyAWholeListOfOneToTwentyGivesTips)
{
    std::string folder = kd_test_make_dir("tips");
    // Builds well-formed lines of a delay, a blank and a file name, such as "1000 t0.png". Giving
    // it fewer lines than the stated count makes a list that is cut short.
    auto lines = [](int good) {
        std::string text;
        for (int i = 0; i < good; i++)
            text += std::to_string(1000 + i) + " t" + std::to_string(i) + ".png\n";
        return text;
    };
    struct row {
        const char* what;
        std::string text;
        // A list is taken whole or not at all: one bad line among five gives 0, not the four good
        // ones or the two before it.
        int tips;
    } rows[] = {
        {"20 good lines", "20\n" + lines(20), 20},
        {"21", "21\n" + lines(21), 0},
        {"0", "0\n", 0},
        {"a negative count", "-3\n" + lines(3), 0},
        {"fewer lines than the count", "5\n" + lines(4), 0},
        {"a line without a blank", "5\n1000 a.png\n2000 b.png\n3000c.png\n4000 d.png\n5000 e.png\n",
         0},
        {"an empty file", "", 0},
        {"CR LF lines", "2\r\n5000 a.png\r\n6000 b.png\r\n", 2},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // A fresh session for each row, since the same file is rewritten each time and tips from
        // an earlier row could hide a failure.
        zeroed_session z;
        std::string path = folder + "/list.txt";
        ASSERT_TRUE(kd_test_write_file(path, r.text));
        EXPECT_EQ(r.tips, tip_list_read(z.s.get(), path.c_str(), "http://127.0.0.1:9/tips/list.txt"));
    }
    zeroed_session missing;
    // A missing file gives 0, the same answer as an empty or refused list, so callers cannot tell
    // these apart by the result.
    EXPECT_EQ(0, tip_list_read(missing.s.get(), (folder + "/none.txt").c_str(), "x"));
}

TEST(TipList, ATipIsTheListsFolderASlashAndItsName)
{
    std::string path = kd_test_make_dir("tip_line") + "/list.txt";
    ASSERT_TRUE(kd_test_write_file(path, "2\n5000 a.png\n250 " + std::string(30, 'b') + "\n"));
    zeroed_session z;
    // The folder up to its last slash is 22 + 70 + 1 = 93 characters; with the added slash and the
    // 30-letter name the second tip would be 124, well past the limit of 100.
    std::string list = "https://web.test/tips/" + std::string(70, 'f') + "/list.txt";
    ASSERT_EQ(2, tip_list_read(z.s.get(), path.c_str(), "https://web.test/tips/list.txt"));
    EXPECT_EQ(5000, z.s->tip_delay_ms[0]);
    // The folder keeps its closing slash and another one is put before the name, hence the two in
    // a row.
    EXPECT_STREQ("https://web.test/tips//a.png", z.s->tip_url[0]);
    EXPECT_EQ(250, z.s->tip_delay_ms[1]);
    // An address longer than 100 characters is cut to them.
    ASSERT_EQ(2, tip_list_read(z.s.get(), path.c_str(), list.c_str()));
    EXPECT_EQ(100u, strlen(z.s->tip_url[1]));
}

TEST(SessionState, ToolsFollowLoginSheetZoomAndModes)
{
    // The starting point for the rows: signed in, on the middle one of three sheets, zoomed
    // between the fit and the upper limit. Each row then changes only the fields whose effect it
    // checks.
    session_state_inputs sheet;
    sheet.user_id = 3;
    sheet.user_name = "Pat";
    sheet.project_kind = 3;
    sheet.image_loaded = true;
    // Counted from 0, so with three sheets index 2 is the last one and turns off the next tool.
    sheet.sheet_index = 1;
    sheet.sheet_count = 3;
    sheet.zoom = 0.5;
    sheet.fit_zoom = 0.25;
    struct row {
        const char* what;
        session_state_inputs in;
        int tool;
        // 1 turns the tool on, 0 turns it off, and -1 leaves it as it is, which a peek window uses
        // for tools it does not decide about.
        int enabled;
    };
    // Works on a copy, so one row's change cannot reach the next. The copy is taken when the rows
    // are built, so sheet must be filled in before them.
    auto with = [&](auto change) {
        session_state_inputs in = sheet;
        change(in);
        return in;
    };
    // Zooms are compared with a small tolerance: 0.9999 and 1.0001 count as 100 percent, 1.0002
    // does not, and 0.2501 counts as the fit zoom of 0.25. For links, the limit alone takes away
    // print and export; measuring goes only when the no-measure flag is set too.
    row rows[] = {
        {"logged out: no project list", with([](auto& i) { i.user_id = -1; }), TOOL_PROJECTS, 0},
        {"basic mode: project list", with([](auto& i) { i.user_id = -1; i.basic_mode = 1; }),
         TOOL_PROJECTS, 1},
        {"no project: no sheet list", with([](auto& i) { i.project_kind = 0; }), TOOL_SELECT, 0},
        {"first sheet", with([](auto& i) { i.sheet_index = 0; }), TOOL_PRIOR, 0},
        {"last sheet", with([](auto& i) { i.sheet_index = 2; }), TOOL_NEXT, 0},
        {"one sheet: no next", with([](auto& i) { i.sheet_index = 0; i.sheet_count = 1; }),
         TOOL_NEXT, 0},
        {"next without an image", with([](auto& i) { i.image_loaded = false; }), TOOL_NEXT, 1},
        {"zoom 1.0001", with([](auto& i) { i.zoom = 1.0001; }), TOOL_ZOOM100, 0},
        {"zoom 0.9999", with([](auto& i) { i.zoom = 0.9999; }), TOOL_ZOOM100, 0},
        {"zoom 1.0002", with([](auto& i) { i.zoom = 1.0002; }), TOOL_ZOOM100, 1},
        {"zoom 4", with([](auto& i) { i.zoom = 4; }), TOOL_ZOOM_IN, 0},
        {"fit + 0.0001", with([](auto& i) { i.zoom = i.fit_zoom + 0.0001; }), TOOL_ZOOM_OUT, 0},
        {"fit + 0.0001 fit", with([](auto& i) { i.zoom = i.fit_zoom + 0.0001; }), TOOL_ZOOM_FIT, 0},
        {"above fit", sheet, TOOL_ZOOM_OUT, 1},
        {"organizer: no measuring", with([](auto& i) { i.organizer_mode = 1; }), TOOL_MEASURE, 0},
        {"organizer: no items", with([](auto& i) { i.organizer_mode = 1; }), TOOL_ITEMS, 0},
        {"limited link: no print", with([](auto& i) { i.link_limited = 1; }), TOOL_PRINT, 0},
        {"limited link: no export", with([](auto& i) { i.link_limited = 1; }), TOOL_EXPORT, 0},
        {"limited link: measuring", with([](auto& i) { i.link_limited = 1; }), TOOL_MEASURE, 1},
        {"limited, no-measure link",
         with([](auto& i) { i.link_limited = 1; i.link_no_measure = 1; }), TOOL_MEASURE, 0},
        {"no image: no rotate", with([](auto& i) { i.image_loaded = false; }), TOOL_ROTATE, 0},
        {"no image: no measure", with([](auto& i) { i.image_loaded = false; }), TOOL_MEASURE, 0},
        {"peek leaves projects alone", with([](auto& i) { i.peek = 1; i.user_id = -1; }),
         TOOL_PROJECTS, -1},
        {"peek leaves measure alone", with([](auto& i) { i.peek = 1; i.image_loaded = false; }),
         TOOL_MEASURE, -1},
        {"peek: sheet list", with([](auto& i) { i.peek = 1; i.project_kind = 0; }), TOOL_SELECT,
         1},
    };
    for (const row& r : rows)
        EXPECT_EQ(r.enabled, session_toolbar_rules(r.in).enable[r.tool]) << r.what;

    EXPECT_EQ("Login - Select Kendavor Login Method",
              session_toolbar_rules(with([](auto& i) { i.user_id = -1; })).login_tip);
    EXPECT_EQ("Login - Logout and return to the login dialog", session_toolbar_rules(sheet).login_tip);
    session_toolbar_state organizer = session_toolbar_rules(with([](auto& i) { i.organizer_mode = 1; }));
    // The hint brings its own leading blank and dash, and it is empty for the ordinary signed-in
    // sheet.
    EXPECT_EQ(" - currently disabled, see Document Center options", organizer.measure_hint);
    EXPECT_EQ("", session_toolbar_rules(sheet).measure_hint);
}

TEST(SessionState, TitleNamesSheetProgramAndUserOrBasicMode)
{
    struct row {
        const char* sheet;
        // Peek outranks the other two and the user name: with peek and basic mode both set and a
        // user given, the title ends at "Kendavor Peek Window".
        int peek, basic, organizer;
        const char* user;
        // The parts are joined by " - ", and an empty sheet or user name disappears together with
        // its dash.
        const char* title;
    } rows[] = {
        {"A101", 0, 0, 0, "Pat", "A101 - Kendavor Estimator - Pat"},
        {"", 0, 0, 0, "Pat", "Kendavor Estimator - Pat"},
        {"", 0, 0, 0, "", "Kendavor Estimator"},
        {"A101", 0, 1, 0, "", "A101 - Kendavor Estimator - Basic Mode"},
        {"", 0, 0, 1, "Pat", "Kendavor Organizer - Pat"},
        {"A101", 1, 1, 0, "Pat", "A101 - Kendavor Peek Window"},
        {"", 1, 0, 0, "Pat", "Kendavor Peek Window"},
    };
    for (const row& r : rows) {
        session_state_inputs in;
        in.sheet_name = r.sheet;
        in.peek = r.peek;
        in.basic_mode = r.basic;
        in.organizer_mode = r.organizer;
        in.user_name = r.user;
        EXPECT_EQ(r.title, session_title_text(in, nullptr));
    }
}

TEST(DebugLevels, ChoicesAndReportLevelsMapBothWays)
{
    struct row {
        // The two run in opposite directions: the first choice has the highest level, 10, and the
        // last has 0.
        int choice, level;
    } rows[] = {{0, 10}, {1, 5}, {2, 0}};
    for (const row& r : rows) {
        EXPECT_EQ(r.level, debug_level_of_choice(r.choice));
        EXPECT_EQ(r.choice, debug_choice_of_level(r.level));
    }
    // Values outside the table fall to the middle entry: level 7 shows as choice 1, and the
    // unknown choice 3 gives level 5. A level of 7 therefore comes back as 5 after a trip through
    // the choices.
    EXPECT_EQ(1, debug_choice_of_level(7));
    EXPECT_EQ(5, debug_level_of_choice(3));
}
