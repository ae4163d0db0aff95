// The real program signing in as a user does: started with a private HOME
// whose configuration names the stand-in server, it shows the Login dialog;
// keys typed through XTEST log in, choose the account's user in Select
// User and reach the project list. A second start that day logs in by
// itself without a dialog.
#include "tests/app/program_user.h"
#include "tests/support/test_env.h"
#include "tools/server/kdserver.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

TEST(SigninProcess, TheProgramLogsInThroughBothDialogsAndTheSecondStartThatDayNeedsNone)
{
    if (!kd_test_have_program("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    kdserver* server = kdserver_start(kdserver_options());
    ASSERT_NE(nullptr, server);
    int account = kdserver_add_account(server, "lakeviewpaving", "s3cret-pw");
    ASSERT_GT(account, 0);
    const std::string user_selected = "user selected: " + std::to_string(account);

    // The user's configuration names the stand-in as the project server.
    program_user user;
    user.write_config("[Server]\nOrigin=" + kdserver_origin(server) + "\n");
    ASSERT_TRUE(user.start());
    std::string login = user.wait_for_window("Kendavor Log In", 60);
    ASSERT_NE("", login) << user.log();

    // Username, Tab, password, Tab, Space ticks Save Password, then back to
    // the password field, whose Enter presses the default button Log In.
    program_user::type(login, "lakeviewpaving");
    program_user::keys(login, "Tab");
    program_user::type(login, "s3cret-pw");
    program_user::keys(login, "Tab space shift+Tab Return");
    std::string select = user.wait_for_window("Kendavor Select User");
    ASSERT_NE("", select) << user.log();
    // The account's one user, the list's first row (below the heading with
    // its close button, the two labels and the column heads), is clicked;
    // Return presses Continue.
    program_user::click(select, 60, 151);
    program_user::keys(select, "Return");
    ASSERT_TRUE(user.wait_for([&] { return user.log_has("top of ::login_after"); })) << user.log();
    EXPECT_TRUE(user.log_has(user_selected));
    EXPECT_EQ(0, user.stop());

    std::string config = user.config();
    EXPECT_NE(std::string::npos, config.find("Kendavor_Server_Username=lakeviewpaving")) << config;
    EXPECT_NE(std::string::npos, config.find("Kendavor_Server_Password=s3cret-pw"));
    EXPECT_NE(std::string::npos, config.find("Kendavor_Server_Last_User_ID=" + std::to_string(account)));
    struct stat info;
    ASSERT_EQ(0, stat(user.config_path().c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
    int asked = 0;
    for (const kdserver_request& r : kdserver_requests(server))
        if (r.param("read") == "user_list") {
            asked++;
            EXPECT_EQ("lakeviewpaving", r.user);
        }
    EXPECT_EQ(1, asked);

    // The same day again: the remembered login and user, no dialog.
    ASSERT_TRUE(user.start());
    ASSERT_TRUE(user.wait_for([&] { return user.log_has("top of ::login_after"); }, 60)) << user.log();
    EXPECT_TRUE(user.log_has(user_selected));
    EXPECT_FALSE(user.log_has("top of ::login_do_dlg"));
    EXPECT_EQ("", user.window("Kendavor Log In"));
    EXPECT_EQ("", user.window("Kendavor Select User"));
    EXPECT_EQ(0, user.stop());
    kdserver_stop(server);
}
