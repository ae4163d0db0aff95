/*
 * Checks the dispatcher that stands between an event and its handler: it passes the event on,
 * writes a trace log line unless the event repeats the one before or is of a frequent kind, and
 * notes the time of user input in the session. The tests send events with chosen times, then read
 * the handler's count, the log text and the noted time. What was logged last is kept outside the
 * session, so the log test resets it first.
 */
#include "app/event_log.h"

#include "core/report_log.h"
#include "tests/app/app_test_support.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <wx/listbase.h>

namespace {

struct counting_handler : wxEvtHandler {
    int calls = 0;
    void on_event(wxEvent&) { calls++; }
};

// The search resumes one past each match, so overlapping matches count too: "aa" is found twice in
// "aaa".
size_t count_of(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

} // namespace

TEST(EventLog, NamesTypesByTheToolkitsNames)
{
    struct row {
        wxEventType type;
        const char* prefix;
    } rows[] = {
        {wxEVT_BUTTON, "wxEVT_COMMAND_BUTTON_CLICKED ("},
        {wxEVT_MENU, "wxEVT_COMMAND_MENU_SELECTED ("},
        {wxEVT_LEFT_DOWN, "wxEVT_LEFT_DOWN ("},
        {wxEVT_KEY_DOWN, "wxEVT_KEY_DOWN ("},
        {wxEVT_TIMER, "wxEVT_TIMER ("},
        {wxEVT_LIST_ITEM_SELECTED, "wxEVT_LIST_ITEM_SELECTED ("},
        {wxEVT_WINDOW_MODAL_DIALOG_CLOSED, "modal close ("},
        {wxEVT_COMMAND_TEXT_UPDATED, "unknown type =   "},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.prefix);
        std::string name = event_log_name(r.type);
        EXPECT_EQ(0u, name.find(r.prefix)) << name;
        EXPECT_NE(std::string::npos, name.find(std::to_string((int)r.type)));
    }
}

TEST(EventLog, OneLinePerRunOfRepeatsAndNoneForFrequentEvents)
{
    app_state state(kd_test_make_dir("event_log"));
    report__set_level_quiet(REPORT_LEVEL_ALL);
    event_log_reset();
    counting_handler handler;
    // wxEventFunction points to a member of wxEvtHandler, hence the cast; it holds only while the
    // handler passed with it is a counting_handler.
    auto method = (wxEventFunction)&counting_handler::on_event;
    wxCommandEvent ok(wxEVT_BUTTON, 5100), cancel(wxEVT_BUTTON, 5101);
    // The first 5100 is logged, its repeat is not, and 5101 is, which makes the two lines counted
    // below.
    event_log_dispatch(state.session.get(), &handler, method, ok, 100);
    event_log_dispatch(state.session.get(), &handler, method, ok, 101);
    event_log_dispatch(state.session.get(), &handler, method, cancel, 102);
    wxMouseEvent motion(wxEVT_MOTION);
    wxSizeEvent size;
    wxIdleEvent idle;
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wxUpdateUIEvent update;
    wxSetCursorEvent cursor;
    for (wxEvent* e : std::initializer_list<wxEvent*>{&motion, &size, &idle, &wheel, &update,
                                                      &cursor})
        event_log_dispatch(state.session.get(), &handler, method, *e, 200);
    report__set_level_quiet(REPORT_LEVEL_MEDIUM);

    // Three clicks and six frequent events make nine.
    EXPECT_EQ(9, handler.calls); // every event reaches its handler
    std::string log = read_log(state);
    EXPECT_EQ(2u, count_of(log, "about to process event: wxEVT_COMMAND_BUTTON_CLICKED"));
    EXPECT_EQ(1u, count_of(log, ", id = 5101"));
    EXPECT_EQ(2u, count_of(log, "about to process event"));
    EXPECT_EQ(102, state.session->last_input_time); // the frequent events are no input
}

TEST(EventLog, OnlyClicksMenusAndButtonsCountAsInput)
{
    struct row {
        wxEventType type;
        bool input;
    } rows[] = {{wxEVT_LEFT_DOWN, true},  {wxEVT_RIGHT_DOWN, true},  {wxEVT_LEFT_DCLICK, true},
                {wxEVT_MENU, true},       {wxEVT_BUTTON, true},      {wxEVT_KEY_DOWN, false},
                {wxEVT_CHAR, false},      {wxEVT_LEFT_UP, false},    {wxEVT_TIMER, false}};
    for (const row& r : rows) {
        // A new state for each row starts last_input_time at zero, so zero afterwards means the
        // event was not taken as input.
        app_state state(kd_test_make_dir("input"));
        counting_handler handler;
        wxCommandEvent event(r.type, 1);
        event_log_dispatch(state.session.get(), &handler,
                           (wxEventFunction)&counting_handler::on_event, event, 500);
        EXPECT_EQ(r.input ? 500 : 0, state.session->last_input_time) << event_log_name(r.type);
    }
}
