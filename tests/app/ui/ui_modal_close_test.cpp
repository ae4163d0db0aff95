// Ending every open modal dialog from outside, on the real main frame with
// its real main timer (600 ms between passes): innermost first, each close
// handler once with wxID_CANCEL, then the reason's action.
#include "XRC_resource/ui_dispatch.h"
#include "app/dialog_close.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/wx/modal_stack.h"
#include "measure/engine/vector_select.h"
#include "core/bridge_message_box.h"
#include "core/report_log.h"
#include "tests/support/gui_test.h"
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <wx/generic/msgdlgg.h>
#include <wx/timer.h>

namespace {

KendavorFrame* the_frame()
{
    return window_test_frame();
}

// Searches the dispatch table linearly for the entry whose forwarder is this function. A function
// bound in some other way, such as a test's own lambda, has no entry and gives nullptr, which
// close_recorder takes as "not a handler to record".
const char* handler_of(wxEventFunction function)
{
    for (int i = 0; i < ui_dispatch_entry_count; i++)
        if (ui_dispatch_entries[i].forwarder == function)
            return ui_dispatch_entries[i].handler;
    return nullptr;
}

// Records the close handlers that run, with their codes (and lets them run).
struct close_recorder {
    // Filled together with codes, one push each per event, so closed[i] and codes[i] describe the
    // same call.
    std::vector<std::string> closed;
    std::vector<int> codes;
    close_recorder()
    {
        // The hook holds this recorder's address, so the recorder must stay where it was built for
        // as long as the hook is set.
        kd_test_set_event_hook([this](wxEvtHandler*, wxEventFunction function, wxEvent& event) {
            auto* e = dynamic_cast<wxWindowModalDialogEvent*>(&event);
            const char* name = handler_of(function);
            // Both conditions are needed: the event must be a window-modal dialog's, and the
            // function must be one the dispatch table names. Other events pass through unrecorded.
            if (e && name) {
                closed.push_back(name);
                codes.push_back(e->GetReturnCode());
            }
            return false;
        });
    }
    // Takes the hook away before the lambda's pointer to this recorder goes stale.
    ~close_recorder() { kd_test_set_event_hook(nullptr); }
};

// Shows `name` window-modally from inside whatever loop runs next.
void show_later(KendavorFrame* frame, const char* name, std::function<void()> inside)
{
    // The lambda copies its captures because it runs after show_later has returned. What inside
    // itself captures by reference must live until the test's run_until is done.
    frame->CallAfter([frame, name, inside]() {
        wxDialog* dialog = frame->m_find_dialog(name);
        // A fatal assertion here leaves only this lambda. The test itself goes on to its
        // run_until.
        ASSERT_NE(nullptr, dialog) << name;
        // Queued before the dialog is shown, so that it runs in the dialog's own event loop. Where
        // ShowWindowModal blocks, a call queued after it would wait until the dialog had ended.
        if (inside)
            frame->CallAfter(inside);
        dialog->ShowWindowModal();
    });
}

bool run_until(const std::function<bool()>& done)
{
    return window_test_run_until(done, 20000);
}

// Ends the final message box of reason 4 (as the user would) and counts it.
struct message_answerer {
    wxTimer timer;
    int shown = 0;
    // Set by the test after construction. The timer already runs by then, but its handler needs an
    // event loop, and none turns before the test has assigned the text.
    std::string text;
    message_answerer()
    {
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* w : wxTopLevelWindows) {
                auto* box = dynamic_cast<wxGenericMessageDialog*>(w);
                // The exact text picks out the one box to answer, so another message box that is
                // open, such as "Save first?", is left for the closing sequence to end.
                if (box && box->IsModal() && box->GetMessage() == wxString(text)) {
                    shown++;
                    box->EndModal(wxID_OK);
                }
            }
        });
        // Repeats every 50 ms until the struct is destroyed, because the box appears at a moment
        // the test doesn't control and then runs a modal loop of its own.
        timer.Start(50);
    }
};

// Saves the whole screen for a person to look at.
void save_screen_picture(const char* name)
{
    kd_screenshot_screen(std::string("ui/") + name);
}

} // namespace

// Each dialog is opened from the loop of the one before it, and a message box goes on top:
// Projects, Share, EditDetails, "Save first?". The sequence is started from the innermost loop and
// has to unwind them all.
TEST(UiModalClose, NestedDialogsEndInnermostFirstThenTheProjectIsUnloaded)
{
    KendavorFrame* frame = the_frame();
    close_recorder r;
    message_answerer answer;
    answer.text = "The project was checked out elsewhere.";
    int box_answer = -1;
    bool finished = false;
    show_later(frame, "DLG_Projects", [&]() {
        show_later(frame, "DLG_Share", [&]() {
            show_later(frame, "DLG_EditDetails", [&]() {
                frame->CallAfter([&]() {
                    // Queued ahead of MessageBox_replace, which returns only once the box has
                    // ended, so the closing starts while the box is up.
                    frame->CallAfter([&]() {
                        save_screen_picture("message_box_over_nested_dialogs.png");
                        frame->modal_close_all(4, answer.text);
                    });
                    box_answer = MessageBox_replace("Save first?", "Kendavor", MB_YES_NO, frame);
                });
            });
        });
        frame->CallAfter([&]() { finished = true; });
    });
    // Waits for both conditions: the final box has been answered, and its own loop and those of
    // the dialogs have left the modal stack.
    ASSERT_TRUE(run_until([&]() { return answer.shown > 0 && modal_stack__depth() == 0; }))
        << "depth " << modal_stack__depth();
    (void)finished;
    EXPECT_EQ(MB_CANCEL, box_answer);
    // Innermost first. These are the table's handler names, so DLG_Projects appears as
    // OnProject_ModalClose.
    std::vector<std::string> expected = {"OnEditDetails_ModalClose", "OnShare_ModalClose", "OnProject_ModalClose"};
    EXPECT_EQ(expected, r.closed);
    for (int code : r.codes)
        EXPECT_EQ(wxID_CANCEL, code);
    EXPECT_EQ(1, answer.shown);
    // The finished sequence leaves no pass count, pending reason or text behind for the next one
    // to pick up.
    EXPECT_EQ(0, frame->session_info.modal_close_passes);
    EXPECT_EQ(0, frame->session_info.pending_modal_close);
    EXPECT_EQ('\0', frame->session_info.modal_close_text[0]);
    EXPECT_NE(std::string::npos, kd_test_read_file(frame->session_info.log_path).find("unloading the project"));
}

TEST(UiModalClose, NothingOpenActsAtOnceAndReasonTwoEndsOneDialog)
{
    KendavorFrame* frame = the_frame();
    int close_requests = 0;
    // Counts the request and refuses it, so the frame shared by these tests stays open.
    auto veto = [&](wxCloseEvent& e) {
        close_requests++;
        e.Veto();
    };
    frame->Bind(wxEVT_CLOSE_WINDOW, veto);
    // Reason 3 with nothing open asks the window to close in the same call.
    EXPECT_EQ(0, frame->modal_close_all(3, wxString()));
    EXPECT_EQ(1, close_requests);
    EXPECT_FALSE(frame->session_info.timer_main->IsRunning());
    // Reason 2 with nothing open changes nothing and returns false.
    EXPECT_EQ(0, frame->modal_close_all(2, wxString()));
    // Reason 2 with a dialog open ends it and returns true, with no sequence.
    close_recorder r;
    // Means "not called yet". The call gives 0 or 1, so run_until can tell when the lambda has
    // run.
    int result = -1;
    show_later(frame, "DLG_Grid", [&]() { result = frame->modal_close_all(2, wxString()); });
    ASSERT_TRUE(run_until([&]() { return result != -1 && modal_stack__depth() == 0; }));
    EXPECT_EQ(1, result);
    EXPECT_EQ(std::vector<std::string>{"OnGrid_ModalClose"}, r.closed);
    EXPECT_EQ(0, frame->session_info.pending_modal_close);
    // Needs the same veto object that was bound, since wxWidgets matches a functor by its address.
    // Left bound, it would go on writing to this test's local counter.
    frame->Unbind(wxEVT_CLOSE_WINDOW, veto);
}

namespace {

// A dialog that will not end.
class StubbornDialog : public wxDialog {
public:
    StubbornDialog(wxWindow* parent) : wxDialog(parent, wxID_ANY, "stubborn") {}
    // EndModal is virtual, so an attempt made through a wxDialog pointer lands here too. It's
    // counted, and the modal loop keeps running.
    void EndModal(int) override { attempts++; }
    // The qualified call goes past the override above. It's the way out of ShowModal for this
    // dialog.
    void really_end() { wxDialog::EndModal(wxID_CANCEL); }
    int attempts = 0;
};

} // namespace

TEST(UiModalClose, ADialogThatWillNotEndReachesTheLimitAndTheActionStillRuns)
{
    KendavorFrame* frame = the_frame();
    message_answerer answer;
    answer.text = "Lost the check-out.";
    auto* stubborn = new StubbornDialog(frame);
    int last = -1;
    frame->CallAfter([&]() {
        // Queued before ShowModal so that the passes run inside the stubborn dialog's loop.
        frame->CallAfter([&]() {
            frame->modal_close_all(4, answer.text);
            // The main timer's passes, without waiting 600 ms for each.
            for (int pass = 0; pass < 21; pass++) {
                // Clears the pending reason before each hand-made pass, then makes the call with
                // reason 1. With the starting call that makes 22 calls, yet 21 attempts are
                // expected below, so one of the calls doesn't try to end the dialog.
                frame->session_info.pending_modal_close = 0;
                last = frame->modal_close_all(1, wxString());
            }
            // Without this ShowModal would never return and the modal stack would not get back to
            // depth 0.
            stubborn->really_end();
        });
        stubborn->ShowModal();
    });
    ASSERT_TRUE(run_until([&]() { return answer.shown > 0 && modal_stack__depth() == 0; }));
    EXPECT_EQ(0, last);
    EXPECT_EQ(21, stubborn->attempts);
    EXPECT_EQ(1, answer.shown);
    EXPECT_EQ(0, frame->session_info.modal_close_passes);
    EXPECT_NE(std::string::npos,
              kd_test_read_file(frame->session_info.log_path).find("a dialog did not end after 21 passes"));
    // ShowModal doesn't free a dialog made with new, so the test does.
    stubborn->Destroy();
    // A new sequence starts counting afresh and works again.
    close_recorder r;
    int result = -1;
    show_later(frame, "DLG_MeasureTool", [&]() { result = frame->modal_close_all(3, wxString()); });
    int close_requests = 0;
    auto veto = [&](wxCloseEvent& e) {
        close_requests++;
        e.Veto();
    };
    // Binding after show_later is early enough: that call only queued the dialog, and nothing runs
    // until run_until turns the loop.
    frame->Bind(wxEVT_CLOSE_WINDOW, veto);
    ASSERT_TRUE(run_until([&]() { return close_requests > 0; }));
    EXPECT_EQ(1, result);
    EXPECT_EQ(std::vector<std::string>{"OnMeasureTool_ModalClose"}, r.closed);
    frame->Unbind(wxEVT_CLOSE_WINDOW, veto);
}

TEST(UiModalClose, ToolWindowClosersRunInTheirOrder)
{
    KendavorFrame* frame = the_frame();
    std::string log = frame->session_info.log_path;
    // The log already holds lines from earlier work. Only what is written past this size is
    // examined below.
    size_t from = kd_test_read_file(log).size();
    // Each closer but the one asked to keep it ends a multiple selection of
    // measurements: left over, it would name measurements of another sheet
    // or of a printout's sheets.
    struct {
        const char* closer;
        std::function<void()> run;
        bool clears_selection;
    } closers[] = {
        {"close all", [&] { frame->m_modeless_close_all(false, false); }, true},
        {"close all, keeping", [&] { frame->m_modeless_close_all(true, true); }, false},
        {"to print", [&] { frame->modeless_close_to_print(); }, true},
        {"sheet change", [&] { frame->modeless_sheet_change(); }, true},
    };
    for (const auto& c : closers) {
        SCOPED_TRACE(c.closer);
        // The keeping case leaves its selection in place, so the case after it starts with one
        // selected and must still have exactly one after this call.
        vector_select__toggle(&frame->vector, 1, 0, 0, false);
        ASSERT_EQ(1, frame->vector.select_count);
        c.run();
        EXPECT_EQ(c.clears_selection ? 0 : 1, frame->vector.select_count);
    }
    vector_select__clear(&frame->session_info, &frame->frame_info, &frame->view, &frame->vector);
    // The closers' own trace lines, in order.
    std::string text = kd_test_read_file(log).substr(from);
    std::vector<std::string> traces;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // On a last line without a newline, end is npos; substr then takes the rest of the text,
        // and the next statement ends the loop.
        std::string line = text.substr(start, end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        if (line.find("dialog_load:") != 0)
            continue;
        // Cuts at the first ", " because some messages contain another: "calling annot_close, in
        // m_modeless_close_all" has to stay whole.
        traces.push_back(line.substr(line.find(", ") + 2));
    }
    // Fourteen lines for four runs: five for each m_modeless_close_all, the same whatever its
    // arguments, and two for each of the others.
    std::vector<std::string> expected_traces = {
        "top of m_modeless_close_all", "middle of m_modeless_close_all",
        "calling volume_aux_turn_turbo_edit_off, in m_modeless_close_all",
        "calling annot_close, in m_modeless_close_all", "done m_modeless_close_all",
        "top of m_modeless_close_all", "middle of m_modeless_close_all",
        "calling volume_aux_turn_turbo_edit_off, in m_modeless_close_all",
        "calling annot_close, in m_modeless_close_all", "done m_modeless_close_all",
        "top of modeless_close_to_print", "done modeless_close_to_print",
        "top of modeless_sheet_change", "done modeless_sheet_change"};
    EXPECT_EQ(expected_traces, traces);
    // The three closers that end Auto-Type's region drawing each did so.
    size_t cleared = 0;
    for (size_t at = text.find("volume_auto__clear_rects called"); at != std::string::npos;
         at = text.find("volume_auto__clear_rects called", at + 1))
        ++cleared;
    EXPECT_EQ(3u, cleared);
    EXPECT_EQ(0, frame->session_info.review_return_to);
    // Clearing Auto-Type's regions asks for a repaint of the whole canvas
    // (the detail lines of the refresh show each request).
    const int level = report__get_level();
    // The report level outlives this test, so the old one is saved above and put back at the end.
    report__set_level_quiet(REPORT_DETAIL);
    // Counts over the whole log at each call, so only the difference between two calls means
    // anything.
    auto whole_refreshes = [&] {
        const std::string text = kd_test_read_file(log);
        size_t count = 0;
        for (size_t at = text.find("image__refresh, top, update_rect NULL"); at != std::string::npos;
             at = text.find("image__refresh, top, update_rect NULL", at + 1))
            count++;
        return count;
    };
    for (bool regions : {false, true}) {
        SCOPED_TRACE(regions ? "regions held" : "no regions");
        // Set directly in place of drawing regions. Held regions must cost exactly one whole
        // repaint, none held must cost none, and the flag ends at 0 both ways.
        frame->vector.select_multiple = regions;
        const size_t before = whole_refreshes();
        frame->m_modeless_close_all(true, true);
        EXPECT_EQ(before + (regions ? 1 : 0), whole_refreshes());
        EXPECT_EQ(0, frame->vector.select_multiple);
    }
    report__set_level_quiet(level);
}

TEST(UiModalClose, TheClosingOrderPutsChildrenBeforeTheirParents)
{
    // Gives a name's position in the closing order, or -1 if it isn't there. A parent missing from
    // the order fails its comparison, as no position is below -1.
    auto index = [](const char* name) {
        for (int i = 0; i < modal_close_order_count; i++)
            if (strcmp(modal_close_order[i], name) == 0)
                return i;
        return -1;
    };
    // Pins the table's size, so adding or removing a dialog means changing this number as well.
    EXPECT_EQ(73, modal_close_order_count);
    EXPECT_GE(index("DLG_CompareSelect"), 0);
    // With the next check this gives the chain the nested test relies on: EditDetails, then Share,
    // then Projects.
    for (const char* child : {"DLG_EditDetails", "DLG_PublishPw", "DLG_ContactInfo"})
        EXPECT_LT(index(child), index("DLG_Share")) << child;
    EXPECT_LT(index("DLG_Share"), index("DLG_Projects"));
    EXPECT_LT(index("DLG_MeasureOptions"), index("DLG_MeasureTool"));
}
