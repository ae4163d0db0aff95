// The Share dialog and the dialogs it opens, on the real main frame against
// the stand-in server: reached from the document center's Share on a server
// project, its set-up requests in order, share codes added, K 2 K sending
// the copy order and checking the project in, closing back to the document
// center, the viewer and published links (only codes that make a link,
// through a recording launcher and mailer), the masked publish password
// that switches the Document Room only once stored, and the contact and
// details dialogs.
#include "tests/core/launch_recorder.h"
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"
#include "tests/windows/document_center_steps.h"
#include "tests/windows/on_menu_open.h"

#include "tools/server/kdserver.h"
#include "ui/projects/projects_controls.h"
#include "ui/projects/share_dlg.h"
#include "volume/kds_project.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

// The verbs the stand-in received since `from`, as "read=x" / "write=x".
std::vector<std::string> verbs_since(size_t from)
{
    std::vector<std::string> out;
    // The log is read afresh on each call, so `from` has to be a size taken earlier from the same
    // log. A request that carries neither parameter adds nothing to the result, and a `from` at
    // the end of the log gives an empty list.
    std::vector<kdserver_request> log = kdserver_requests(window_test_server());
    for (size_t i = from; i < log.size(); i++) {
        const kdserver_request& r = log[i];
        if (r.has_param("read"))
            out.push_back("read=" + r.param("read"));
        else if (r.has_param("write"))
            out.push_back("write=" + r.param("write"));
    }
    return out;
}

// The mark that verbs_since starts from: take it just before an action, and what comes after it in
// the log belongs to that action. It means something only as long as the server's log grows and is
// not emptied in between.
size_t log_size()
{
    return kdserver_requests(window_test_server()).size();
}

// The last request of `verb` ("write=share_k2k"); an empty one when none.
kdserver_request last_of(const std::string& verb)
{
    std::vector<kdserver_request> log = kdserver_requests(window_test_server());
    // Walks from the newest request back. The test runs before the decrement, so a log of three
    // visits 2, 1, 0 and an empty log ends at once without the unsigned index wrapping round.
    for (size_t i = log.size(); i-- > 0;) {
        const kdserver_request& r = log[i];
        if ("read=" + r.param("read") == verb || "write=" + r.param("write") == verb)
            return r;
    }
    // Callers look for text in the body without asking first whether the request came, so a
    // missing one fails those checks and does not end the test run.
    return kdserver_request();
}

bool has(const std::vector<std::string>& verbs, const std::string& verb)
{
    for (const auto& v : verbs)
        if (v == verb)
            return true;
    return false;
}

std::string user_value(session_info* s, const char* key)
{
    std::string value;
    // The outcome of the lookup is not passed on: `value` starts empty, so a caller reads "" as
    // "nothing stored under this key".
    kdserver_get_value(window_test_server(), kdserver_user_scope(s->user_id), key, &value);
    return value;
}

// Pairs the id the server gave with the title, because the two are needed in different places:
// rows of the document center are found by title, while page links are built from the id.
struct share_project {
    int id = 0;
    std::string name;
};

// A server project of the signed-in account.
share_project make_server_project(KendavorFrame* frame, const char* name)
{
    share_project p;
    p.name = name;
    p.id = kds_new_project(&frame->session_info, "12/01/2027", "9:00 AM", "PST", name, "podium", 0,
                           "", "", frame);
    // An EXPECT and not an ASSERT, since a gtest ASSERT returns without a value and cannot be used
    // in a function that returns one. A failed creation therefore reaches the caller as an id that
    // is not above zero.
    EXPECT_GT(p.id, 0);
    return p;
}

// The account allowed to publish, with nothing published and no publish
// password: what a test before may have published stays on the server.
void publishing_account_unpublished(session_info* s)
{
    // One server serves the tests one after another, so the values are put back for this account
    // before a test relies on the state "not" or on an empty password.
    for (const char* key : {"publish_state", "priv_url", "username", "password", "list_title"})
        kdserver_set_value(window_test_server(), kdserver_user_scope(s->user_id), key, "", true);
    // This is the permission to publish, kept apart from `publish_state`, which was reset above.
    // With it set, the dialog reads publish_enabled as true while the publish option still stands
    // at "not".
    kdserver_set_value(window_test_server(), kdserver_user_scope(s->user_id), "publish", "true");
}

// A second account with a company name and its share code; its user id.
int make_partner(const char* user, const char* company, const char* code)
{
    kdserver* server = window_test_server();
    int id = kdserver_add_account(server, user, "pw");
    kdserver_set_value(server, kdserver_user_scope(id), "company", company);
    kdserver_set_value(server, kdserver_user_scope(id), "users", user);
    // The code is the key and the account id, as text, its value. This entry is what lets a typed
    // code lead to the partner's account, whose company name then shows up in the share list.
    kdserver_set_value(server, "share_codes", code, std::to_string(id));
    return id;
}

// Opens the document center, selects `project` and presses Share; runs
// `act` inside DLG_Share, which must end it; then closes the document
// center. The requests from the Share press on are in `*from`.
void with_share(KendavorFrame* frame, const share_project& project,
                std::function<void(wxWindow*)> act, size_t* from = nullptr)
{
    // The work is nested: the document center is open around the Share dialog, which is open
    // around `act`. An ASSERT that fails in one of these lambdas leaves only that lambda, not the
    // test that called.
    with_document_center(frame, [&](wxWindow* center) {
        long row = row_of(center, project.name);
        // Stops here when the project has no row, before a negative row could be selected and
        // Share pressed on nothing.
        ASSERT_GE(row, 0);
        select_rows(center, {row});
        bool ran = false;
        // Set up before the click below, because `act` has to be waiting when the dialog appears.
        window_test_when_shown("DLG_Share", [&](wxWindow* dialog) {
            act(dialog);
            ran = true;
        });
        // Written before the click, and not after the dialog has ended, so that an `act` holding
        // the same variable by reference can already call verbs_since with it and see the set-up
        // requests.
        if (from)
            *from = log_size();
        window_test_click(center, "ID_project_share");
        // `ran` says only that `act` returned. When an ASSERT in `act` leaves it early, `ran`
        // still becomes true, and a dialog left open by that is caught by the next wait.
        ASSERT_TRUE(window_test_run_until([&] { return ran; }));
        // Closing or K 2 K ends the share check-out.
        ASSERT_TRUE(window_test_run_until([&] {
            // project_kind is 1 while the project is checked out for sharing and 0 again after the
            // check-in. Waiting for the windows alone would let the next test start while the
            // check-in is still on its way. DLG_K2K is included because that road ends in its
            // window and not in the Share dialog's own Close.
            return !window_test_is_open(frame->DLG_Share) && !window_test_is_open(frame->DLG_K2K) &&
                   frame->session_info.project_kind == 0;
        }));
        window_test_pump(50);
        window_test_click(center, "ID_close_projects");
    });
}

wxNotebook* book(wxWindow* dialog)
{
    return window_test_control<wxNotebook>(dialog, "ID_share_notebook");
}

// A mail program registered for mailto: in XDG folders of this test.
struct mail_program {
    // Variable names with the values they had before, filled by the constructor and written back
    // by the destructor, so the change lasts exactly as long as the object.
    std::vector<std::pair<std::string, std::string>> saved;
    mail_program()
    {
        std::string root = kd_test_make_dir("xdg_mail");
        // mkdir makes one level at a time, so "/data" has to come before "/data/applications".
        for (const char* folder : {"/config", "/data", "/data/applications"})
            mkdir((root + folder).c_str(), 0700);
        // The two files belong together: this one describes the program, and the list written next
        // names it by its file name as the default for mailto links. Renaming one without the
        // other leaves mailto without a program.
        kd_test_write_file(root + "/data/applications/mail.desktop",
                           "[Desktop Entry]\nExec=mailer %u\n");
        kd_test_write_file(root + "/config/mimeapps.list",
                           "[Default Applications]\nx-scheme-handler/mailto=mail.desktop\n");
        // Both old values are copied into strings before the first setenv, since the pointer
        // getenv returns need not stay good once the environment changes.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const char* value = getenv(name);
            // A variable that was not set is kept as "" and comes back set but empty. The XDG base
            // directory rules treat empty like unset, so the default folders apply again.
            saved.emplace_back(name, value ? value : "");
        }
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    }
    ~mail_program()
    {
        for (const auto& s : saved)
            setenv(s.first.c_str(), s.second.c_str(), 1);
    }
};

} // namespace

// Follows one share from end to end: the set-up requests, a refused K 2 K, a code added, a refused
// date, and the order itself. The steps lean on each other, as the partner added halfway is the
// recipient the order must name, and the message counts assume no other box came up before.
TEST(ShareWindow, ShareOpensFromTheDocumentCenterAndKToKSendsTheCopy)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    share_project project = make_server_project(frame, "Share Tower");
    int partner = make_partner("partner_k2k", "Partner & Sons", "ABCD1234");
    s->document_description = 1;
    // Page 3 lies beyond the pages 0 to 2 this test turns to, so the dialog has to fall back to
    // the first one.
    s->config->Write("/UserPreferences/SharePage", 3L);
    window_test_answers answers;
    size_t from = 0;
    with_share(frame, project, [&](wxWindow* dialog) {
        // The whole list is compared, so an extra request or a changed order fails as well as a
        // missing one. The check-out comes first because the reads are made for a project that is
        // already held.
        EXPECT_EQ((std::vector<std::string>{"write=checkout_project", "read=share_code",
                                            "read=publish", "read=review", "read=share_list"}),
                  verbs_since(from));
        EXPECT_EQ(1, s->project_kind);
        EXPECT_EQ(project.id, s->project.project_id);
        EXPECT_EQ("Kendavor Building Sharing", control_label(dialog, "share_title"));
        EXPECT_EQ("Share Building with Bid/Markups", std::string(book(dialog)->GetPageText(0).utf8_str()));
        EXPECT_EQ(0, book(dialog)->GetSelection()) << "a stored page 3 opens page 0";
        auto* ours = window_test_control<wxTextCtrl>(dialog, "our_share");
        EXPECT_EQ(8u, ours->GetValue().size());
        EXPECT_FALSE(ours->IsEditable());
        auto* list = window_test_control<KendavorGenericList>(dialog, "share_list");
        ASSERT_EQ(1, list->GetItemCount()) << "the stock row alone";
        EXPECT_EQ("Kendavor Sales/Support", std::string(list->GetItemText(0, 0).utf8_str()));
        // The item data of a row is the account id a share goes to. The stock row carries 2, and
        // the partner's row further down carries the id make_partner returned.
        EXPECT_EQ(2, (int)list->GetItemData(0));

        // No selection: K 2 K refuses and the dialog stays.
        window_test_click(dialog, "ID_k2k");
        // The messages are counted as well as read: one box so far, so nothing was shown while the
        // dialog was being set up. The ASSERT also guards the index on the next line.
        ASSERT_EQ(1u, answers.texts.size());
        EXPECT_EQ("None are selected.\n\nSelect one or more accounts to share with.", answers.texts[0]);

        // A partner's code typed in lower case with blanks around it.
        window_test_type(dialog, "enter_code", "  abcd-1234 ");
        window_test_click(dialog, "ID_add_code");
        ASSERT_EQ(2u, answers.texts.size());
        EXPECT_EQ("Success, added:\n\nPartner & Sons", answers.texts[1]);
        EXPECT_EQ("ABCD1234", last_of("write=share_code").param("share_code"));
        ASSERT_EQ(2, list->GetItemCount());
        EXPECT_EQ("Partner & Sons", std::string(list->GetItemText(1, 0).utf8_str()));
        EXPECT_EQ(partner, (int)list->GetItemData(1));
        EXPECT_EQ("", proj_text(dialog, "enter_code"));

        wxImage first = kd_screenshot_window(dialog, "DLG_Share_1.png");
        book(dialog)->SetSelection(1);
        window_test_pump(100);
        wxImage second = kd_screenshot_window(dialog, "DLG_Share_2.png", &first);
        book(dialog)->SetSelection(2);
        window_test_pump(100);
        kd_screenshot_window(dialog, "DLG_Share_3.png", &second);
        // Starts at -1, which no page has, so a setting that was never written cannot pass for a
        // page number.
        long stored = -1;
        s->config->Read("/UserPreferences/SharePage", &stored);
        EXPECT_EQ(2, stored) << "the page shown is remembered";
        book(dialog)->SetSelection(0);

        // This selection decides the recipients: row 0 stays out and row 1 goes in, which is why
        // the order below must name the partner's id and nothing else.
        window_test_click(dialog, "ID_select_all_shares");
        EXPECT_FALSE(list->GetItemState(0, wxLIST_STATE_SELECTED)) << "Select All leaves the stock row";
        EXPECT_TRUE(list->GetItemState(1, wxLIST_STATE_SELECTED));
        // Only waits for now; the click on ID_k2k after this block is what opens the dialog. The
        // date and title it checks come from make_server_project.
        window_test_when_shown("DLG_K2K", [&](wxWindow* k2k) {
            EXPECT_EQ("12/01/2027", proj_text(k2k, "ID_k2k_bid_date"));
            EXPECT_EQ("Share Tower", proj_text(k2k, "ID_k2k_title"));
            kd_screenshot_window(k2k, "DLG_K2K.png");
            // A two-digit year is refused and the dialog stays open, so the same window can be
            // filled in again and sent.
            window_test_type(k2k, "ID_k2k_bid_date", "3/7/25");
            window_test_click(k2k, "ID_k2k_go");
            EXPECT_EQ("Please use four digit year in the Bid Date.", answers.texts.back());
            // What is typed is not what goes out: 3/7/2025 is padded to 03/07/2025, and 2:30 PM
            // becomes 14:30 in the 24-hour form.
            window_test_type(k2k, "ID_k2k_bid_date", "3/7/2025");
            window_test_type(k2k, "k2k_bid_time", "2:30 PM");
            window_test_type(k2k, "k2k_bid_zone", "EST");
            // Holds characters that mean something in XML. The order must carry them escaped, or
            // the title would break the request's markup.
            window_test_type(k2k, "ID_k2k_title", "Tower <copy> & note");
            window_test_click(k2k, "ID_k2k_go");
        });
        window_test_click(dialog, "ID_k2k");
    }, &from);
    ASSERT_TRUE(window_test_run_until([&] { return s->project_kind == 0; }));
    kdserver_request order = last_of("write=share_k2k");
    // The tag is matched from opening to closing, so a second id beside the partner's would not
    // pass.
    EXPECT_NE(std::string::npos, order.body.find("<recipients>" + std::to_string(partner) + "</recipients>"));
    EXPECT_NE(std::string::npos, order.body.find("<bid_date>03/07/2025</bid_date>"));
    EXPECT_NE(std::string::npos, order.body.find("<bid_time>14:30</bid_time>"));
    EXPECT_NE(std::string::npos, order.body.find("<bid_zone>EST</bid_zone>"));
    EXPECT_NE(std::string::npos, order.body.find("<project_title>Tower &lt;copy&gt; &amp; note</project_title>"));
    std::vector<std::string> after = verbs_since(from);
    // Position of the first request of that kind, or -1 when there was none. As -1 is less than
    // any real position, it is the body checks above that show the order was sent at all; this
    // comparison adds only which came first.
    auto at = [&](const std::string& verb) {
        for (size_t i = 0; i < after.size(); i++)
            if (after[i] == verb)
                return (long)i;
        return -1L;
    };
    EXPECT_LT(at("write=share_k2k"), at("write=checkin_project")) << "sent while checked out";
    EXPECT_EQ("K-2-K Share Successful.", answers.texts.back());
    // The check-in also lets go of the project id, not just of project_kind.
    EXPECT_EQ(0, s->project.project_id);
}

// A project named and noted longer than the K 2 K fields let a user type
// (made on another road than this program's dialogs) opens in them whole
// and goes out whole.
TEST(ShareWindow, KToKOpensWithANameAndNoteLongerThanTheirTypingLimits)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    // 45 characters of text and 120 more make a title of 165, and the note below comes to 39 and
    // 60, which is 99.
    const std::string title = "Harbor Point Mixed-Use Development, Phase II " + std::string(120, 't');
    const std::string note = "Pre-bid walk Tuesday at the north gate " + std::string(60, 'n');
    share_project project;
    project.name = title;
    // Called directly and not through make_server_project, because that helper passes the fixed
    // note "podium" and this test needs its own.
    project.id = kds_new_project(s, "12/01/2027", "9:00 AM", "PST", title.c_str(), note.c_str(), 0,
                                 "", "", frame);
    ASSERT_GT(project.id, 0);
    make_partner("partner_long", "Long Names Inc", "CDEF5678");
    window_test_answers answers;
    // Shows that the K 2 K dialog really opened. Without it, a dialog that never came up would
    // skip the checks made inside it.
    bool filled = false;
    with_share(frame, project, [&](wxWindow* dialog) {
        window_test_type(dialog, "enter_code", "CDEF5678");
        window_test_click(dialog, "ID_add_code");
        window_test_click(dialog, "ID_select_all_shares");
        window_test_when_shown("DLG_K2K", [&](wxWindow* k2k) {
            filled = true;
            EXPECT_EQ(title, proj_text(k2k, "ID_k2k_title"));
            EXPECT_EQ(note, proj_text(k2k, "ID_k2k_note"));
            kd_screenshot_window(k2k, "DLG_K2K_long.png");
            // Sent with no field touched, so what the order carries is exactly what the dialog was
            // filled with. The project's bid date already has a four-digit year and passes the
            // check on it.
            window_test_click(k2k, "ID_k2k_go");
        });
        window_test_click(dialog, "ID_k2k");
    });
    ASSERT_TRUE(window_test_run_until([&] { return s->project_kind == 0; }));
    EXPECT_TRUE(filled);
    ASSERT_FALSE(answers.texts.empty());
    EXPECT_EQ("K-2-K Share Successful.", answers.texts.back());
    kdserver_request order = last_of("write=share_k2k");
    EXPECT_NE(std::string::npos, order.body.find("<project_title>" + title + "</project_title>"));
    EXPECT_NE(std::string::npos, order.body.find("<note>" + note + "</note>"));
}

// The counterpart to the stored page 3: page 2 exists and is opened as stored. The second half
// then runs the close handler by hand, to show that the check-in depends on a project being
// current and not on the dialog closing.
TEST(ShareWindow, CloseChecksTheProjectInAndNothingElseWithoutOne)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    share_project project = make_server_project(frame, "Close Hall");
    s->config->Write("/UserPreferences/SharePage", 2L);
    size_t from = 0;
    with_share(frame, project, [&](wxWindow* dialog) {
        EXPECT_EQ(2, book(dialog)->GetSelection());
        window_test_click(dialog, "ID_close_share");
    }, &from);
    std::vector<std::string> verbs = verbs_since(from);
    EXPECT_TRUE(has(verbs, "write=checkin_project"));
    EXPECT_EQ(0, s->project_kind);

    // Leaving the dialog with no project current sends no check-in.
    from = log_size();
    frame->DLG_Share->SetReturnCode(wxID_CANCEL);
    // Built by hand because the dialog is already shut and will send no such event itself. The
    // event object has to be the dialog, as that is where wxWidgets takes the dialog of this event
    // from.
    wxWindowModalDialogEvent closed(wxEVT_WINDOW_MODAL_DIALOG_CLOSED, frame->DLG_Share->GetId());
    closed.SetEventObject(frame->DLG_Share);
    frame->OnShare_ModalClose(closed);
    EXPECT_FALSE(has(verbs_since(from), "write=checkin_project"));
}

// The set-up stops at the first reply it cannot read. The check-out has been made by then, so the
// project must be given back although no dialog was ever shown.
TEST(ShareWindow, FailedSetUpShowsNothingAndChecksIn)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    share_project project = make_server_project(frame, "Broken Reads");
    window_test_answers answers;
    kdserver_fault fault;
    fault.kind = kdserver_fault_kind::drop_tag;
    fault.tag = "priv_url";
    kdserver_set_fault(window_test_server(), "publish", fault);
    // Not done through with_share, which waits for DLG_Share to appear and would fail here.
    with_document_center(frame, [&](wxWindow* center) {
        select_rows(center, {row_of(center, project.name)});
        size_t from = log_size();
        window_test_click(center, "ID_project_share");
        // Nothing opens that could be waited for, so the events are simply given time to run
        // before looking that the window is not there.
        window_test_pump(200);
        EXPECT_FALSE(window_test_is_open(frame->DLG_Share));
        std::vector<std::string> verbs = verbs_since(from);
        EXPECT_TRUE(has(verbs, "write=checkin_project"));
        EXPECT_FALSE(has(verbs, "read=review")) << "the third read failed: no fourth";
        window_test_click(center, "ID_close_projects");
    });
    // The server is shared with the tests that follow, so a fault may not outlive the test that
    // set it.
    kdserver_clear_faults(window_test_server());
    EXPECT_EQ(0, s->project_kind);
    ASSERT_FALSE(answers.texts.empty());
    EXPECT_EQ("Error parsing server reply", answers.texts.back());
}

// Each link is checked through the recorder, which keeps the command line and starts nothing. The
// launches are counted all the way through, so a click that must open nothing is seen by the count
// standing still.
TEST(ShareWindow, ViewersAndPublishedPagesOpenOnlyLinksOfValidCodes)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    share_project project = make_server_project(frame, "Viewer Depot");
    // Two different origins, so that a viewer link built on the web site, or a published page
    // built on the viewer's address, does not match.
    s->config->Write("/Server/ReviewViewer", "https://review.example.test");
    s->config->Write("/Server/WebOrigin", "https://web.example.test");
    s->tour_mode = 0;
    publishing_account_unpublished(s);
    launch_recorder launches;
    mail_program mailer;
    window_test_answers answers;
    with_share(frame, project, [&](wxWindow* dialog) {
        EXPECT_FALSE(window_test_find_control(dialog, "tour_options")->IsShown());
        window_test_click(dialog, "ID_Kendavor_review");
        EXPECT_EQ("Success, share with Kendavor Review option changed.", answers.texts.back());
        EXPECT_TRUE(control_checked(dialog, "ID_Kendavor_review"));
        EXPECT_TRUE(control_enabled(dialog, "ID_kr_view_project"));
        // Checked before use: this length is what the links below rest on, and the replacement
        // code written over this buffer later has the same length.
        ASSERT_EQ(40u, strlen(s->review_code));

        // A refused switch snaps back.
        kdserver_fault refuse;
        refuse.kind = kdserver_fault_kind::error_reply;
        refuse.text = "Scope is not on your plan";
        kdserver_set_fault(window_test_server(), "scope", refuse);
        // Remembers how many boxes there were, so that the checks can ask for exactly one more,
        // whatever was shown before.
        size_t boxes = answers.texts.size();
        window_test_click(dialog, "ID_Kendavor_Scope");
        EXPECT_EQ(boxes + 1, answers.texts.size());
        EXPECT_EQ("Scope is not on your plan", answers.texts.back());
        EXPECT_FALSE(control_checked(dialog, "ID_Kendavor_Scope"));
        EXPECT_FALSE(control_enabled(dialog, "ID_scope_view_project"));
        EXPECT_FALSE(window_test_find_control(dialog, "tour_options")->IsShown());

        window_test_click(dialog, "ID_kr_view_project");
        ASSERT_EQ(1u, recorded_launches().size());
        EXPECT_EQ((std::vector<std::string>{"xdg-open", std::string("https://review.example.test/kr/?kr=") +
                                                             s->review_code}),
                  recorded_launches()[0]);
        window_test_click(dialog, "ID_kr_email_project");
        ASSERT_EQ(2u, recorded_launches().size());
        EXPECT_EQ("xdg-email", recorded_launches()[1][0]);
        // Only the code is looked for, because the rest of the mail's text and its escaping do not
        // matter here.
        EXPECT_NE(std::string::npos, recorded_launches()[1][1].find(s->review_code));

        // A code of 40 characters that are not all letters and digits
        // makes no link: a message, nothing opened or mailed.
        std::string odd = std::string(39, 'a') + "&";
        // Fits, as the code it replaces was found to be 40 characters long above, and this one is
        // just as long with the same closing zero.
        strcpy(s->review_code, odd.c_str());
        boxes = answers.texts.size();
        window_test_click(dialog, "ID_kr_view_project");
        window_test_click(dialog, "ID_kr_email_project");
        // Still the two launches from before, while the two clicks brought one message each.
        EXPECT_EQ(2u, recorded_launches().size());
        EXPECT_EQ(boxes + 2, answers.texts.size());

        // Published pages: none while not published, the open page for
        // "No Password", the private page with the private URL.
        window_test_click(dialog, "ID_view_project");
        EXPECT_EQ(2u, recorded_launches().size());
        // The entries follow the states by position: 0 is "not", 1 is "pass" and 2 is "pub". No
        // password dialog comes up for 2, so the switch is made at once.
        window_test_choose(dialog, "ID_publish_choice", 2);
        EXPECT_STREQ("pub", share_current_state()->publish);
        window_test_click(dialog, "ID_view_project");
        ASSERT_EQ(3u, recorded_launches().size());
        EXPECT_EQ("https://web.example.test/projects/proj_" + std::to_string(project.id) + ".html",
                  recorded_launches()[2][1]);
        // Moves the page to another name: proj_ with the project id before, the private code
        // after. Reading the code from the current state keeps the test free of the value the
        // server made up.
        window_test_click(dialog, "ID_priv_url");
        EXPECT_TRUE(share_current_state()->priv_url);
        EXPECT_TRUE(control_enabled(dialog, "ID_share_send"));
        window_test_click(dialog, "ID_view_project");
        ASSERT_EQ(4u, recorded_launches().size());
        EXPECT_EQ("https://web.example.test/projects/" + std::string(share_current_state()->priv_code) + ".html",
                  recorded_launches()[3][1]);
        // The list belongs to the account and not to the project, so its name is built from
        // account_id.
        window_test_click(dialog, "ID_view_project_list");
        ASSERT_EQ(5u, recorded_launches().size());
        EXPECT_EQ("https://web.example.test/projects/toc_" + std::to_string(s->account_id) + ".php",
                  recorded_launches()[4][1]);
        window_test_click(dialog, "ID_close_share");
    });
    kdserver_clear_faults(window_test_server());
}

// Account Options opens the account's page on the project server, where
// the account lives, not on the web site.
TEST(ShareWindow, AccountOptionsOpensTheAccountPageOnTheProjectServer)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    share_project project = make_server_project(frame, "Account Depot");
    // Set to something other than the server's own origin, so a link built on the wrong one shows
    // up as a difference.
    s->config->Write("/Server/WebOrigin", "https://web.example.test");
    launch_recorder launches;
    with_share(frame, project, [&](wxWindow* dialog) {
        window_test_click(dialog, "ID_account_options_share");
        kd_screenshot_window(dialog, "DLG_Share_account_options.png");
        window_test_click(dialog, "ID_close_share");
    });
    // Still readable after the dialogs have closed, because the recorder lives until the end of
    // the test. The count is asserted first, as the next line takes element 0.
    ASSERT_EQ(1u, recorded_launches().size());
    EXPECT_EQ((std::vector<std::string>{"xdg-open", std::string(s->server_origin) + "/account/"}),
              recorded_launches()[0]);
}

// A re-read of the viewers that fails part way keeps what it read before
// the failing element and the values it did not reach: a viewer that is on
// does not show as off.
TEST(ShareWindow, AFailedReReadKeepsTheViewersItDidNotReach)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    share_project project = make_server_project(frame, "Viewer Annex");
    window_test_answers answers;
    with_share(frame, project, [&](wxWindow* dialog) {
        // Both viewers are switched on with whole replies first, so there is an "on" for Scope to
        // keep when the later read breaks off.
        window_test_click(dialog, "ID_Kendavor_review");
        window_test_click(dialog, "ID_Kendavor_Scope");
        ASSERT_TRUE(control_checked(dialog, "ID_Kendavor_Scope"));
        // The switch goes through; its re-read lacks review_code.
        kdserver_fault short_read;
        short_read.kind = kdserver_fault_kind::drop_tag;
        short_read.tag = "review_code";
        short_read.count = 2;
        kdserver_set_fault(window_test_server(), "review", short_read);
        // The second press turns Review off. The re-read gets as far as review_on, which becomes
        // 0, then stops at the absent review_code; scope_on is not reached and stays 1.
        window_test_click(dialog, "ID_Kendavor_review");
        EXPECT_EQ("Error parsing server reply", answers.texts.back());
        EXPECT_FALSE(control_checked(dialog, "ID_Kendavor_review"));
        EXPECT_EQ(0, s->review_on);
        EXPECT_TRUE(control_checked(dialog, "ID_Kendavor_Scope"));
        EXPECT_TRUE(control_enabled(dialog, "ID_scope_view_project"));
        EXPECT_EQ(1, s->scope_on);
        window_test_click(dialog, "ID_close_share");
    });
    kdserver_clear_faults(window_test_server());
}

// Choosing "Password" is two steps, storing the password and then switching the publish option,
// and the second may only follow the first. The test runs it once with the store refused, once
// with it working, and once from the password button, where no switch is needed.
TEST(ShareWindow, PublishPasswordIsMaskedAndSwitchesOnlyOnceStored)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    // A project title longer than the 150 characters the list title takes
    // by typing: Copy Current Title still copies it whole.
    const std::string title = "Password Mill, " + std::string(150, 'm');
    share_project project = make_server_project(frame, title.c_str());
    publishing_account_unpublished(s);
    window_test_answers answers;
    with_share(frame, project, [&](wxWindow* dialog) {
        ASSERT_TRUE(share_current_state()->publish_enabled);
        EXPECT_TRUE(control_enabled(dialog, "ID_publish_choice"));
        // The button is for changing a password already in use, so it is off while the state is
        // "not" and comes on below once the state is "pass".
        EXPECT_FALSE(control_enabled(dialog, "ID_share_setpw"));

        // "Password" with nothing stored opens the dialog; the server
        // refuses the write: no switch, and the choice shows "not" again.
        bool refused = false;
        window_test_when_shown("DLG_PublishPw", [&](wxWindow* pw) {
            auto* field = window_test_control<wxTextCtrl>(pw, "ID_pub_password");
            EXPECT_TRUE(field->HasFlag(wxTE_PASSWORD));
            // Saving is off while the fields are empty. It is looked at again after user name,
            // password and title are all filled, when it must be on.
            EXPECT_FALSE(control_enabled(pw, "ID_pub_pw_save"));
            window_test_type(pw, "ID_pub_username", "owner");
            window_test_type(pw, "ID_pub_password", "s3cret");
            window_test_click(pw, "ID_copy_current");
            EXPECT_EQ(title, proj_text(pw, "ID_pub_title"));
            EXPECT_TRUE(control_enabled(pw, "ID_pub_pw_save"));
            kd_screenshot_window(pw, "DLG_PublishPw.png");
            // Set only now, with the dialog already open and filled, so that the refusal meets the
            // save.
            kdserver_fault refuse;
            refuse.kind = kdserver_fault_kind::error_reply;
            refuse.text = "Password store is down";
            kdserver_set_fault(window_test_server(), "publish_password", refuse);
            window_test_click(pw, "ID_pub_pw_save");
            refused = true;
        });
        size_t from = log_size();
        window_test_choose(dialog, "ID_publish_choice", 1);
        // Two things are waited for: `refused` shows that the steps in the dialog ran to the end,
        // and the closed window that the save was dealt with.
        ASSERT_TRUE(window_test_run_until([&] {
            return refused && !window_test_is_open(frame->DLG_PublishPw);
        }));
        window_test_pump(100);
        // Looks for the switch request itself, since a choice that shows "not" again could also
        // come from a switch made and then undone.
        EXPECT_FALSE(has(verbs_since(from), "write=publish"));
        EXPECT_STREQ("not", share_current_state()->publish);
        EXPECT_EQ(0, window_test_control<wxRadioBox>(dialog, "ID_publish_choice")->GetSelection());
        EXPECT_EQ("", user_value(s, "password"));
        EXPECT_EQ("Password store is down", answers.texts.back());

        // Stored this time: then switched, with one success message.
        window_test_when_shown("DLG_PublishPw", [&](wxWindow* pw) {
            window_test_type(pw, "ID_pub_username", "owner");
            // The password and the title below carry markup characters, so they come back equal
            // only if they are escaped on the way out and read back as typed.
            window_test_type(pw, "ID_pub_password", "s3&<t");
            window_test_type(pw, "ID_pub_title", "Mill <A&B>");
            window_test_click(pw, "ID_pub_pw_save");
        });
        window_test_choose(dialog, "ID_publish_choice", 1);
        ASSERT_TRUE(window_test_run_until([&] { return strcmp(share_current_state()->publish, "pass") == 0; }));
        EXPECT_EQ("s3&<t", user_value(s, "password"));
        EXPECT_EQ("Mill <A&B>", user_value(s, "list_title"));
        EXPECT_EQ("Success, publish option changed.", answers.texts.back());
        EXPECT_TRUE(control_enabled(dialog, "ID_share_setpw"));

        // From the password button (already "pass"): the stored values as
        // they were typed, a user name stored longer than the 12 letters
        // typing allows shown whole; a new title stored, the rest kept as
        // it was, and no message.
        kdserver_set_value(window_test_server(), kdserver_user_scope(s->user_id), "username",
                           "owner-of-the-mill");
        size_t boxes = answers.texts.size();
        window_test_when_shown("DLG_PublishPw", [&](wxWindow* pw) {
            EXPECT_EQ("owner-of-the-mill", proj_text(pw, "ID_pub_username"));
            // Compared as a bool, so a failure prints the sentence given here and not the password
            // that was read.
            EXPECT_TRUE(proj_text(pw, "ID_pub_password") == "s3&<t") << "the password read back differs";
            EXPECT_EQ("Mill <A&B>", proj_text(pw, "ID_pub_title"));
            window_test_type(pw, "ID_pub_title", "Mill <A&B> & Co");
            window_test_click(pw, "ID_pub_pw_save");
        });
        window_test_click(dialog, "ID_share_setpw");
        // With no message to wait for, the new title arriving at the server is the sign that the
        // save is through.
        ASSERT_TRUE(window_test_run_until([&] { return user_value(s, "list_title") == "Mill <A&B> & Co"; }));
        window_test_pump(100);
        EXPECT_TRUE(user_value(s, "password") == "s3&<t") << "the stored password changed";
        EXPECT_EQ("owner-of-the-mill", user_value(s, "username"));
        EXPECT_EQ(boxes, answers.texts.size());
        window_test_click(dialog, "ID_close_share");
    });
}

// Covers the two dialogs that edit the account's texts. Values go out, are read back from the
// server, and are shown again in a reopened dialog, so a loss on either way is noticed.
TEST(ShareWindow, ContactAndDetailsAreReadAndWrittenWhole)
{
    KendavorFrame* frame = window_test_frame();
    session_info* s = fresh_session(frame);
    share_project project = make_server_project(frame, "Detail Works");
    kdserver* server = window_test_server();
    kdserver_set_value(server, kdserver_user_scope(s->user_id), "publish", "true");
    // Some 40,000 bytes in lines as a user writes them: one unbroken run
    // that long keeps the text field's word wrapping busy for minutes.
    std::string long_text;
    // Each line is 47 bytes, so the loop stops after 852 lines at 40,044 bytes, and "end" makes it
    // 40,047. That last word has no line break after it, so a cut at the tail would show.
    while (long_text.size() < 40000)
        long_text += "Scope of work, bid documents and site details.\n";
    long_text += "end";
    kdserver_set_value(server, kdserver_user_scope(s->user_id), "details", long_text);
    // The country is stored by name and the province by its two letters; the details dialog has to
    // turn them into the entries "Canada" and "Quebec".
    kdserver_set_value(server, kdserver_user_scope(s->user_id), "country", "Canada");
    kdserver_set_value(server, kdserver_user_scope(s->user_id), "state", "QC");
    window_test_answers answers;
    with_share(frame, project, [&](wxWindow* dialog) {
        bool contact_done = false;
        window_test_when_shown("DLG_ContactInfo", [&](wxWindow* contact) {
            window_test_type(contact, "contact_name", std::string(60, 'n'));
            window_test_type(contact, "contact_title", "<&>");
            window_test_type(contact, "contact_site", "www.x.com");
            kd_screenshot_window(contact, "DLG_ContactInfo.png");
            window_test_click(contact, "ID_contact_save");
            contact_done = true;
        });
        window_test_click(dialog, "ID_contact");
        ASSERT_TRUE(window_test_run_until([&] { return contact_done && !window_test_is_open(frame->DLG_ContactInfo); }));
        window_test_pump(100);
        EXPECT_EQ(std::string(60, 'n'), user_value(s, "name"));
        EXPECT_EQ("<&>", user_value(s, "title"));
        EXPECT_EQ("https://www.x.com", user_value(s, "site"));
        EXPECT_EQ("Successfully updated contact information.", answers.texts.back());

        // Opened again it shows what was saved; an accented name and a
        // site that the saving makes 68 characters long open again too,
        // and saving unchanged values keeps them as they are.
        const std::string accented = std::string(30, 'n') + [] {
            std::string e;
            for (int i = 0; i < 30; i++)
                e += "\xc3\xa9";
            return e;
        }();
        const std::string long_site = "plans.example.test/" + std::string(41, 's');
        const struct {
            std::string name, site;  // typed; empty: left as shown
            std::string shown_name, shown_title, shown_site;
        } rounds[] = {
            {accented, long_site, std::string(60, 'n'), "<&>", "https://www.x.com"},
            {"", "", accented, "<&>", "https://" + long_site},
            {"", "", accented, "<&>", "https://" + long_site},
        };
        for (const auto& r : rounds) {
            SCOPED_TRACE(r.shown_site);
            // Declared inside the loop, so every round has to see its own dialog and cannot pass
            // on the flag of the last one.
            bool shown = false;
            window_test_when_shown("DLG_ContactInfo", [&](wxWindow* contact) {
                shown = true;
                EXPECT_EQ(r.shown_name, proj_text(contact, "contact_name"));
                EXPECT_EQ(r.shown_title, proj_text(contact, "contact_title"));
                EXPECT_EQ(r.shown_site, proj_text(contact, "contact_site"));
                if (!r.name.empty())
                    window_test_type(contact, "contact_name", r.name);
                if (!r.site.empty())
                    window_test_type(contact, "contact_site", r.site);
                window_test_click(contact, "ID_contact_save");
            }, 3000);
            window_test_click(dialog, "ID_contact");
            ASSERT_TRUE(window_test_run_until([&] { return shown && !window_test_is_open(frame->DLG_ContactInfo); }, 5000))
                << answers.texts.back();
            window_test_pump(100);
            EXPECT_EQ("<&>", user_value(s, "title"));
        }
        EXPECT_EQ(accented, user_value(s, "name"));
        EXPECT_EQ("https://" + long_site, user_value(s, "site"));

        bool details_done = false;
        window_test_when_shown("DLG_EditDetails", [&](wxWindow* details) {
            EXPECT_EQ(long_text, proj_text(details, "project_details"));
            // Put together from the date, time and zone make_server_project gave the project.
            EXPECT_EQ("12/01/2027 9:00 AM PST", control_label(details, "bid_date"));
            auto* country = window_test_control<wxChoice>(details, "ID_country");
            auto* state = window_test_control<wxChoice>(details, "state");
            EXPECT_EQ(2, country->GetSelection());
            EXPECT_EQ(14u, state->GetCount());
            EXPECT_EQ("Quebec", std::string(state->GetStringSelection().utf8_str()));
            kd_screenshot_window(details, "DLG_EditDetails.png");
            // A new country fills the state list anew, from 14 entries to 51, and drops the choice
            // of Quebec. The save that follows is therefore refused and the dialog stays open for
            // the next steps.
            window_test_choose(details, "ID_country", 1);
            EXPECT_EQ(51u, state->GetCount());
            window_test_click(details, "ID_details_save");
            EXPECT_EQ("Please select a State or Province.\n( Or set Country back to '< Select Country >'. )",
                      answers.texts.back());
            window_test_choose(details, "state", 32);  // New York
            window_test_type(details, "project_details", "Bids due Friday");
            // The second category of the server's list, by keys.
            on_menu_open choosing(details, [] {
                wxUIActionSimulator sim;
                sim.Char(WXK_DOWN);
                sim.Char(WXK_DOWN);
                sim.Char(WXK_RETURN);
            });
            window_test_click(details, "ID_publish_category_pd");
            // "&" marks a shortcut letter in wxWidgets menu labels, so the category has to come
            // through the menu with its "&" still there.
            EXPECT_EQ("Civil & Site", proj_text(details, "publish_category"));
            window_test_click(details, "ID_details_save");
            details_done = true;
        });
        window_test_click(dialog, "ID_proj_details");
        ASSERT_TRUE(window_test_run_until([&] { return details_done && !window_test_is_open(frame->DLG_EditDetails); }));
        window_test_pump(100);
        EXPECT_EQ("Bids due Friday", user_value(s, "details"));
        // Stored in the same forms as they were read: the country's name and the state's two
        // letters, not the positions 1 and 32 chosen in the lists.
        EXPECT_EQ("United States", user_value(s, "country"));
        EXPECT_EQ("NY", user_value(s, "state"));
        EXPECT_EQ("Civil & Site", user_value(s, "category"));
        // Opened again, the category reads as it was chosen.
        bool reopened = false;
        // Closed without saving, so the values checked above stay as they are on the server.
        window_test_when_shown("DLG_EditDetails", [&](wxWindow* details) {
            reopened = true;
            EXPECT_EQ("Civil & Site", proj_text(details, "publish_category"));
            window_test_click(details, "ID_close_details");
        });
        window_test_click(dialog, "ID_proj_details");
        ASSERT_TRUE(window_test_run_until([&] { return reopened && !window_test_is_open(frame->DLG_EditDetails); }));

        // A reply a byte short: its message, and the dialog stays shut.
        kdserver_fault shorter;
        shorter.kind = kdserver_fault_kind::set_tag;
        shorter.tag = "length";
        // The details saved above, "Bids due Friday", are 15 bytes. A stated length of 16 makes
        // the reply look one byte short.
        shorter.text = "16";
        kdserver_set_fault(server, "details", shorter);
        window_test_click(dialog, "ID_proj_details");
        // The dialog must not appear, so there is no event to wait for; a fixed time is given in
        // which it would have opened.
        window_test_pump(200);
        EXPECT_FALSE(window_test_is_open(frame->DLG_EditDetails));
        EXPECT_EQ("Less bytes recieved than expected", answers.texts.back());
        window_test_click(dialog, "ID_close_share");
    });
    kdserver_clear_faults(server);
}
