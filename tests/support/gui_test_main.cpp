// main() of the GUI test programs: starts a toolkit application in-process
// and installs a temporary configuration file, then runs the tests on the
// GUI thread.
#include "app/toolkit_start.h"
#include "tests/support/gui_test.h"
#include "tests/support/gui_test_reset.h"
#include "tests/support/test_env.h"

#include <clocale>
#include <dlfcn.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/image.h>
#include <wx/filename.h>
#include <wx/init.h>

namespace {

wxFileConfig* run_config = nullptr;
std::string run_config_path;
kd_test_event_hook event_hook;

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }

    void HandleEvent(wxEvtHandler* handler, wxEventFunction function, wxEvent& event) const override
    {
        if (event_hook && event_hook(handler, function, event))
            return;
        wxApp::HandleEvent(handler, function, event);
    }
};

// The X server of a busy test run can refuse a connection now and then.
// GTK is initialised here, retried for a few seconds, before the toolkit
// starts (which then finds it initialised), so a loaded machine does not
// fail a test before it has begun. The function is looked up at run time
// because the toolkit loads GTK and its headers are not needed otherwise.
void wait_for_display()
{
    using gtk_init_check_fn = int (*)(int*, char***);
    auto init = reinterpret_cast<gtk_init_check_fn>(dlsym(RTLD_DEFAULT, "gtk_init_check"));
    if (!init)
        return;
    for (int attempt = 0; attempt < 20; attempt++) {
        if (init(nullptr, nullptr))
            return;
        usleep(250000);
    }
}

// A toolkit assertion opens a modal dialog by default that no one answers
// in a test run, and the test waits for ever: it fails the running test
// instead, naming the assertion.
void fail_on_assertion(const wxString& file, int line, const wxString& function,
                       const wxString& condition, const wxString& message)
{
    const std::string where(file.utf8_str());
    ADD_FAILURE_AT(where.c_str(), line)
        << "toolkit assertion in " << function.utf8_str() << ": " << condition.utf8_str() << " "
        << message.utf8_str();
}

} // namespace

void kd_test_set_event_hook(kd_test_event_hook hook)
{
    event_hook = std::move(hook);
}

wxFileConfig* kd_test_config()
{
    return run_config;
}

const std::string& kd_test_config_path()
{
    return run_config_path;
}

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    kd_test_prepare_environment();
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    toolkit_start__skip_gl_probe();
    toolkit_start__keep_frame_memory();
    wait_for_display();
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "cannot start the toolkit (is DISPLAY set? run under xvfb-run)\n");
        return 1;
    }
    setlocale(LC_ALL, "C.UTF-8");
    wxSetAssertHandler(fail_on_assertion);
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    // Toolkit log lines go to standard error, as in the program: a log
    // window left for the end of the run would wait for a click forever.
    delete wxLog::SetActiveTarget(new wxLogStderr);

    run_config_path = kd_test_home() + "/.config/Kendavor/Kendavor.conf";
    wxFileName::Mkdir(wxString::FromUTF8((kd_test_home() + "/.config/Kendavor").c_str()), 0700,
                      wxPATH_MKDIR_FULL);
    run_config = new wxFileConfig("Kendavor", "Tollbrook LLC",
                                  wxString::FromUTF8(run_config_path.c_str()), wxEmptyString,
                                  wxCONFIG_USE_LOCAL_FILE);
    wxConfigBase::Set(run_config);
    testing::UnitTest::GetInstance()->listeners().Append(kd_test_reset_listener());

    int result = RUN_ALL_TESTS();
    // CTest runs a whole suite in one process: it marks the suite skipped
    // by this line, printed only when no test of it passed or failed.
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    if (run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count())
        printf("kd-test: every test skipped\n");

    delete wxConfigBase::Set(nullptr);
    run_config = nullptr;
    wxTheApp->OnExit();
    wxEntryCleanup();
    kd_test_remove_environment();
    return result;
}
