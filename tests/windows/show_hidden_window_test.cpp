// Hiding shared library entries company wide on the real main frame, with
// the stand-in server keeping the account's hides: one entry from Create
// Item, several from DLG_ShowHidden, un-hiding across libraries, a failed
// request that keeps the hides, and the close box and Escape acting as the
// dialog's button.
#include "tests/windows/create_item_sub_windows.h"

#include "tests/support/screen_capture.h"

#include "measure/model/library_paths.h"
#include "tools/server/kdserver.h"
#include "ui/library/library_window_calls.h"
#include "ui/library/store/item_db.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_load.h"
#include "volume/kds_library.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/uiaction.h>

namespace {

int count_rows(session_info* s, const char* sql)
{
    double value = -1;
    item_db__query_value(&s->item_db, sql, &value);
    return (int)value;
}

// Shared library 7 "Acme Floors" with entries H-1, H-2 and H-3, library 8
// with K-1, no hides on the server or in the item database.
KendavorFrame* shared_libraries()
{
    KendavorFrame* frame = project_with_group();
    session_info* s = &frame->session_info;
    if (s->account_id <= 0)
        s->account_id = s->user_id;
    item_db__exec(&s->item_db, "DELETE FROM entries WHERE source_id IN ( 7, 8 )");
    account_without_hides(s);
    library_db__insert_shared_name(&s->item_db, 7, "Acme Floors");
    struct entry {
        int source, id;
        const char* number;
        const char* description;
    } entries[] = {{7, 3, "H-3", "Tile"}, {7, 1, "H-1", "Carpet"}, {7, 2, "H-2", "Vinyl"},
                   {8, 1, "K-1", "Paint"}};
    for (const entry& e : entries) {
        measure_item item = {};
        item.source_id = e.source;
        item.entry_id = e.id;
        item.global = 1;
        util_strncpy(item.item_num, e.number, sizeof item.item_num);
        util_strncpy(item.description, e.description, sizeof item.description);
        util_strncpy(item.raw_what, "Area", sizeof item.raw_what);
        util_strncpy(item.units, "Sq. Feet", sizeof item.units);
        item.mult_1 = item.mult_2 = item.divisor_1 = item.divisor_2 = 1;
        EXPECT_EQ(1, library_db__insert_entry(&s->item_db, &item));
    }
    kdserver_clear_requests(window_test_server());
    return frame;
}

void global_h1(measure_item* item)
{
    util_strncpy(item->item_num, "H-1", sizeof item->item_num);
    util_strncpy(item->description, "Carpet", sizeof item->description);
    item->global = 1;
    item->source_id = 7;
}

// The text of row `row`, column `column` of the hidden-entries list.
std::string hidden_cell(wxWindow* d, long row, int column)
{
    auto* list = window_test_control<wxGenericListCtrl>(d, "hidden_entry_list");
    if (!list || row >= list->GetItemCount())
        return "<no row>";
    return std::string(list->GetItemText(row, column).utf8_str());
}

int requests(const char* verb)
{
    int n = 0;
    for (const kdserver_request& r : kdserver_requests(window_test_server()))
        if (r.param("write") == verb || r.param("read") == verb)
            n++;
    return n;
}

int hidden_entries(session_info* s)
{
    return count_rows(s, "SELECT count ( * ) FROM entries WHERE show = 0");
}

// Hides through the server and loads them, as an earlier session did.
void hide(session_info* s, int lib_id, const char* number, const char* description)
{
    char* path = get_account_hides_path(s->account_id, s->server_cache_path);
    ASSERT_TRUE(path);
    ASSERT_EQ(1, kds_hide_entry(s, lib_id, number, description, path, nullptr));
    free(path);
    ASSERT_EQ(1, library__load_hides(s, 0, nullptr));
}

} // namespace

TEST(ShowHiddenWindow, HidingOneEntryFromCreateItem)
{
    KendavorFrame* frame = shared_libraries();
    session_info* s = &frame->session_info;
    window_test_answers answers;
    ASSERT_TRUE(in_entry(frame, 4, global_h1, [&](wxWindow* w) {
        EXPECT_FALSE(items_enabled(w, "show_hidden"));
        window_test_click(w, "hide_entry");
    }));
    window_test_run_until([&] { return library_reopens > 0; });
    ASSERT_FALSE(answers.texts.empty());
    EXPECT_EQ("Are you sure you want to hide this library entry? (Company Wide)",
              answers.texts.back());
    EXPECT_EQ(1, requests("hide_entry"));
    EXPECT_EQ(0, requests("account_hides"));   // reloaded from the reply, not downloaded
    EXPECT_EQ(1, library_db__count_hides(&s->item_db));
    EXPECT_EQ(1, hidden_entries(s));
    EXPECT_EQ(1, library_reopens);   // the Kenda-Library again
    window_test_close_project(frame);
}

TEST(ShowHiddenWindow, HidingSeveralSendsOneRequestEachAndReloadsOnce)
{
    KendavorFrame* frame = shared_libraries();
    session_info* s = &frame->session_info;
    window_test_answers answers;
    wxImage before = kd_capture_screen();
    bool listed = false;
    window_test_when_shown("DLG_ShowHidden", [&](wxWindow* d) {
        EXPECT_EQ("Hide Shared Library Entries", items_label(d, "show_hidden_hdr"));
        EXPECT_EQ("From Library: Acme Floors", items_label(d, "shared_library_name"));
        EXPECT_EQ("Hide Entries", items_label(d, "unhide_entry"));
        EXPECT_EQ("H-1", hidden_cell(d, 0, 0));
        EXPECT_EQ("Carpet", hidden_cell(d, 0, 1));
        EXPECT_EQ("H-3", hidden_cell(d, 2, 0));
        EXPECT_EQ("<no row>", hidden_cell(d, 3, 0));   // library 8 not
        EXPECT_FALSE(items_enabled(d, "unhide_entry"));
        answers.texts.clear();   // the entry's opening told that the company has no rate
        window_test_click(d, "unhide_entry");   // nothing selected: nothing asked
        EXPECT_TRUE(answers.texts.empty());
        for (long row : {0, 1, 2})
            window_test_select_row(d, "hidden_entry_list", row);
        EXPECT_TRUE(items_enabled(d, "unhide_entry"));
        kd_screenshot_window(d, "DLG_ShowHidden.png", &before);
        listed = true;
        window_test_click(d, "unhide_entry");
    });
    ASSERT_TRUE(in_entry(frame, 4, global_h1, [&](wxWindow* w) {
        window_test_click(w, "hide_multiple");
    }));
    ASSERT_TRUE(window_test_run_until([&] {
        return listed && !window_test_is_open(frame->DLG_ShowHidden) &&
               library_reopens > 0;
    }));
    EXPECT_EQ(std::vector<std::string>{
                  "Are you sure you want to hide these library entries? (Company Wide)"},
              answers.texts);
    EXPECT_EQ(3, requests("hide_entry"));
    EXPECT_EQ(0, requests("account_hides"));
    EXPECT_EQ(3, library_db__count_hides(&s->item_db));
    EXPECT_EQ(3, hidden_entries(s));
    window_test_close_project(frame);
}

namespace {

// Shared library 9 "Odd Texts": global entries whose hides would not load
// back as their own (no item number or description, an item number over
// 16 bytes, a description over 250, a double quote), and one with an item
// number of exactly 16 characters, which can be hidden.
struct odd_entry {
    const char* number;
    std::string description;
    bool hideable;
};

const std::vector<odd_entry>& odd_entries()
{
    static const std::vector<odd_entry> entries = {
        {"", "No number", false},
        {"H-9", "", false},
        {"H-1234567890-ABC", "Sixteen", true},
        {"H-1234567890-ABCD", "Seventeen", false},
        {"L-1", std::string(251, 'w'), false},
        {"Q-1", "1/2\" Drywall", false},
    };
    return entries;
}

KendavorFrame* odd_library()
{
    KendavorFrame* frame = shared_libraries();
    session_info* s = &frame->session_info;
    item_db__exec(&s->item_db, "DELETE FROM entries WHERE source_id = 9");
    library_db__insert_shared_name(&s->item_db, 9, "Odd Texts");
    int id = 1;
    for (const odd_entry& e : odd_entries()) {
        measure_item item = {};
        item.source_id = 9;
        item.entry_id = id++;
        item.global = 1;
        util_strncpy(item.item_num, e.number, sizeof item.item_num);
        util_strncpy(item.description, e.description.c_str(), sizeof item.description);
        util_strncpy(item.raw_what, "Area", sizeof item.raw_what);
        util_strncpy(item.units, "Sq. Feet", sizeof item.units);
        item.mult_1 = item.mult_2 = item.divisor_1 = item.divisor_2 = 1;
        EXPECT_EQ(1, library_db__insert_entry(&s->item_db, &item));
    }
    return frame;
}

const char* const one_refused =
    "This entry cannot be hidden: a hidden entry needs an Item Number of 1 to 16 "
    "characters and a Description of 1 to 250 characters, without double quotes or "
    "backslashes.";

} // namespace

// A hide that would not load back as the entry's own is refused before
// anything is sent: the entry would stay listed, and the hide could never
// be found again to un-hide.
TEST(ShowHiddenWindow, HidingOneEntryWhoseHideCannotBeKeptIsRefused)
{
    KendavorFrame* frame = odd_library();
    session_info* s = &frame->session_info;
    for (const odd_entry& e : odd_entries()) {
        SCOPED_TRACE(std::string(e.number) + " / " + e.description.substr(0, 20));
        account_without_hides(s);
        library_db__apply_hides(&s->item_db);
        kdserver_clear_requests(window_test_server());
        window_test_answers answers;
        std::vector<std::string> said;
        bool stayed_open = false;
        ASSERT_TRUE(in_entry(frame, 4, [&](measure_item* item) {
            util_strncpy(item->item_num, e.number, sizeof item->item_num);
            util_strncpy(item->description, e.description.c_str(), sizeof item->description);
            item->global = 1;
            item->source_id = 9;
        }, [&](wxWindow* w) {
            answers.texts.clear();   // the entry's opening told that the company has no rate
            window_test_click(w, "hide_entry");
            said = answers.texts;
            stayed_open = window_test_is_open(w);
        }));
        if (e.hideable) {
            EXPECT_EQ(std::vector<std::string>{
                          "Are you sure you want to hide this library entry? (Company Wide)"},
                      said);
            EXPECT_EQ(1, requests("hide_entry"));
            EXPECT_EQ(1, hidden_entries(s));
        } else {
            EXPECT_EQ(std::vector<std::string>{one_refused}, said);
            EXPECT_TRUE(stayed_open);
            EXPECT_EQ(0, requests("hide_entry"));
            EXPECT_EQ(0, library_db__count_hides(&s->item_db));
            EXPECT_EQ(0, hidden_entries(s));
        }
    }
    window_test_close_project(frame);
}

// Hide Multiple with such entries among the selected: nothing is sent, the
// refused rows are un-selected and the user is told; a second press hides
// the rest.
TEST(ShowHiddenWindow, HidingSeveralUnselectsTheEntriesWhoseHidesCannotBeKept)
{
    KendavorFrame* frame = odd_library();
    session_info* s = &frame->session_info;
    window_test_answers answers;
    bool listed = false;
    window_test_when_shown("DLG_ShowHidden", [&](wxWindow* d) {
        auto* list = window_test_control<wxGenericListCtrl>(d, "hidden_entry_list");
        ASSERT_NE(nullptr, list);
        ASSERT_EQ((int)odd_entries().size(), list->GetItemCount());
        for (long row = 0; row < list->GetItemCount(); row++)
            window_test_select_row(d, "hidden_entry_list", row);
        answers.texts.clear();
        const wxImage before = kd_capture_window(d);
        window_test_click(d, "unhide_entry");
        EXPECT_EQ(std::vector<std::string>{
                      "5 of the selected entries cannot be hidden: a hidden entry needs an Item "
                      "Number of 1 to 16 characters and a Description of 1 to 250 characters, "
                      "without double quotes or backslashes. They were un-selected; nothing was "
                      "hidden."},
                  answers.texts);
        EXPECT_EQ(0, requests("hide_entry"));
        EXPECT_TRUE(window_test_is_open(d));
        ASSERT_EQ(1, list->GetSelectedItemCount());
        const long kept = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        EXPECT_EQ("H-1234567890-ABC", hidden_cell(d, kept, 0));
        EXPECT_TRUE(items_enabled(d, "unhide_entry"));
        kd_screenshot_window(d, "DLG_ShowHidden_refused.png", &before);
        listed = true;
        window_test_click(d, "unhide_entry");
    });
    ASSERT_TRUE(in_entry(frame, 4, [](measure_item* item) {
        util_strncpy(item->item_num, "H-9", sizeof item->item_num);
        item->global = 1;
        item->source_id = 9;
    }, [&](wxWindow* w) { window_test_click(w, "hide_multiple"); }));
    ASSERT_TRUE(window_test_run_until([&] {
        return listed && !window_test_is_open(frame->DLG_ShowHidden) && library_reopens > 0;
    }));
    EXPECT_EQ(1, requests("hide_entry"));
    EXPECT_EQ(1, library_db__count_hides(&s->item_db));
    EXPECT_EQ(1, hidden_entries(s));
    window_test_close_project(frame);
}

// Opens the list of hidden entries from a shared entry's "View Hidden",
// runs `act` in it and waits until it has closed and the Kenda-Library was
// asked for again.
bool in_hidden_list(KendavorFrame* frame, std::function<void(wxWindow*)> act)
{
    bool listed = false;
    window_test_when_shown("DLG_ShowHidden", [&](wxWindow* d) {
        act(d);
        listed = true;
    });
    if (!in_entry(frame, 4, global_h1, [&](wxWindow* w) {
            EXPECT_TRUE(items_enabled(w, "show_hidden"));
            window_test_click(w, "show_hidden");
        }))
        return false;
    return window_test_run_until([&] {
        return listed && !window_test_is_open(frame->DLG_ShowHidden) &&
               library_reopens > 0;
    });
}

// Replies that are no hides list (a sign-in page in place of the list)
// never replace the hides: the company's hidden entries stay hidden and
// the user hears how many requests failed. Un-hiding then uses each row's
// own library.
TEST(ShowHiddenWindow, UnhidingKeepsTheHidesWhenTheRepliesFail)
{
    KendavorFrame* frame = shared_libraries();
    session_info* s = &frame->session_info;
    hide(s, 7, "H-2", "Vinyl");
    hide(s, 8, "K-1", "Paint");
    hide(s, 7, "H-3", "Tile");
    ASSERT_EQ(3, hidden_entries(s));
    kdserver_clear_requests(window_test_server());
    window_test_answers answers;
    kdserver_fault fault;
    fault.kind = kdserver_fault_kind::html_page;
    fault.count = 0;   // every un-hide
    kdserver_set_fault(window_test_server(), "unhide_entry", fault);
    ASSERT_TRUE(in_hidden_list(frame, [&](wxWindow* d) {
        EXPECT_EQ("Un-Hide Hidden Library Entries", items_label(d, "show_hidden_hdr"));
        EXPECT_EQ("", items_label(d, "shared_library_name"));
        EXPECT_EQ("Un-Hide Entries", items_label(d, "unhide_entry"));
        // ordered by library, item number, description
        EXPECT_EQ("H-2", hidden_cell(d, 0, 0));
        EXPECT_EQ("H-3", hidden_cell(d, 1, 0));
        EXPECT_EQ("K-1", hidden_cell(d, 2, 0));
        window_test_select_row(d, "hidden_entry_list", 0);
        window_test_select_row(d, "hidden_entry_list", 2);
        answers.texts.clear();
        window_test_click(d, "unhide_entry");
    }));
    kdserver_clear_faults(window_test_server());
    EXPECT_EQ((std::vector<std::string>{
                  "Are you sure you want to un-hide the library entries? (Company Wide)",
                  "2 of 2 requests to the server failed: those entries stay as they were."}),
              answers.texts);
    EXPECT_EQ(3, library_db__count_hides(&s->item_db));
    EXPECT_EQ(3, hidden_entries(s));

    kdserver_clear_requests(window_test_server());
    ASSERT_TRUE(in_hidden_list(frame, [&](wxWindow* d) {
        window_test_select_row(d, "hidden_entry_list", 0);
        window_test_select_row(d, "hidden_entry_list", 2);
        window_test_click(d, "unhide_entry");
    }));
    std::vector<std::string> lib_ids;
    for (const kdserver_request& r : kdserver_requests(window_test_server()))
        if (r.param("write") == "unhide_entry")
            lib_ids.push_back(r.param("lib_id"));
    EXPECT_EQ((std::vector<std::string>{"7", "8"}), lib_ids);
    EXPECT_EQ(1, library_db__count_hides(&s->item_db));
    EXPECT_EQ(1, count_rows(s, "SELECT count ( * ) FROM entry_hides WHERE item_num = 'H-3'"));
    EXPECT_EQ(1, hidden_entries(s));
    window_test_close_project(frame);
}

// The caption's close box and the Escape key act as the dialog's button
// while it is enabled (asking its question), and otherwise end the dialog
// as Cancel does.
TEST(ShowHiddenWindow, TheCloseBoxAndEscapeActAsTheButtonWhileItIsEnabled)
{
    KendavorFrame* frame = shared_libraries();
    session_info* s = &frame->session_info;
    hide(s, 7, "H-2", "Vinyl");
    const struct {
        const char* way;
        bool escape;
    } ways[] = {{"close box", false}, {"Escape", true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        window_test_answers answers;
        answers.answer = [](const std::string&) { return (int)wxID_NO; };
        auto close = [&](wxWindow* d) {
            if (!way.escape) {
                d->Close();
                return;
            }
            d->Raise();
            window_test_control<wxGenericListCtrl>(d, "hidden_entry_list")->SetFocus();
            window_test_pump(100);
            wxUIActionSimulator keys;
            keys.Char(WXK_ESCAPE);
            window_test_pump(200);
        };
        bool asked = false;
        window_test_when_shown("DLG_ShowHidden", [&](wxWindow* d) {
            answers.texts.clear();   // the entry's opening told that the company has no rate
            window_test_select_row(d, "hidden_entry_list", 0);
            close(d);
            EXPECT_EQ(std::vector<std::string>{
                          "Are you sure you want to un-hide this library entry? (Company Wide)"},
                      answers.texts);
            EXPECT_TRUE(window_test_is_open(d));
            asked = true;
            window_test_click(d, "unselect_hides");
            EXPECT_FALSE(items_enabled(d, "unhide_entry"));
            close(d);
            const bool ended = window_test_run_until([&] { return !window_test_is_open(d); }, 3000);
            EXPECT_TRUE(ended) << "the list stayed open";
            if (!ended)
                window_test_click(d, "ID_close_hidden_entries");
        });
        ASSERT_TRUE(in_entry(frame, 4, global_h1, [&](wxWindow* w) {
            window_test_click(w, "show_hidden");
        }));
        ASSERT_TRUE(window_test_run_until([&] {
            return asked && !window_test_is_open(frame->DLG_ShowHidden) &&
                   library_reopens > 0;
        }));
        EXPECT_EQ(wxID_CANCEL, frame->DLG_ShowHidden->GetReturnCode());
        EXPECT_EQ(1u, answers.texts.size());
    }
    EXPECT_EQ(0, requests("unhide_entry"));
    EXPECT_EQ(1, library_db__count_hides(&s->item_db));
    window_test_close_project(frame);
}
