// The main frame in process under Xvfb: construction from the preferences,
// checking a saved rectangle, the command line, what follows a load, and
// the branches of the close handler (the ones that end the process run in
// a child through a death test).
#include "app/kendavor_app.h"
#include "app/document_calls.h"
#include "core/records/volume_records.h"
#include "volume/projects_aux.h"
#include "app/kendavor_frame.h"
#include "app/peek_frame.h"
#include "core/wx/message_box_wx.h"
#include "measure/model/meas_hit.h"
#include "app/program_path.h"
#include "app/window_position.h"
#include "ui/session/thread_end_flag.h"
#include "ui/session/upload_queue.h"
#include "ui/session/worker_thread.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "tests/support/wait.h"
#include "tools/server/kdserver.h"
#include "tools/server/kdserver_text.h"
#include "volume/curl_http.h"
#include "core/bridge_yield_check_cancel.h"
#include "core/platform_launch.h"
#include "core/report_log.h"
#include "imaging/file_cache_memory.h"
#include "imaging/file_cache_temp.h"
#include "tests/support/frame_end.h"
#include "tests/app/modal_ender.h"
#include "tests/support/gui_test.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdlib>
#include <cwchar>
#include <sys/stat.h>
#include <map>
#include <memory>
#include <string>

namespace {

// Sets each key of `values` in the run's configuration (others removed).
void set_preferences(const std::map<std::string, std::string>& values)
{
    // The configuration object is shared by the tests, so both groups are deleted first; otherwise
    // a key from an earlier row or test would still count. An empty map therefore restores the
    // defaults. Other groups, such as /Server, are left alone and need their own cleanup.
    wxFileConfig* config = kd_test_config();
    config->DeleteGroup("/UserPreferences");
    config->DeleteGroup("/DebugSettings");
    for (const auto& [key, value] : values)
        config->Write(wxString::FromUTF8(key.c_str()), wxString::FromUTF8(value.c_str()));
}

// Writes an upload queue of `count` entries into `queue_folder`.
void write_queue_entries(const char* queue_folder, int count)
{
    // The full flag creates missing parent folders as well and accepts a folder that already
    // exists.
    wxFileName::Mkdir(wxString::FromUTF8(queue_folder), 0700, wxPATH_MKDIR_FULL);
    // The file name is appended directly, so queue_folder must end in a slash. The object is local
    // because its destructor writes the entries to disk: the file is complete once the function
    // returns.
    wxFileConfig queue(wxEmptyString, wxEmptyString,
                       wxString::FromUTF8(queue_folder) + "upload_input.txt", wxEmptyString,
                       wxCONFIG_USE_LOCAL_FILE);
    for (int n = 1; n <= count; n++) {
        // Entries are numbered from 1 without gaps. A count of 3 gives file ids 101, 102 and 103
        // under /entry/1 to /entry/3, and /highest is 3.
        queue.Write(wxString::Format("/entry/%d/file_id", n), 100 + n);
        queue.Write(wxString::Format("/entry/%d/size", n), 1000);
    }
    queue.Write("/highest", count);
}

// A frame as start-up builds it (hidden), and its orderly removal: the
// upload thread is stopped and awaited before the frame goes.
struct test_frame {
    // The folder string is filled before the frame is built, because the frame receives a pointer
    // into it. The path ends in a slash, and the tests compare it with the frame's own paths in
    // that form.
    test_frame()
    {
        projects = kd_test_make_dir("local_projects") + "/";
        frame = new KendavorFrame("Kendavor", wxPoint(50, 100), wxSize(1000, 800),
                                  projects.c_str(), 1920, 1080, 1920, 1080, 96, 1.0, nullptr);
    }
    ~test_frame()
    {
        kd_test_end_main_frame(frame);
    }
    // Replaces the frame's argument list with copies. A null argument stays null but still counts
    // in m_argc, so a test can present a count of 2 without a usable file name.
    void set_arguments(std::initializer_list<const wchar_t*> args)
    {
        frame->m_argc = (int)args.size();
        // One slot more than the count is allocated and zeroed, so the list ends in a null pointer
        // as argv does. The strings are copied with wcsdup because the frame frees them.
        frame->m_argv = (wchar_t**)calloc(args.size() + 1, sizeof(wchar_t*));
        int i = 0;
        for (const wchar_t* a : args)
            frame->m_argv[i++] = a ? wcsdup(a) : nullptr;
    }

    // Kept as a member so that tests can compare the folder the frame was given with what it
    // stored.
    std::string projects;
    KendavorFrame* frame;
};

std::string sample(const char* name)
{
    return std::string(KD_SOURCE_DIR) + "/samples/" + name;
}

} // namespace

TEST(MainFrame, ConstructionReadsThePreferences)
{
    // One row is a set of preferences and the six values the constructor must derive from them.
    // Values outside the accepted set fall back to the default instead of being stored.
    struct row {
        std::map<std::string, std::string> preferences;
        // 1 is the default and 2 is metric. The stored word must match in case: "Metric" gives 2,
        // while "metric" leaves 1.
        int unit_system;
        // Preference "2" gives 400 dpi. "1", "3" and "-5" all leave 300.
        int import_dpi;
        // Set by ImportDPI "1" alone, which keeps 300 dpi as the starting value and turns on the
        // question.
        int ask_dpi;
        int tour;
        // A number standing for a known label. "Due Date" becomes 3 and "Document Set" becomes 5
        // in the next field; an unknown text such as "Fecha" or "building" becomes 0.
        int date_description;
        int document_description;
    } rows[] = {
        {{}, 1, 300, 0, 0, 0, 0},
        {{{"/UserPreferences/System_of_Measure", "Metric"}}, 2, 300, 0, 0, 0, 0},
        {{{"/UserPreferences/System_of_Measure", "metric"}}, 1, 300, 0, 0, 0, 0},
        {{{"/UserPreferences/ImportDPI", "1"}}, 1, 300, 1, 0, 0, 0},
        {{{"/UserPreferences/ImportDPI", "2"}}, 1, 400, 0, 0, 0, 0},
        {{{"/UserPreferences/ImportDPI", "3"}}, 1, 300, 0, 0, 0, 0},
        {{{"/UserPreferences/ImportDPI", "-5"}}, 1, 300, 0, 0, 0, 0},
        {{{"/UserPreferences/Kendavor_Tour", "1"}}, 1, 300, 0, 1, 0, 0},
        {{{"/UserPreferences/Kendavor_Tour", "2"}}, 1, 300, 0, 0, 0, 0},
        {{{"/UserPreferences/Date_Description", "Due Date"},
          {"/UserPreferences/Document_Description", "Document Set"}},
         1, 300, 0, 0, 3, 5},
        {{{"/UserPreferences/Date_Description", "Fecha"},
          {"/UserPreferences/Document_Description", "building"}},
         1, 300, 0, 0, 0, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.preferences.empty() ? "defaults" : r.preferences.begin()->first);
        set_preferences(r.preferences);
        // The frame is built inside the loop, after the preferences are written, because the
        // constructor is what reads them. It is removed at the end of each pass, so the next row
        // starts from a new frame.
        test_frame t;
        ::session_info& s = t.frame->session_info;
        EXPECT_EQ(r.unit_system, t.frame->vector.unit_system);
        EXPECT_EQ(r.import_dpi, s.import_dpi);
        EXPECT_EQ(r.ask_dpi, s.import_ask_dpi);
        EXPECT_EQ(r.tour, s.tour_mode);
        EXPECT_EQ(r.date_description, s.date_description);
        EXPECT_EQ(r.document_description, s.document_description);
    }
    // Later tests share this configuration and expect the defaults.
    set_preferences({});
}

TEST(MainFrame, ConstructionSetsTheStartValues)
{
    // Two preferences differ from the defaults here, so that organizer mode, the window title and
    // the font size can be checked beside the fixed start values.
    set_preferences({{"/UserPreferences/Kendavor_Organizer", "1"},
                     {"/UserPreferences/Font_Sizing", "2"}});
    test_frame t;
    ::session_info& s = t.frame->session_info;
    EXPECT_EQ(t.projects, s.local_projects_path);
    EXPECT_EQ(t.projects, s.running_marker);
    EXPECT_EQ(t.projects + "progress_log.txt", s.log_path);
    // This and the next check belong together: the timer context must hold the same text in a
    // buffer of its own. The first compares characters, the second compares addresses.
    EXPECT_STREQ(s.log_path, s.timer_context.log_path);
    EXPECT_NE(s.log_path, s.timer_context.log_path);
    // XDG_DATA_HOME must be set by the test environment, since a std::string cannot be built from
    // a null pointer. The four data folders below are all expected under it, each with a closing
    // slash.
    std::string data = std::string(getenv("XDG_DATA_HOME")) + "/Kendavor/";
    EXPECT_EQ(data + "queue/", s.queue_path);
    EXPECT_EQ(data + "cache/", s.cache_path);
    EXPECT_EQ(data + "server_cache/", s.server_cache_path);
    EXPECT_EQ(data + "tmp_zip_path/", s.tmp_zip_path);
    EXPECT_EQ(-1, s.user_id);
    EXPECT_EQ(-1, s.timer_context.user_id);
    EXPECT_EQ(1, s.input_allowed);
    EXPECT_EQ(-1, s.annot_index);
    EXPECT_EQ(4, s.spec_min_class);
    EXPECT_EQ(32, s.spec_max_mb);
    EXPECT_EQ(12, s.image_pdf_limit);
    EXPECT_EQ(-1, t.frame->frame_info.last_volume_id);
    EXPECT_EQ(1, s.organizer_mode);
    EXPECT_EQ("Kendavor Organizer", t.frame->GetTitle());
    EXPECT_EQ(2, s.font_sizing);
    EXPECT_NE(nullptr, s.item_db);
    EXPECT_GT(s.cpu_count, 0);
    // The start time is compared within five seconds, because building the frame takes time of its
    // own.
    EXPECT_NEAR((double)time(nullptr), (double)s.last_input_time, 5);
    EXPECT_EQ(0, t.frame->upgrade_required);
    EXPECT_FALSE(t.frame->IsShown());
    // Ten timers made, none running, each with its own id.
    ASSERT_NE(nullptr, s.timer_main);
    EXPECT_FALSE(s.timer_main->IsRunning());
    EXPECT_EQ(ID_TIMER_MAIN, s.timer_main->GetId());
    EXPECT_EQ(ID_TIMER_REPAINT, t.frame->frame_info.timer_repaint->GetId());
    EXPECT_EQ(ID_TIMER_SHEET_WORK, t.frame->frame_info.timer_sheet_work->GetId());
    EXPECT_EQ(ID_TIMER_LINK_PREVIEW, s.timer_link_preview->GetId());
    // The upload thread runs before the constructor returns.
    ASSERT_NE(nullptr, s.worker_thread);
    EXPECT_TRUE(s.worker_thread->IsRunning());
    // The thread's end flag is still clear here, so a running thread is not mistaken for one that
    // has already finished.
    EXPECT_FALSE(thread_end_flag_is_set(t.frame->worker_thread_end));
    set_preferences({});
}

// Start-up measures the display before it makes the main frame and the
// Peek window: on a display 3,000 pixels wide or more, picks on their
// sheets are 10 screen pixels wide instead of 8 (20 sheet pixels at zoom
// 0.5, else 16), for lines drawn thinner than that.
TEST(MainFrame, AWideDisplayWidensThePicksOfBothSheetViews)
{
    // The two widths sit on either side of the limit: 2999 keeps the normal pick and 3000 is the
    // first wide display. At zoom 0.5 the results are 8 / 0.5 = 16 and 10 / 0.5 = 20.
    const struct {
        int display_width;
        double tolerance;
    } rows[] = {{2999, 16}, {3000, 20}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.display_width);
        // The global has to be set before the frame is constructed, because the sheet view takes
        // its pick width during construction.
        large_display = app_is_large_display(r.display_width);
        test_frame t;
        auto* peek = new PeekFrame("Kendavor Peek Window", wxPoint(100, 100), wxSize(800, 600), t.frame,
                                   1.0, large_display);
        // Cleared before the tolerances are read, so the expected 20 can come only from what each
        // view kept when it was built. It also keeps the setting from reaching later tests.
        large_display = 0;
        for (view* w : {&t.frame->view, &peek->view}) {
            w->xform.zoom = 0.5;
            EXPECT_EQ(r.tolerance, meas_hit__tolerance(&w->xform, 3));
        }
        // The Peek window is a child of the frame and is destroyed in a deferred way. Processing
        // the pending events here lets it go while its parent still exists, before the test frame
        // is removed at the end of the pass.
        peek->m_destroy_with_timers();
        wxTheApp->ProcessPendingEvents();
    }
}

TEST(WindowPosition, SavedRectanglesAreKeptOrMovedOntoDisplayZero)
{
    // Two side by side displays, the first with a 40-pixel panel on top.
    const display_area displays[] = {
        {0, 0, 1920, 1080, 0, 40, 1920, 1040},
        {1920, 0, 1280, 1024, 1920, 0, 1280, 1024},
    };
    // The rectangles are x, y, width and height. A rectangle is kept if both its top-left and its
    // bottom-right corner lie on some display, not necessarily the same one: 1500 + 800 = 2300
    // ends on the second display and is kept. 2500 + 800 = 3300 passes the right edge at 3200 and
    // is moved.
    struct row {
        const char* name;
        int32_t in[4];
        // Four times -1 gives the fixed default 50, 100, 1000, 800. A rejected rectangle gets
        // three quarters of display 0's usable area, centred: 1920 becomes 1440 and 1040 becomes
        // 780, x = (1920 - 1440) / 2 = 240, and y = (1040 - 780) / 2 + 40 = 170, where 40 is the
        // height of the panel.
        int32_t out[4];
        // The index returned. For a rectangle across both displays it is the one holding the
        // top-left corner; after a move it is 0.
        int display;
    } rows[] = {
        {"nothing saved", {-1, -1, -1, -1}, {50, 100, 1000, 800}, 0},
        {"on display 0", {100, 100, 800, 600}, {100, 100, 800, 600}, 0},
        {"wholly on display 1", {2000, 100, 800, 600}, {2000, 100, 800, 600}, 1},
        {"across both", {1500, 100, 800, 600}, {1500, 100, 800, 600}, 0},
        {"top-left off, the rest on display 1", {1900, -10, 400, 300}, {240, 170, 1440, 780}, 0},
        {"off the right of display 1", {2500, 100, 800, 600}, {240, 170, 1440, 780}, 0},
        {"one -1 is tested like any rectangle", {-1, 5, 300, 300}, {240, 170, 1440, 780}, 0},
        {"below every display", {100, 1200, 400, 300}, {240, 170, 1440, 780}, 0},
    };
    std::string log = kd_test_make_dir("window_pos") + "/log.txt";
    // The messages checked below need the full report level. The level is global, so it is set
    // back to medium after the loop.
    report__set_level_quiet(REPORT_LEVEL_ALL);
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The four values are passed by reference and changed in place, so each row works on
        // copies and its input stays as written.
        int32_t x = r.in[0], y = r.in[1], w = r.in[2], h = r.in[3];
        EXPECT_EQ(r.display, window_pos__verify(displays, 2, x, y, w, h, log.c_str()));
        EXPECT_EQ(r.out[0], x);
        EXPECT_EQ(r.out[1], y);
        EXPECT_EQ(r.out[2], w);
        EXPECT_EQ(r.out[3], h);
    }
    report__set_level_quiet(REPORT_LEVEL_MEDIUM);
    // Read once after all rows, so the log holds the messages of every case together. The last
    // text searched for shows that the usable area, not the full 1080 pixels, was the basis of the
    // move.
    std::string lines = kd_test_read_file(log);
    EXPECT_NE(std::string::npos, lines.find("changing to default position"));
    EXPECT_NE(std::string::npos, lines.find("failed bottom-right test"));
    EXPECT_NE(std::string::npos,
              lines.find("redid: clientwidth = 1920, clientheight = 1040, x = 240, y = 170"));
}

TEST(WindowPosition, TheRealDisplayHoldsTheDefaultRectangle)
{
    // These are the same values that stand for nothing saved in the table above. They must fit the
    // display the tests run on, or the rectangle would be moved and the checks would fail.
    int32_t x = 50, y = 100, w = 1000, h = 800;
    std::string log = kd_test_make_dir("window_pos_real") + "/log.txt";
    EXPECT_EQ(0, verify_window_pos(x, y, w, h, log.c_str()));
    EXPECT_EQ(50, x);
    EXPECT_EQ(1000, w);
}

TEST(CommandLine, OnlyExactlyOneArgumentIsOpened)
{
    struct row {
        std::initializer_list<const wchar_t*> args;
        // The project kind after the call: 0 when nothing was opened, 6 for a single document.
        int kind;
    } rows[] = {
        {{L"kendavor"}, 0},
        {{L"kendavor", nullptr}, 0},
        {{L"kendavor", L"@SAMPLE@"}, 6},
        {{L"kendavor", L"@SAMPLE@", L"@SAMPLE@"}, 0},
    };
    std::wstring tiff = wxString::FromUTF8(sample("kendavor_sample_a101.tif").c_str()).ToStdWstring();
    for (const row& r : rows) {
        SCOPED_TRACE(r.args.size());
        test_frame t;
        // The placeholder is replaced by the real sample path, which is known only at run time.
        // The vector holds pointers into tiff, which outlives the loop; the frame gets its own
        // copies below.
        std::vector<const wchar_t*> args;
        for (const wchar_t* a : r.args)
            args.push_back(a && wcscmp(a, L"@SAMPLE@") == 0 ? tiff.c_str() : a);
        t.frame->m_argc = (int)args.size();
        t.frame->m_argv = (wchar_t**)calloc(args.size() + 1, sizeof(wchar_t*));
        for (size_t i = 0; i < args.size(); i++)
            t.frame->m_argv[i] = args[i] ? wcsdup(args[i]) : nullptr;
        t.frame->m_open_command_line_file();
        // Two sample paths open neither of them, and a null second argument is treated like no
        // argument although the count is 2.
        EXPECT_EQ(r.kind, t.frame->session_info.project_kind);
        EXPECT_STREQ("", t.frame->session_info.open_file_path);
        if (r.kind == 6) {
            EXPECT_EQ(1, t.frame->frame_info.sheet_ct);
            EXPECT_EQ(4800, t.frame->view.images.width);
            EXPECT_EQ(0, t.frame->view.sheet_index);
        }
        // The argument is used once: a second call opens nothing more.
        t.frame->session_info.project_kind = 0;
        t.frame->m_argc = 1;
        t.frame->m_open_command_line_file();
        EXPECT_EQ(0, t.frame->session_info.project_kind);
        // The frame frees the copies by their count.
        t.frame->m_argc = (int)args.size();
    }
}

TEST(CommandLine, AMissingFileIsOneSheetWhoseLoadReportsItAndTheProgramRunsOn)
{
    test_frame t;
    t.set_arguments({L"kendavor", L"/no/such/plan.pdf"});
    // Every dialog the load shows is ended and its message kept.
    std::vector<wxString> messages;
    modal_ender ender(wxID_OK);
    // Each ended dialog stores its message and arms the timer again, because one load may show
    // several dialogs in a row. At five messages the chain stops, and the size check after the
    // load turns that into a failure.
    std::function<void()> again = [&] {
        messages.push_back(ender.message());
        if (messages.size() < 5)
            ender.Start(10);
    };
    ender.on_end(again);
    t.frame->m_open_command_line_file();
    // After the last dialog the timer has been armed once more, so it must be stopped before
    // anything else could be ended by it.
    ender.Stop();
    ASSERT_FALSE(messages.empty());
    EXPECT_LT(messages.size(), 5u);
    // The dispatcher takes the image road for a file it cannot open; the
    // sheet load is what tells the user.
    EXPECT_EQ(6, t.frame->session_info.project_kind);
    // An assertion that leaves the test, because the next line reads the first sheet. The
    // description is the last part of the path: "/no/such/plan.pdf" gives "plan.pdf".
    ASSERT_EQ(1, t.frame->frame_info.sheet_ct);
    EXPECT_STREQ("plan.pdf", t.frame->frame_info.sheets[0].description);
    EXPECT_STREQ("", t.frame->session_info.open_file_path);
}

TEST(AfterLoad, TheChooserOpensForManySheetsAndFileServerOrInternetProjects)
{
    // The two results tell the paths apart. Hold 0 with the flag still 1 means the chooser; hold 1
    // with the flag going from 1 to 0 means the document center. Where the flag starts at 0, an
    // unchanged pair means that neither was opened.
    struct row {
        int kind;
        int sheets;
        int show_projects;
        int toolbar_hold_after;      // 0: the chooser path cleared it
        int show_projects_after;     // 0: the document center path consumed it
    } rows[] = {
        {3, 1, 1, 1, 0},   // one sheet of a local project: no chooser, the document center
        {3, 0, 0, 1, 0},   // no sheet: nothing
        {3, 2, 1, 0, 1},   // two sheets: the chooser
        {4, 1, 1, 0, 1},   // file server, even with one sheet
        {1, 1, 0, 1, 0},   // a server project with one sheet
        {6, 1, 1, 1, 0},   // a single document
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << r.kind << ", sheets " << r.sheets);
        test_frame t;
        t.frame->session_info.project_kind = r.kind;
        t.frame->frame_info.sheet_ct = r.sheets;
        // Starts at 1 so that a 0 afterwards proves that the chooser path ran.
        t.frame->frame_info.toolbar_hold = 1;
        t.frame->session_info.show_projects_after_load = (uint8_t)r.show_projects;
        // No sheet file exists here: showing the one sheet reports that.
        modal_ender load_error(wxID_OK);
        t.frame->m_after_load_show_sheet();
        EXPECT_EQ(r.toolbar_hold_after, t.frame->frame_info.toolbar_hold);
        EXPECT_EQ(r.show_projects_after, t.frame->session_info.show_projects_after_load);
    }
}

TEST(Closing, AnArchivingRunVetoesAUsersCloseAndTheUploadsRunOn)
{
    // Both answers veto the close. Yes only asks the archiving run to stop, so the window stays
    // until it is closed again; No changes nothing.
    for (int answer : {wxID_YES, wxID_NO}) {
        SCOPED_TRACE(answer);
        test_frame t;
        ::session_info& s = t.frame->session_info;
        s.archiving = 1;
        s.project.project_id = 4711;
        modal_ender ender(answer);
        wxCloseEvent event(wxEVT_CLOSE_WINDOW, t.frame->GetId());
        // An event that can be vetoed stands for a close by the user. The forced case, which may
        // not ask, is run in a child further down.
        event.SetCanVeto(true);
        t.frame->onclose(event);
        // The trace names the project that was open when the close came.
        EXPECT_NE(std::string::npos,
                  kd_test_read_file(s.log_path).find("kdv_loaded = 0, project_id = 4711"));
        EXPECT_EQ(1, ender.ended());
        EXPECT_EQ("Do you want to cancel archiving projects?", ender.message());
        EXPECT_TRUE(event.GetVeto());
        // The handler must undo its busy cursor and any pause of the upload thread on the way
        // back, or the window that stays open would be left waiting with its uploads stopped.
        EXPECT_FALSE(wxIsBusy());
        EXPECT_FALSE(s.worker_thread->m_is_paused());
        EXPECT_EQ(answer == wxID_YES ? 0 : 1, s.archiving);
        EXPECT_EQ(answer == wxID_YES ? 1 : 0, s.archiving_cancel);
        // Nothing was torn down.
        EXPECT_STRNE("", s.local_projects_path);
        EXPECT_STRNE("", s.running_marker);
        EXPECT_NE(nullptr, s.timer_main);
    }
}

TEST(Closing, QueuedUploadsAskFirstAndNoKeepsTheWindowWithUploadsRunning)
{
    struct row {
        int answer;
        int archiving;
        const char* second_question;   // null: only the uploads question
    } rows[] = {
        {wxID_NO, 0, nullptr},
        {wxID_NO, 1, nullptr},
        {wxID_YES, 1, "Do you want to cancel archiving projects?"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.answer << " archiving " << r.archiving);
        test_frame t;
        ::session_info& s = t.frame->session_info;
        // Three entries in the queue file are what makes the handler ask, and they supply the
        // number in the question.
        write_queue_entries(s.queue_path, 3);
        s.archiving = (uint8_t)r.archiving;
        modal_ender uploads(r.answer);
        wxCloseEvent event(wxEVT_CLOSE_WINDOW, t.frame->GetId());
        event.SetCanVeto(true);
        // The second ender is created only once the first dialog has ended. Created earlier, it
        // could end the uploads question itself, with the wrong answer.
        std::unique_ptr<modal_ender> archiving;
        uploads.on_end([&] {
            if (r.second_question)
                archiving = std::make_unique<modal_ender>(wxID_NO);
        });
        t.frame->onclose(event);
        EXPECT_EQ(1, uploads.ended());
        EXPECT_EQ("There are 3 files being uploaded.\nAre you sure you want to exit?",
                  uploads.message());
        if (r.second_question) {
            ASSERT_TRUE(archiving);
            EXPECT_EQ(1, archiving->ended());
            EXPECT_EQ(r.second_question, archiving->message());
        }
        EXPECT_TRUE(event.GetVeto());
        EXPECT_FALSE(wxIsBusy());
        EXPECT_FALSE(s.worker_thread->m_is_paused());
        EXPECT_STRNE("", s.running_marker);
    }
}

// The question about queued uploads is asked with the upload in flight
// left alone: a No must not cost the file being sent, which would start
// again from nothing.
TEST(Closing, ANoToTheUploadsQuestionLeavesTheFileInFlightUploading)
{
    // Declared before the frame so that it is destroyed after it: the upload thread has stopped by
    // the time its server goes away.
    std::unique_ptr<kdserver, void (*)(kdserver*)> server(kdserver_start(kdserver_options()),
                                                         kdserver_stop);
    ASSERT_NE(nullptr, server);
    test_frame t;
    ::session_info& s = t.frame->session_info;
    ASSERT_NE(nullptr, s.worker_thread);
    const std::string bytes = "the sheet's bytes, sent while the user is asked";
    kdserver_sheet sheet;
    sheet.volume_id = 7;
    sheet.sheet_id = sheet.file_id = 90;
    sheet.file_size = (int)bytes.size();
    // The server's record carries the size and hash of the same bytes that are written to the
    // source file below, so that the upload can be accepted as complete.
    sheet.file_sha = kdserver_sha1_hex(bytes);
    sheet.upload_status = "waiting";
    ASSERT_EQ(1, kdserver_put_sheet(server.get(), sheet));
    util_strncpy(s.server_origin, kdserver_origin(server.get()).c_str(), sizeof s.server_origin);
    // The frame owns both strings as heap memory, so the old ones are freed and the new ones are
    // made with strdup.
    free(s.user_name);
    free(s.password);
    s.user_name = strdup("ann");
    s.password = strdup("secret");
    s.user_id = kdserver_add_account(server.get(), "ann", "secret");
    wxFileName::Mkdir(wxString::FromUTF8(s.queue_path), 0700, wxPATH_MKDIR_FULL);
    std::string source = kd_test_make_dir("in_flight") + "/sheet.tif";
    ASSERT_TRUE(kd_test_write_file(source, bytes));
    ASSERT_TRUE(upload__add_file(&s, 1, source.c_str(), 90, 7, 90, (int)bytes.size()));
    kdserver_fault slow;
    // Each file transfer is held for three seconds, which gives the dialog time to open and close
    // while the file is still being sent.
    slow.kind = kdserver_fault_kind::delay;
    slow.delay_ms = 3000;
    kdserver_set_fault(server.get(), "file", slow);
    // The account, the source file, the queue entry and the delay are all in place before the
    // thread gets its connection and user, so the first transfer it makes is already the slowed
    // one.
    WorkerThread::m_set_connection(s.worker_thread,
                                   curl_http_new_handle("/etc/ssl/certs/ca-certificates.crt"),
                                   s.log_path, "2.5.1");
    s.worker_thread->m_set_user(&s);
    // Counts the requests the server has recorded whose "write" parameter equals the given verb.
    auto count = [&](const char* verb) {
        int n = 0;
        for (const kdserver_request& r : kdserver_requests(server.get()))
            n += r.param("write") == verb ? 1 : 0;
        return n;
    };
    // The close must come during the transfer, so the test first waits until the server has seen
    // the file request.
    ASSERT_TRUE(kd_test_wait_for([&] { return count("file") == 1; }, 10000));

    modal_ender uploads(wxID_NO);
    // Starts as true so that the check also fails if the callback is never called. The callback
    // samples the state as the dialog ends, before the handler can change it again.
    bool paused_while_asking = true;
    uploads.on_end([&] { paused_while_asking = s.worker_thread->m_is_paused(); });
    wxCloseEvent event(wxEVT_CLOSE_WINDOW, t.frame->GetId());
    event.SetCanVeto(true);
    t.frame->onclose(event);
    EXPECT_EQ("There are 1 files being uploaded.\nAre you sure you want to exit?",
              uploads.message());
    EXPECT_TRUE(event.GetVeto());
    EXPECT_FALSE(paused_while_asking);

    // The one transfer ends normally: sent once, asked about twice (before
    // and after), and the entry leaves the queue.
    ASSERT_TRUE(kd_test_wait_for([&] {
        // A size of -1 means that the file no longer exists: the queue file goes away with its
        // last entry.
        return util_file_size(upload__queue_file(s.queue_path).c_str()) == -1;
    }, 15000));
    EXPECT_EQ(1, count("file"));
    EXPECT_EQ(2, count("upload_request"));
}

TEST(Closing, AfterTheTeardownACloseDoesNothing)
{
    test_frame t;
    // An empty projects path is the handler's sign that the teardown has already happened. It then
    // returns without a question and without a veto.
    t.frame->session_info.local_projects_path[0] = 0;
    wxCloseEvent event(wxEVT_CLOSE_WINDOW, t.frame->GetId());
    event.SetCanVeto(true);
    t.frame->onclose(event);
    EXPECT_FALSE(event.GetVeto());
    EXPECT_FALSE(wxIsBusy());
}

// The branches that end the process run in a child program; the child's
// configuration file is the one named by KD_CLOSE_CONFIG, so the parent
// reads what the end of the session wrote.
namespace {

[[noreturn]] void close_in_child(const char* scenario)
{
    wxFileConfig* config = new wxFileConfig("Kendavor", "Tollbrook LLC",
                                            wxString::FromUTF8(getenv("KD_CLOSE_CONFIG")),
                                            wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    // Set returns the configuration used until now, which the caller has to delete. From here on
    // the child writes to the file that the parent will read.
    delete wxConfigBase::Set(config);
    // Shortens the wait for the upload thread to one second. It has to be in the configuration
    // before the close handler looks for it.
    if (strcmp(scenario, "hung thread") == 0)
        config->Write("/DebugSettings/ThreadExitWaitSeconds", 1);
    // Created on the heap and not deleted, because the process is expected to end inside the
    // handler, which does the teardown itself.
    test_frame* t = new test_frame();
    ::session_info& s = t->frame->session_info;
    // Written first so that "State=Exited" in the parent's check can only come from the end of the
    // session.
    config->Write("/Status/State", "Running");
    bool can_veto = true;
    if (strcmp(scenario, "forced with archiving") == 0) {
        s.archiving = 1;
        // Without the right to veto, the handler must go through without asking. No ender is set
        // up here, so a question would leave the child waiting.
        can_veto = false;
    } else if (strcmp(scenario, "user close") == 0) {
        // Import records, a selection and interface bitmaps in hand: the
        // teardown releases them on its way out (a double release would end
        // the child).
        s.db_import_records = (db_import_record*)calloc(3, sizeof(db_import_record));
        s.db_import_count = s.db_import_capacity = 3;
        ::vector& m = t->frame->vector;
        // Four places with two in use, so the release is tried with a capacity larger than the
        // count. The arrays come from calloc, which leaves every unset member zero.
        m.select_pairs = (select_pair*)calloc(4, sizeof(select_pair));
        m.select_capacity = 4;
        m.select_count = 2;
        m.select_group_index = 0;
        // Two slots, 0 and 19, are filled and the others keep their start value, so the release
        // has to cope with gaps.
        m.annot_tool_bitmaps[0] = new wxBitmap(48, 48);
        m.annot_tool_bitmaps[19] = new wxBitmap(48, 48);
        m.grid_chained_bitmap = new wxBitmap(25, 25);
        m.find_hits = (find_hit*)calloc(5, sizeof(find_hit));
        m.find_hit_count = m.find_hit_capacity = 5;
        s.autotype_results = (autotype_result*)calloc(8, sizeof(autotype_result));
        s.autotype_result_count = 8;
        // One of the eight results owns an image; the other seven hold null from calloc.
        s.autotype_results[3].num_image = new wxImage(20, 10);
    } else if (strcmp(scenario, "hung thread") == 0) {
        // The upload thread is asked to end but never says it has.
        s.worker_thread = nullptr;
    }
    // Comparing seven characters matches both "upgrade site" and "upgrade required".
    if (strncmp(scenario, "upgrade", 7) == 0) {
        // The upgrade dialog ends the program: with its site button (the
        // install page goes to the launcher), or with "Exit Now".
        platform_set_launcher([](const char* const*) { return 1; });
        config->Write("/Server/WebOrigin", "https://www.example.test");
        // No project is open: the check-in of a local project would save
        // files this scenario does not have.
        s.project_kind = 0;
        bool site = strcmp(scenario, "upgrade site") == 0;
        t->frame->upgrade_required = site ? 0 : 1;
        wxDialog* dialog = new wxDialog(t->frame, wxID_ANY, "Upgrade", wxDefaultPosition,
                                        wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "DLG_Upgrade");
        dialog->SetReturnCode(site ? (int)END_UPGRADE_SITE : (int)wxID_CANCEL);
        // The dialog is never shown. The handler finds it through the event object and reads the
        // return code set above, so a hand-built event is enough.
        wxWindowModalDialogEvent closed(wxEVT_WINDOW_MODAL_DIALOG_CLOSED, dialog->GetId());
        closed.SetEventObject(dialog);
        t->frame->OnUpgrade_ModalClose(closed);
        fprintf(stderr, "OnUpgrade_ModalClose returned\n");
        // Reached only if the handler returned. Code 3 differs from the expected 0 and makes the
        // parent's check fail; _exit ends the child without running destructors.
        _exit(3);
    }
    wxCloseEvent event(wxEVT_CLOSE_WINDOW, t->frame->GetId());
    event.SetCanVeto(can_veto);
    t->frame->onclose(event);
    fprintf(stderr, "onclose returned\n");
    _exit(3);
}

} // namespace

// Each scenario's configuration path is set once by the parent and kept by
// the child, which inherits it (the child runs the test again from the top).
void expect_close_exits_zero(const char* scenario, const char* variable)
{
    std::string config = kd_test_make_dir("close") + "/Kendavor.conf";
    // The 0 means that an existing value is kept. In the child, which runs this function again,
    // the parent's path therefore wins over the one just computed, and both sides use the same
    // file.
    setenv(variable, config.c_str(), 0);
    config = getenv(variable);
    // Overwritten on each call, because several scenarios use this one variable in the same parent
    // process.
    setenv("KD_CLOSE_CONFIG", config.c_str(), 1);
    // This style starts the program anew for the child instead of continuing in a bare fork, which
    // matters because the parent has a display connection and may have threads.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The empty pattern accepts any error output, so the exit code alone decides.
    EXPECT_EXIT(close_in_child(scenario), testing::ExitedWithCode(0), "");
    std::string written = kd_test_read_file(config);
    EXPECT_NE(std::string::npos, written.find("State=Exited")) << written;
    EXPECT_NE(std::string::npos, written.find("CurrentWorkingDirectory=")) << written;
}

TEST(ClosingDeathTest, AUsersCloseWithNothingPendingTearsDownAndExitsZero)
{
    expect_close_exits_zero("user close", "KD_CLOSE_CONFIG_USER");
}

TEST(ClosingDeathTest, AForcedCloseAsksNothingEvenDuringArchiving)
{
    expect_close_exits_zero("forced with archiving", "KD_CLOSE_CONFIG_FORCED");
}

TEST(ClosingDeathTest, AThreadThatNeverEndsHoldsTheCloseOnlyForTheSetWait)
{
    auto start = std::chrono::steady_clock::now();
    expect_close_exits_zero("hung thread", "KD_CLOSE_CONFIG_HUNG");
    // The wait itself is set to one second; the rest of the limit is room for starting the child
    // and building its frame. A handler that waited without end would never get here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
}

TEST(ClosingDeathTest, TheUpgradeDialogsSiteButtonStopsTheProgram)
{
    expect_close_exits_zero("upgrade site", "KD_CLOSE_CONFIG_SITE");
}

TEST(ClosingDeathTest, ExitNowOnARequiredUpgradeStopsTheProgram)
{
    expect_close_exits_zero("upgrade required", "KD_CLOSE_CONFIG_REQUIRED");
}

TEST(UpgradeClose, NotNowContinuesStartUpOnlyWhenAskedTo)
{
    std::wstring tiff =
        wxString::FromUTF8(sample("kendavor_sample_a101.tif").c_str()).ToStdWstring();
    // With resume set, the handler carries on with start-up and opens the sample from the command
    // line, giving kind 6. Without it the same arguments are left unused and the kind stays 0.
    for (int resume : {1, 0}) {
        SCOPED_TRACE(resume);
        test_frame t;
        t.set_arguments({L"kendavor", tiff.c_str()});
        t.frame->upgrade_resume_startup = (uint8_t)resume;
        wxDialog* dialog = new wxDialog(t.frame, wxID_ANY, "Upgrade", wxDefaultPosition,
                                        wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "DLG_Upgrade");
        // The same return code ends the program when upgrade_required is 1, as in the child
        // scenario above. Here it is 0, so the dialog just closes.
        dialog->SetReturnCode(wxID_CANCEL);
        wxWindowModalDialogEvent closed(wxEVT_WINDOW_MODAL_DIALOG_CLOSED, dialog->GetId());
        closed.SetEventObject(dialog);
        t.frame->OnUpgrade_ModalClose(closed);
        EXPECT_EQ(resume ? 6 : 0, t.frame->session_info.project_kind);
        EXPECT_EQ(0, t.frame->upgrade_required);
    }
}

TEST(YieldCheckCancel, LetsEventsRunAndReportsOnlyAnAskedCancel)
{
    // Starts at -1 so that an event that never ran differs from one that saw 0 or 1.
    int seen_in_yield = -1;
    // The call is queued and runs only when events are processed, which happens inside the yield.
    // It must find in_yield at 1 there, and the flag must be back at 0 afterwards.
    wxTheApp->CallAfter([&] { seen_in_yield = in_yield; });
    EXPECT_EQ(0, yield_check_cancel());
    EXPECT_EQ(1, seen_in_yield);
    EXPECT_EQ(0, in_yield);
    download_cancel = 1;
    EXPECT_NE(0, yield_check_cancel());
    // The flag is global, so it is cleared to keep later tests from starting with a cancel
    // pending.
    download_cancel = 0;
}

TEST(ProgramPaths, TheCaBundleIsTheSettingElseBesideTheProgram)
{
    // Removed first so that a setting left by another test cannot hide the default beside the
    // program.
    kd_test_config()->DeleteEntry("/Server/CABundle");
    EXPECT_STREQ("/opt/kendavor/ca-bundle.crt", app_ca_bundle_path("/opt/kendavor/"));
    kd_test_config()->Write("/Server/CABundle", "/etc/test-ca.pem");
    EXPECT_STREQ("/etc/test-ca.pem", app_ca_bundle_path("/opt/kendavor/"));
    // The path is also kept in a global, which must follow the latest call.
    EXPECT_STREQ("/etc/test-ca.pem", ca_bundle_path);
    kd_test_config()->DeleteEntry("/Server/CABundle");

    test_frame t;
    t.frame->m_set_program_paths("/opt/kendavor/kendavor", t.frame->session_info.log_path);
    EXPECT_EQ("/opt/kendavor/kendavor", t.frame->program_path);
    EXPECT_STREQ("/opt/kendavor/pdf2image", t.frame->session_info.pdf2image_path);
    EXPECT_NE(nullptr, t.frame->session_info.speed_curl);   // released with the frame
}

TEST(ProgramPaths, TheProgramIsFoundFromTheKernelElseFromTheFirstArgument)
{
    // The kernel's link names this very test program, whatever argv[0] said.
    EXPECT_NE(std::string::npos, program_path__find("app_tests", "/").find("/app_tests"));

    std::string cwd = kd_test_make_dir("program_path");
    kd_test_write_file(cwd + "/kendavor", "x");
    mkdir((cwd + "/bin").c_str(), 0700);
    kd_test_write_file(cwd + "/bin/other", "x");
    // A relative name is looked for in the working folder and then in its bin folder. If neither
    // has it, the result is the working folder plus the name, as for "missing". An absolute path
    // comes back unchanged.
    struct row {
        const char* argument;
        std::string path;
    } rows[] = {
        {"kendavor", cwd + "/kendavor"},
        {"./kendavor", cwd + "/kendavor"},
        {"other", cwd + "/bin/other"},
        {"/usr/local/bin/kendavor", "/usr/local/bin/kendavor"},
        {"missing", cwd + "/missing"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.argument);
        EXPECT_EQ(r.path, program_path__from_argument(r.argument, cwd.c_str()));
    }
    // The folder keeps its closing slash, so a file name can be appended directly.
    EXPECT_EQ(cwd + "/bin/", program_path__folder(cwd + "/bin/other"));
}

TEST(WindowGeometry, ANormalWindowWritesItsRectangleUnderItsOwnKeys)
{
    test_frame t;
    t.frame->SetSize(120, 140, 700, 500);
    t.frame->Show();
    // Lets the window be placed and sized on the display before its position is read.
    wxYield();
    for (int peek : {0, 1}) {
        SCOPED_TRACE(peek);
        const char* prefix = peek ? "/UserPreferences/PeekWindow/" : "/UserPreferences/Window/";
        wxFileConfig* config = kd_test_config();
        // DeleteGroup takes a group path without the closing slash, which the prefix needs for
        // building keys.
        config->DeleteGroup(wxString(prefix).BeforeLast('/'));
        KendavorFrame::m_save_window_geometry(peek, t.frame, config);
        // The position is read back from the frame instead of assuming 120 and 140, since a window
        // manager may shift it. The default of -1 in the reads below tells a missing key from a
        // written 0.
        wxPoint position = t.frame->GetScreenPosition();
        EXPECT_EQ(0, config->ReadLong(wxString(prefix) + "Maximized", -1));
        EXPECT_EQ(position.x, config->ReadLong(wxString(prefix) + "Left", -1));
        EXPECT_EQ(position.y, config->ReadLong(wxString(prefix) + "Top", -1));
        EXPECT_EQ(700, config->ReadLong(wxString(prefix) + "Width", -1));
        EXPECT_EQ(500, config->ReadLong(wxString(prefix) + "Height", -1));
    }
    t.frame->Hide();
}

TEST(ProjectFiles, UnloadingReleasesTheMemoryStoreAndItsScratchCopies)
{
    test_frame t;
    ::session_info& s = t.frame->session_info;
    // The buffer comes from malloc and is handed to the store, so the test does not free it.
    ASSERT_EQ(1, volume_cache__mem_add(&s, "https://x.test/a.tif", (unsigned char*)malloc(10), 10,
                                       -1));
    char hit[1024];
    ASSERT_EQ(1, file_cache_temp__new_hit_path(&s, hit, sizeof hit));
    // The call above yields only a path. The file is written here so that its removal by the
    // unload can be seen on disk.
    ASSERT_TRUE(kd_test_write_file(hit, "sheet"));
    s.project_kind = 5;
    projects_aux__unload(&s, &t.frame->frame_info, &t.frame->view, &t.frame->vector);
    EXPECT_EQ(0, s.mem_cache_count);
    EXPECT_EQ(0, s.mem_cache_temp_count);
    // stat fails once the file is gone, so a result other than 0 is the expected one.
    struct stat info;
    EXPECT_NE(0, stat(hit, &info));
    EXPECT_EQ(0, s.project_kind);
}
