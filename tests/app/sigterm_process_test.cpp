// SIGTERM (the system's shutdown, a `kill`) ends the real program in order
// whatever it is doing: over the document center, on the sheet of a new
// account that has no item library yet, over a message box, after a sheet
// failed to load, and while a sheet's libraries are still loading. Each run
// ends with exit code 0 and "/Status/State" "Exited", so that the next start
// does not take it for a crash; only a run that sent a problem report
// (the failed load) leaves "Running", so that the next start sends its log.
#include "tests/app/program_steps.h"
#include "tests/app/program_user.h"
#include "tests/support/local_project_files.h"
#include "tests/support/test_env.h"
#include "tools/server/kdserver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

const char* const SIGTERM_SAMPLE_SHEET = KD_SOURCE_DIR "/samples/kendavor_sample_a101.tif";

bool server_was_asked(kdserver* server, const char* verb)
{
    for (const kdserver_request& r : kdserver_requests(server))
        if (r.param("read") == verb)
            return true;
    return false;
}

} // namespace

TEST(SigtermProcess, EndsInOrderInEveryState)
{
    if (!kd_test_have_program("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    kdserver* server = kdserver_start(kdserver_options());
    ASSERT_NE(nullptr, server);
    std::unique_ptr<kdserver, void (*)(kdserver*)> stopped_at_end(server, kdserver_stop);
    const int account = kdserver_add_account(server, "estimator", "take-off");
    ASSERT_GT(account, 0);

    struct state_case {
        const char* name;
        kdserver_fault library;  // the answer to the own library's download
        bool open_sheet;         // the project and its sheet are opened
        // Waits until the program is in the state; true when it got there.
        std::function<bool(program_user&)> reach;
        bool reported = false;   // the state sent a problem report
    };
    kdserver_fault refused;
    refused.kind = kdserver_fault_kind::error_reply;
    refused.count = 0;
    kdserver_fault slow;
    slow.kind = kdserver_fault_kind::delay;
    slow.delay_ms = 6000;
    slow.count = 0;
    const state_case cases[] = {
        {"the document center open", kdserver_fault(), false,
         [](program_user& user) {
             return !user.wait_for_window("Kendavor Document Center - Select Project", 60).empty();
         }},
        // The account has no library on the server: the sheet opens.
        {"a new account's sheet shown", kdserver_fault(), true,
         [](program_user& user) {
             return user.wait_for([&] { return user.log_has("volume_sheet__set, line 1276"); }) &&
                    !user.log_has("Failed to retreive user library file");
         }},
        {"a message box open after a refused library", refused, true,
         [](program_user& user) { return !user.wait_for_window("Kendavor Load").empty(); }},
        {"the sheet unloaded after a refused library", refused, true,
         [](program_user& user) {
             // The library's message, then "Failed to load sheet.": the
             // user closes both with Return.
             for (const char* box : {"Kendavor Load", "Kendavor Estimator - Load"}) {
                 std::string id = user.wait_for_window(box);
                 if (id.empty())
                     return false;
                 program_user::keys(id, "Return");
                 if (!user.wait_for([&] { return user.window(box).empty(); }))
                     return false;
             }
             return true;
         },
         true},
        {"the libraries still loading", slow, true,
         [server](program_user&) {
             return program_user::wait_for([&] { return server_was_asked(server, "user_gz_library"); });
         }},
    };
    for (const state_case& c : cases) {
        SCOPED_TRACE(c.name);
        kdserver_clear_faults(server);
        kdserver_clear_requests(server);
        program_user user;
        user.write_config(program_steps_signed_in_config(kdserver_origin(server), "estimator",
                                                         "take-off", account));
        const std::string folder =
            user.home + "/.local/share/Kendavor/local_projects/proj_sigterm";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(kd_test_write_local_project(folder, "Sample Office", {{"A-101", SIGTERM_SAMPLE_SHEET}}));
        if (c.library.kind != kdserver_fault_kind::none)
            kdserver_set_fault(server, "user_gz_library", c.library);
        ASSERT_TRUE(user.start());
        if (c.open_sheet) {
            ASSERT_TRUE(program_steps_open_first_project(user)) << user.log();
            ASSERT_TRUE(program_steps_open_first_sheet(user)) << user.titles();
        }
        ASSERT_TRUE(c.reach(user)) << user.titles() << user.log();
        EXPECT_EQ(0, user.stop()) << user.log();
        EXPECT_TRUE(user.log_has("top of OnClose"));
        const std::string config = user.config();
        if (c.reported) {
            EXPECT_NE(std::string::npos, config.find("State=Running")) << config;
            EXPECT_TRUE(user.log_has("issue reported, delayed send (possible resend)"));
        } else {
            EXPECT_NE(std::string::npos, config.find("State=Exited")) << config;
            EXPECT_TRUE(user.log_has("Closed:"));
        }
    }
}
