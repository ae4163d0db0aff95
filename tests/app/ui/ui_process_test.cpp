// The real program, started twice with a private HOME: both starts load the
// interface and finish start-up without a toolkit error window; the first
// decides the toolbar size and stores it, the second keeps what is stored.
#include "tests/support/test_env.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct run_result {
    bool started = false;
    int exit_code = -1;
    std::string windows;
};

// Starts the program with HOME and the XDG folders under `home`, waits (at
// most 60 s) for start-up to finish, lists the windows, then asks it to
// close with SIGTERM and returns its exit status.
size_t count_of(const std::string& text, const std::string& line)
{
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        n++;
    return n;
}

run_result run_program(const std::string& home,
                       const std::function<void(pid_t)>& while_running = nullptr)
{
    run_result r;
    const std::string done = "returning from KendavorApp::OnInit";
    std::string log = home + "/data/Kendavor/local_projects/progress_log.txt";
    // Each run starts its log afresh; the previous run's goes first.
    unlink(log.c_str());
    size_t before = 0;
    pid_t pid = fork();
    if (pid == 0) {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
        std::string program = std::string(KD_BUILD_DIR) + "/bin/kendavor";
        execl(program.c_str(), program.c_str(), (char*)nullptr);
        _exit(127);
    }
    for (int i = 0; i < 600 && !r.started; i++) {
        r.started = count_of(kd_test_read_file(log), done) > before;
        if (!r.started)
            usleep(100000);
    }
    usleep(500000);
    r.windows = kd_test_run("xwininfo -root -tree");
    if (r.started && while_running)
        while_running(pid);
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 300; i++) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return r;
        }
        usleep(100000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return r;
}

std::string stored_size(const std::string& home)
{
    std::string conf = kd_test_read_file(home + "/config/Kendavor/Kendavor.conf");
    size_t at = conf.find("LargeToolbar=");
    return at == std::string::npos ? "" : conf.substr(at + 13, conf.find('\n', at) - at - 13);
}

} // namespace

TEST(UiProcess, TwoStartsLoadTheInterfaceAndKeepTheToolbarSize)
{
    if (!kd_test_have_program("xwininfo"))
        GTEST_SKIP() << "xwininfo is not installed";
    std::string home = kd_test_make_dir("program_home");
    run_result first = run_program(home);
    ASSERT_TRUE(first.started) << kd_test_read_file(home + "/data/Kendavor/local_projects/progress_log.txt");
    EXPECT_EQ(0, first.exit_code);
    EXPECT_EQ(std::string::npos, first.windows.find(" Error\"")) << first.windows;
    std::string decided = stored_size(home);
    ASSERT_TRUE(decided == "0" || decided == "1") << decided;

    // The second start reads the stored value and never decides again.
    std::string conf_path = home + "/config/Kendavor/Kendavor.conf";
    std::string conf = kd_test_read_file(conf_path);
    std::string other = decided == "0" ? "1" : "0";
    conf.replace(conf.find("LargeToolbar=") + 13, 1, other);
    kd_test_write_file(conf_path, conf);
    run_result second = run_program(home);
    ASSERT_TRUE(second.started);
    EXPECT_EQ(0, second.exit_code);
    EXPECT_EQ(std::string::npos, second.windows.find(" Error\"")) << second.windows;
    EXPECT_EQ(other, stored_size(home));
}

// The Help tool's handler is built by the running module and writes no line
// of its own yet; the click must leave the program running and closing in
// order.
TEST(UiProcess, AClickOnTheHelpToolLeavesTheProgramClosingInOrder)
{
    if (!kd_test_have_program("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    std::string home = kd_test_make_dir("program_click");
    // The window goes where no other test program puts one, small toolbar.
    kd_test_run("mkdir -p '" + home + "/config/Kendavor'");
    kd_test_write_file(home + "/config/Kendavor/Kendavor.conf",
                       "[UserPreferences]\nLargeToolbar=0\n[UserPreferences/Window]\nMaximized=0\n"
                       "Left=1400\nTop=640\nWidth=500\nHeight=400\n");
    std::string log = home + "/data/Kendavor/local_projects/progress_log.txt";
    bool clicked = false;
    run_result r = run_program(home, [&](pid_t pid) {
        // A start with nothing to open ends at the document center, over
        // the toolbar; with no project server its list first says so in a
        // message box. The user closes both with their close boxes.
        const std::string tool = KD_X_CLOSE_WINDOW;
        const std::string own = " " + std::to_string(pid);
        for (int attempt = 0; attempt < 80; attempt++) {
            kd_test_run(tool + " Kendavor" + own);
            int closed = 1;
            kd_test_run(tool + " 'Kendavor Document Center - Select Project'" + own, &closed);
            if (closed == 0)
                break;
            usleep(250000);
        }
        // The first tool sits at the top left of the window's client area.
        // Clicked until the Help handler's trace line shows that the click
        // went through the frame's table (the window may still be mapping).
        for (int attempt = 0; attempt < 40 && !clicked; attempt++) {
            kd_test_run("xdotool mousemove 1418 658 click 1");
            usleep(250000);
            clicked = kd_test_read_file(log).find(", OnHelp\n") != std::string::npos;
        }
    });
    ASSERT_TRUE(r.started);
    EXPECT_TRUE(clicked) << kd_test_read_file(log);
    EXPECT_EQ(0, r.exit_code);
    std::string conf = kd_test_read_file(home + "/config/Kendavor/Kendavor.conf");
    EXPECT_NE(std::string::npos, conf.find("State=Exited")) << conf;
}
