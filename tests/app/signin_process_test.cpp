// The real program signing in as a user does: started with a private HOME
// whose configuration names the stand-in server, it shows the Login dialog;
// keys typed through XTEST log in, choose the account's user in Select
// User and reach the project list. A second start that day logs in by
// itself without a dialog.
#include "tests/support/test_env.h"
#include "tools/server/kdserver.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct signin_program {
    std::string home = kd_test_make_dir("signin_home");
    pid_t pid = -1;

    std::string config_path() const { return home + "/config/Kendavor/Kendavor.conf"; }
    std::string log_path() const { return home + "/data/Kendavor/local_projects/progress_log.txt"; }
    std::string log() const { return kd_test_read_file(log_path()); }

    void start()
    {
        unlink(log_path().c_str());
        pid = fork();
        if (pid == 0) {
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
            setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
            setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
            std::string program = std::string(KD_BUILD_DIR) + "/bin/kendavor";
            execl(program.c_str(), program.c_str(), (char*)nullptr);
            _exit(127);
        }
    }

    // Waits (at most `seconds`) for `done`.
    static bool wait_for(const std::function<bool()>& done, int seconds = 30)
    {
        for (int i = 0; i < seconds * 10; i++) {
            if (done())
                return true;
            usleep(100000);
        }
        return done();
    }

    bool log_has(const char* text) const { return log().find(text) != std::string::npos; }

    // The X window of this program titled `title`, or "".
    std::string window(const char* title) const
    {
        std::string found = kd_test_run("xdotool search --all --pid " + std::to_string(pid) +
                                        " --name '^" + title + "$' 2>/dev/null");
        return found.substr(0, found.find('\n'));
    }

    // Gives window `id` the keyboard and types `keys` (xdotool's key names).
    static void keys(const std::string& id, const std::string& keys)
    {
        kd_test_run("xdotool windowactivate --sync " + id + " 2>/dev/null; xdotool windowfocus --sync " +
                    id + " key --delay 40 " + keys);
    }

    static void type(const std::string& id, const std::string& text)
    {
        kd_test_run("xdotool windowfocus --sync " + id + " type --delay 40 '" + text + "'");
    }

    int stop()
    {
        kill(pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 300; i++) {
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            usleep(100000);
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
};

} // namespace

TEST(SigninProcess, TheProgramLogsInThroughBothDialogsAndTheSecondStartThatDayNeedsNone)
{
    if (!kd_test_have_program("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    kdserver* server = kdserver_start(kdserver_options());
    ASSERT_NE(nullptr, server);
    int account = kdserver_add_account(server, "lakeviewpaving", "s3cret-pw");
    ASSERT_GT(account, 0);

    // The user's configuration names the stand-in as the project server.
    signin_program program;
    kd_test_run("mkdir -p '" + program.home + "/config/Kendavor'");
    kd_test_write_file(program.config_path(),
                       "[Server]\nOrigin=" + kdserver_origin(server) + "\n");
    program.start();
    ASSERT_TRUE(program.wait_for([&] { return !program.window("Kendavor Log In").empty(); }, 60))
        << program.log();
    std::string login = program.window("Kendavor Log In");

    // Username, Tab, password, Tab, Space ticks Save Password, then back to
    // the password field, whose Enter presses the default button Log In.
    program.type(login, "lakeviewpaving");
    program.keys(login, "Tab");
    program.type(login, "s3cret-pw");
    program.keys(login, "Tab space shift+Tab Return");
    ASSERT_TRUE(program.wait_for([&] { return !program.window("Kendavor Select User").empty(); }))
        << program.log();
    // The account's one user: Down selects it, Return chooses it.
    program.keys(program.window("Kendavor Select User"), "Down Return");
    ASSERT_TRUE(program.wait_for([&] { return program.log_has("top of ::login_after"); }))
        << program.log();
    EXPECT_TRUE(program.log_has(("user selected: " + std::to_string(account)).c_str()));
    EXPECT_EQ(0, program.stop());

    std::string config = kd_test_read_file(program.config_path());
    EXPECT_NE(std::string::npos, config.find("Kendavor_Server_Username=lakeviewpaving")) << config;
    EXPECT_NE(std::string::npos, config.find("Kendavor_Server_Password=s3cret-pw"));
    EXPECT_NE(std::string::npos, config.find("Kendavor_Server_Last_User_ID=" + std::to_string(account)));
    struct stat info;
    ASSERT_EQ(0, stat(program.config_path().c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
    int asked = 0;
    for (const kdserver_request& r : kdserver_requests(server))
        if (r.param("read") == "user_list") {
            asked++;
            EXPECT_EQ("lakeviewpaving", r.user);
        }
    EXPECT_EQ(1, asked);

    // The same day again: the remembered login and user, no dialog.
    program.start();
    ASSERT_TRUE(program.wait_for([&] { return program.log_has("top of ::login_after"); }, 60))
        << program.log();
    EXPECT_TRUE(program.log_has(("user selected: " + std::to_string(account)).c_str()));
    EXPECT_FALSE(program.log_has("top of ::login_do_dlg"));
    EXPECT_TRUE(program.window("Kendavor Log In").empty());
    EXPECT_TRUE(program.window("Kendavor Select User").empty());
    EXPECT_EQ(0, program.stop());
    kdserver_stop(server);
}
