// The message box, the title and label helpers, the question dialog and the
// upgrade dialog's labels, on real toolkit dialogs under Xvfb.
#include "app/app_names.h"
#include "app/frame_dialogs.h"
#include "app/kendavor_app.h"
#include "core/records/session_info.h"
#include "core/util_string.h"
#include "core/bridge_message_box.h"
#include "core/report_log.h"
#include "core/wx/message_box_wx.h"
#include "core/wx/modal_stack.h"
#include "tests/app/modal_ender.h"
#include "tests/core/launch_recorder.h"
#include "tests/support/test_env.h"
#include "tests/volume/stand_in_server.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/generic/msgdlgg.h>
#include <wx/stattext.h>

#include <cstring>
#include <map>

// Pins the rule in message_box_style: a style that names no icon gets one, the question icon for
// wxYES_NO and the information icon for the others. wxICON_NONE and wxICON_AUTH_NEEDED count as
// icons already chosen, so those styles come back unchanged.
TEST(MessageBox, IconRuleAddsAnIconOnlyWhenTheStyleHasNone)
{
    struct row {
        int style;
        int shown;
    } rows[] = {
        {wxYES_NO, wxYES_NO | wxICON_QUESTION},
        {wxOK, wxOK | wxICON_INFORMATION},
        {wxOK | wxCANCEL, wxOK | wxCANCEL | wxICON_INFORMATION},
        {wxOK | wxICON_EXCLAMATION, wxOK | wxICON_EXCLAMATION},
        {wxYES_NO | wxICON_HAND, wxYES_NO | wxICON_HAND},
        {wxOK | wxICON_NONE, wxOK | wxICON_NONE},
        {wxOK | wxICON_AUTH_NEEDED, wxOK | wxICON_AUTH_NEEDED},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.style);
        EXPECT_EQ(r.shown, message_box_style(r.style));
    }
}

// Each row gives the id the dialog is ended with and the value the caller gets back. The two are
// different constants: ending with wxID_YES must return wxYES, so callers compare against the
// style flags and not against window ids.
TEST(MessageBox, ShowsTheGenericDialogAndMapsEachResult)
{
    struct row {
        int style;
        int end_with;
        int returned;
    } rows[] = {
        {wxYES_NO, wxID_YES, wxYES},     {wxYES_NO, wxID_NO, wxNO},
        {wxOK, wxID_OK, wxOK},           {wxOK | wxCANCEL, wxID_CANCEL, wxCANCEL},
        {wxOK | wxHELP, wxID_HELP, wxHELP},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.end_with);
        // Has to exist before the call below, which blocks in the dialog's modal loop until
        // something ends it.
        modal_ender ender(r.end_with);
        EXPECT_EQ(r.returned, MessageBox_replace("Text", "Caption", r.style, nullptr));
        // Stops the test when no box was ended, because the checks after it read what the ender
        // noted from that box.
        ASSERT_EQ(1, ender.ended());
        EXPECT_TRUE(ender.was_generic_message_box());
        // Only the shown style is masked, so the expected style has to lie wholly within the mask
        // for a row to match.
        EXPECT_EQ(message_box_style(r.style), ender.message_box_style() & 0xC1F1E);
        EXPECT_EQ("Caption", ender.title());
    }
}

TEST(MessageBox, LargeDisplayStartsAt3000PixelsAndEnlargesTheFont)
{
    // The limit is inclusive: 2999 is still a normal display and 3000 is already a large one.
    EXPECT_EQ(0, app_is_large_display(2999));
    EXPECT_EQ(1, app_is_large_display(3000));

    // The first box gives the font size to compare with, so the test holds whatever size the
    // desktop's default font has.
    modal_ender normal(wxID_OK);
    MessageBox_replace(wxString("a"), wxString("b"), wxOK, nullptr);
    // large_display is global state that outlives this test. It is set only around the second box
    // and put back to 0 before the check, so later tests get normal fonts again.
    large_display = 1;
    modal_ender large(wxID_OK);
    MessageBox_replace(wxString("a"), wxString("b"), wxOK, nullptr);
    large_display = 0;
    EXPECT_EQ(normal.font_points() + 3, large.font_points());
}

// The wrappers take no style argument, so their styles can only be read from the dialogs they
// show. message_box_ask turns the result into a yes or no: true after wxID_YES, false after
// wxID_NO.
TEST(MessageBox, WrappersUseTheirFixedStyles)
{
    modal_ender info(wxID_OK);
    message_box_info("Saved.", "Kendavor", nullptr);
    EXPECT_EQ(wxOK | wxICON_INFORMATION, info.message_box_style() & 0xC1F1E);

    modal_ender yes(wxID_YES);
    EXPECT_TRUE(message_box_ask("Go on?", "Kendavor", nullptr));
    EXPECT_EQ(wxYES_NO | wxICON_QUESTION, yes.message_box_style() & 0xC1F1E);
    modal_ender no(wxID_NO);
    EXPECT_FALSE(message_box_ask("Go on?", "Kendavor", nullptr));
}

// A maximised main window with a button, a hidden tool window and a
// dialog, made the application's top window for one test.
struct window_stack {
    // Must stay the first member: members are initialised in the order of their declaration, and
    // the three below take this frame as their parent.
    wxFrame* main = new wxFrame(nullptr, wxID_ANY, "main");
    wxButton* button = new wxButton(main, wxID_ANY, "b");
    wxDialog* hidden = new wxDialog(main, wxID_ANY, "hidden");
    wxDialog* dialog = new wxDialog(main, wxID_ANY, "dialog", wxDefaultPosition, wxSize(300, 200));

    window_stack()
    {
        // Done before any dialog of the test goes modal, since the test later asks
        // modal_stack__innermost for the box that is up.
        modal_stack__install();
        main->Show();
        main->Maximize();
        wxTheApp->SetTopWindow(main);
    }
    ~window_stack()
    {
        // The application must not keep pointing at a frame that is about to go. Destroy only
        // schedules a frame's deletion; ProcessPendingEvents then carries it out, so the frame and
        // its children do not linger into the next test.
        wxTheApp->SetTopWindow(nullptr);
        main->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
};

// Checks the choice of parent twice: first with no modal dialog, where a hidden or missing window
// falls back to the top window, then from inside a running modal dialog, which takes precedence
// over the window asked for.
TEST(MessageBox, ComesUpOverTheWindowOnTop)
{
    window_stack w;
    struct row {
        const char* name;
        wxWindow* requested;
        wxWindow* over;
    } rows[] = {
        {"the shown main window", w.main, w.main},
        {"a control: its window", w.button, w.main},
        {"a hidden window: the top window", w.hidden, w.main},
        {"none: the top window", nullptr, w.main},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.over, message_box_parent(r.requested));
    }

    // With a modal dialog up, a box asked for over the main window comes up
    // over the dialog.
    wxWindow* chosen = nullptr;
    // Starts as null, like `chosen`, so the checks at the end fail if the queued calls never run.
    wxWindow* box_over = nullptr;
    bool was_box = false;
    // Queued before ShowModal because ShowModal does not return until the dialog ends; the call
    // then runs inside the dialog's modal loop.
    w.dialog->CallAfter([&] {
        chosen = message_box_parent(w.main);
        // Runs inside the box's own modal loop.
        w.dialog->CallAfter([&] {
            // By now two modal windows are up, the dialog and the box over it, and the innermost
            // one is the box.
            wxDialog* box = modal_stack__innermost();
            was_box = dynamic_cast<wxGenericMessageDialog*>(box) != nullptr;
            box_over = box ? box->GetParent() : nullptr;
            // Ending the box lets the MessageBox_replace call below return; without this the test
            // would wait for ever.
            if (box)
                box->EndModal(wxID_OK);
        });
        // Blocks until the box ends, so the call that inspects and ends it has to be queued first.
        MessageBox_replace("Cannot save the file.", "Kendavor", MB_OK | MB_ICON_ERROR, w.main);
        // Ends the outer dialog, so that ShowModal returns and the checks can run.
        w.dialog->EndModal(wxID_OK);
    });
    w.dialog->ShowModal();
    EXPECT_EQ(w.dialog, chosen);
    EXPECT_TRUE(was_box);
    EXPECT_EQ(w.dialog, box_over);
    // Once the dialog has ended, the main window is chosen again.
    EXPECT_EQ(w.main, message_box_parent(w.main));
}

// Shows three boxes: one with toolkit strings, one with plain strings and MB_ flags, and one after
// the log path was taken away. The first two must be in the file and the third must not.
TEST(MessageBox, WritesWhatItSaysToTheTraceLog)
{
    std::string log = kd_test_make_dir("box_log") + "/progress_log.txt";
    // The report level is shared by the whole process, so it is kept here and restored after the
    // last box.
    int level = report__get_level();
    report__set_level_quiet(REPORT_LEVEL_MEDIUM);
    message_box_set_log_path(log.c_str());
    modal_ender toolkit(wxID_OK);
    // The line break in the message becomes a space in the log, which keeps one box on one line,
    // and the accented letter must arrive as UTF-8.
    MessageBox_replace(wxString::FromUTF8("Cannot open the file.\nIt is damaged: plan \u00e9.tif"),
                       wxString("Kendavor"), wxOK | wxICON_EXCLAMATION, nullptr);
    modal_ender core(wxID_OK);
    MessageBox_replace("Error reading pdf file", "Kendavor", MB_OK | MB_ICON_INFORMATION, nullptr);
    // A null path turns the writing off, so the box after it leaves no line.
    message_box_set_log_path(nullptr);
    modal_ender unlogged(wxID_OK);
    MessageBox_replace("not written", "Kendavor", MB_OK, nullptr);
    report__set_level_quiet(level);

    std::string text = kd_test_read_file(log);
    EXPECT_NE(std::string::npos,
              text.find("message box: Cannot open the file. It is damaged: plan \u00e9.tif\n"))
        << text;
    EXPECT_NE(std::string::npos, text.find("message box: Error reading pdf file\n")) << text;
    EXPECT_EQ(std::string::npos, text.find("not written")) << text;
}

TEST(AppNames, TitlesAndDescriptionLabels)
{
    EXPECT_STREQ("Kendavor Estimator", app_title(0, nullptr));
    EXPECT_STREQ("Kendavor Organizer", app_title(1, nullptr));
    EXPECT_STREQ("Kendavor Estimator - Job 12", app_title(0, "Job 12"));
    // The name alone is longer than the 255 characters a title may have, so the title must come
    // back cut to exactly 255.
    std::string long_text(400, 'x');
    EXPECT_EQ(255u, strlen(app_title(1, long_text.c_str())));

    // Choices 0 to 5 have names of their own in both lists. Choice 6 has its own date name but
    // shares "Project", and the out-of-range values 7 and -1 fall back to the names of choice 0.
    struct row {
        int choice;
        const char* date;
        const char* document;
    } rows[] = {
        {0, "Bid Date", "Project"},        {1, "Tender Date", "Building"},
        {2, "Const. Date", "Property"},    {3, "Due Date", "Home"},
        {4, "Listing Date", "Machine"},    {5, "Purch. Date", "Document Set"},
        {6, "Date Added", "Project"},      {7, "Bid Date", "Project"},
        {-1, "Bid Date", "Project"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.choice);
        EXPECT_STREQ(r.date, date_description_name(r.choice));
        EXPECT_STREQ(r.document, document_description_name(r.choice));
    }
}

// The first argument wins: with both set the label is "Not Today", and "Exit Now" appears only
// when the second is set alone.
TEST(UpgradeDialog, SkipLabelFollowsDailyThenRequired)
{
    EXPECT_EQ("Not Today", upgrade_dialog__skip_label(1, 0));
    EXPECT_EQ("Not Today", upgrade_dialog__skip_label(1, 1));
    EXPECT_EQ("Exit Now", upgrade_dialog__skip_label(0, 1));
    EXPECT_EQ("Not Now", upgrade_dialog__skip_label(0, 0));
}

namespace {

// A dialog with the question dialog's controls, named as they are loaded.
struct question_window {
    question_window()
    {
        dialog = new wxDialog(nullptr, wxID_ANY, "Question", wxDefaultPosition, wxDefaultSize,
                              wxDEFAULT_DIALOG_STYLE, "DLG_Question");
        new wxStaticText(dialog, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0,
                         "checkout_question");
        // The buttons begin shown and labelled "Unset", so a button that the filling neither hid
        // nor relabelled stands out in a comparison.
        for (int i = 1; i <= 4; i++)
            new wxButton(dialog, wxID_ANY, "Unset", wxDefaultPosition, wxDefaultSize, 0,
                         wxDefaultValidator, wxString::Format("custom_button_%d", i));
    }
    ~question_window() { dialog->Destroy(); }

    wxWindow* button(int i) { return dialog->FindWindow(wxString::Format("custom_button_%d", i)); }
    // A hidden button reads as "-". IsShown tells the button's own state, so this works although
    // the dialog itself is never shown.
    wxString shown(int i) { return button(i)->IsShown() ? button(i)->GetLabel() : "-"; }

    wxDialog* dialog;
};

// Returns a zeroed session that the caller releases with free. The projects path is filled in
// because question_dialog__answer does nothing while it is empty.
session_info* new_session()
{
    auto* s = (session_info*)calloc(1, sizeof(session_info));
    util_strncpy(s->local_projects_path, "/tmp/", sizeof s->local_projects_path);
    return s;
}

} // namespace

// The button an option lands on depends on how many there are: two options use buttons 3 and 4,
// three use 1, 2 and 4, and four use all in order. Buttons without an option are hidden.
TEST(QuestionDialog, OptionsGoOnTheButtonsByTheirNumber)
{
    struct row {
        const char* options;
        int count;
        const char* labels[4];
    } rows[] = {
        {"<option1>Keep</option1><option2>Drop</option2>", 2, {"-", "-", "Keep", "Drop"}},
        {"<option1>A</option1><option2>B</option2><option3>C</option3>", 3, {"A", "B", "-", "C"}},
        {"<option1>A</option1><url1>https://x.test/a</url1><option2>B</option2>"
         "<option3>C</option3><option4>D</option4><url4>cancel</url4>",
         4,
         {"A", "B", "C", "D"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.count);
        question_window window;
        session_info* s = new_session();
        std::string reply = std::string("<question>Check out anyway?</question><q_id>77</q_id>") +
                            r.options;
        EXPECT_EQ(r.count, question_dialog__fill(s, window.dialog, reply.c_str()));
        EXPECT_STREQ("77", s->question_id);
        EXPECT_EQ("Check out anyway?",
                  window.dialog->FindWindow("checkout_question")->GetLabel());
        for (int b = 1; b <= 4; b++)
            EXPECT_EQ(r.labels[b - 1], window.shown(b)) << "button " << b;
        if (r.count == 4) {
            // Addresses are stored by option number less one, not by button: url1 is at index 0
            // and url4 at index 3, while option 2, which has no address, leaves an empty string.
            EXPECT_STREQ("https://x.test/a", s->question_urls[0]);
            EXPECT_STREQ("", s->question_urls[1]);
            EXPECT_STREQ("cancel", s->question_urls[3]);
        }
        free(s);
    }
}

// The reply must give the question, then its id, then options from number 1 on, at least two of
// them. Otherwise the result is 0, but an id read before the break stays in the session: the row
// without a second option still leaves "6".
TEST(QuestionDialog, ABrokenOrderShowsNothingButKeepsWhatWasRead)
{
    struct row {
        const char* reply;
        const char* id;
    } rows[] = {
        {"<q_id>1</q_id><question>x</question>", ""},
        {"<question>x</question><option1>A</option1>", ""},
        {"<question>x</question><q_id>5</q_id><option2>B</option2>", "5"},
        {"<question>x</question><q_id>6</q_id><option1>A</option1>", "6"},
        {"<question>x</question><q_id>7</q_id><option1>A</option1><url2>u</url2>", "7"},
        {"", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.reply);
        question_window window;
        session_info* s = new_session();
        EXPECT_EQ(0, question_dialog__fill(s, window.dialog, r.reply));
        EXPECT_STREQ(r.id, s->question_id);
        free(s);
    }
}

// Only http and https addresses are opened, in either letter case, and they are passed on
// unchanged. Anything else launches nothing.
TEST(QuestionDialog, AddressesOpenOnlyWhenTheyAreWebAddresses)
{
    struct row {
        const char* url;
        int result;
        bool launched;
    } rows[] = {
        {"https://help.test/q?a=1", QUESTION_OPENED, true},
        {"HTTP://help.test/", QUESTION_OPENED, true},
        {"cancel", QUESTION_NOTHING, false},
        {"javascript:alert(1)", QUESTION_NOTHING, false},
        {"file:///etc/passwd", QUESTION_NOTHING, false},
        {"/usr/bin/xterm", QUESTION_NOTHING, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.url);
        // Set up before the answer is given, so that the launch is recorded and can be compared.
        launch_recorder recorder;
        question_window window;
        session_info* s = new_session();
        std::string reply = std::string("<question>q</question><q_id>9</q_id>"
                                        "<option1>Yes</option1><url1>") +
                            r.url + "</url1><option2>No</option2>";
        ASSERT_EQ(2, question_dialog__fill(s, window.dialog, reply.c_str()));
        // Two options: option 1 is on button 3.
        EXPECT_EQ(r.result, question_dialog__answer(s, window.dialog, -31897));
        // An assertion rather than an expectation, because the lines below index the first launch.
        ASSERT_EQ(r.launched ? 1u : 0u, recorded_launches().size());
        if (r.launched) {
            EXPECT_EQ("xdg-open", recorded_launches()[0][0]);
            EXPECT_EQ(r.url, recorded_launches()[0][1]);
        }
        // The question is finished in every row, even when its address was not opened: the id is
        // cleared either way.
        EXPECT_STREQ("", s->question_id);
        free(s);
    }
}

TEST(QuestionDialog, OtherEndCodesKeepTheQuestionOpenForLater)
{
    question_window window;
    session_info* s = new_session();
    question_dialog__fill(s, window.dialog,
                          "<question>q</question><q_id>3</q_id><option1>A</option1>"
                          "<option2>B</option2>");
    // wxID_CANCEL is not the code of an option button, so the question is left unanswered and its
    // id stays.
    EXPECT_EQ(QUESTION_NOTHING, question_dialog__answer(s, window.dialog, wxID_CANCEL));
    EXPECT_STREQ("3", s->question_id);
    // While the program closes, nothing is done.
    s->local_projects_path[0] = 0;
    EXPECT_EQ(QUESTION_NOTHING, question_dialog__answer(s, window.dialog, -31897));
    EXPECT_STREQ("3", s->question_id);
    free(s);
}

class QuestionAnswer : public StandInServer {};

TEST_F(QuestionAnswer, TheButtonLabelReachesTheServerEncoded)
{
    question_window window;
    session_info* s = new_session();
    memcpy(static_cast<request_context*>(s), &context, sizeof context);
    s->user_id = 42;
    question_dialog__fill(s, window.dialog,
                          "<question>Take over?</question><q_id>15</q_id>"
                          "<option1>Yes & go</option1><option2>No</option2>"
                          "<option3>Later</option3>");
    // Forgets earlier requests, so that the last one can only be the answer.
    kdserver_clear_requests(server);
    // The end code is -31900 plus the button number. Three options put option 1 on button 1, hence
    // -31899; in the two-option questions it is on button 3, hence -31897.
    EXPECT_EQ(QUESTION_ANSWERED, question_dialog__answer(s, window.dialog, -31899));
    kdserver_request request = last_request();
    std::map<std::string, std::string> params(request.params.begin(), request.params.end());
    EXPECT_EQ("answer", params["write"]);
    EXPECT_EQ("15", params["q_id"]);
    EXPECT_EQ("42", params["user_id"]);
    EXPECT_EQ("Yes & go", params["answer"]);
    // The server's text cannot add parameters of its own.
    EXPECT_NE(std::string::npos, request.query.find("answer=Yes%20%26%20go&"));
    // A button with an empty label sends nothing.
    question_dialog__fill(s, window.dialog,
                          "<question>q</question><q_id>16</q_id><option1></option1>"
                          "<option2>No</option2>");
    kdserver_clear_requests(server);
    // Refilling the same window with two options moved option 1 to button 3, so the code differs
    // from the one used above.
    EXPECT_EQ(QUESTION_NOTHING, question_dialog__answer(s, window.dialog, -31897));
    EXPECT_TRUE(kdserver_requests(server).empty());
    // Wipes the copied connection data from the session before its memory is released; the
    // fixture's own context is untouched.
    memset(static_cast<request_context*>(s), 0, sizeof(request_context));
    free(s);
}
