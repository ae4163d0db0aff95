// The real program as a user starts it, each run with its own HOME and XDG
// folders on the test's X display: start-up on the sample, the instance
// lock, closing through the window manager's message and through SIGTERM,
// and an unclean end found by the next start.
#include "tests/support/checked_build.h"
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tools/server/kdserver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

const char* const PROGRAM = KD_BUILD_DIR "/bin/kendavor";
const char* const CLOSE_TOOL = KD_X_CLOSE_WINDOW;

// One user's private folders, and the program started in them.
struct user_home {
    explicit user_home(const char* locale = "C.UTF-8")
    {
        home = kd_test_make_dir("user");
        runtime = home + "/run";
        mkdir(runtime.c_str(), 0700);
        env = {"HOME=" + home,
               "XDG_CONFIG_HOME=" + home + "/.config",
               "XDG_DATA_HOME=" + home + "/.local/share",
               "XDG_RUNTIME_DIR=" + runtime,
               "TMPDIR=" + home,
               std::string("LANG=") + locale,
               std::string("LC_ALL=") + locale,
               "GDK_BACKEND=x11",
               "NO_AT_BRIDGE=1"};
        if (const char* display = getenv("DISPLAY"))
            env.push_back(std::string("DISPLAY=") + display);
        if (const char* auth = getenv("XAUTHORITY"))
            env.push_back(std::string("XAUTHORITY=") + auth);
        if (const char* path = getenv("PATH"))
            env.push_back(std::string("PATH=") + path);
        for (const char* name : kd_test_checker_settings)
            if (const char* value = getenv(name))
                env.push_back(std::string(name) + "=" + value);
    }

    std::string data() const { return home + "/.local/share/Kendavor"; }
    std::string log() const { return data() + "/local_projects/progress_log.txt"; }
    std::string config_path() const { return home + "/.config/Kendavor/Kendavor.conf"; }
    std::string config() const { return kd_test_read_file(config_path()); }

    // Starts `program` with `args`; the process id, or -1.
    pid_t start(const char* program, std::vector<std::string> args) const
    {
        std::vector<char*> argv{const_cast<char*>(program)};
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawn(&pid, program, nullptr, nullptr, argv.data(), envp.data()) != 0)
            return -1;
        return pid;
    }

    // Runs the window tool on the windows of process `owner` (0: all) and
    // returns its output; *status gets its exit status.
    std::string x_tool(const char* argument, pid_t owner, int* status = nullptr) const
    {
        std::string output_file = home + "/x_tool.txt";
        pid_t pid = -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output_file.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::string pid_text = std::to_string(owner);
        std::vector<char*> argv{const_cast<char*>(CLOSE_TOOL), const_cast<char*>(argument),
                                pid_text.data(), nullptr};
        posix_spawn(&pid, CLOSE_TOOL, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        int code = 0;
        waitpid(pid, &code, 0);
        if (status)
            *status = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
        return kd_test_read_file(output_file);
    }

    std::string home, runtime;
    std::vector<std::string> env;
};

// The windows the program has made so far, in the order of its log lines
// ("loading window NAME").
std::vector<std::string> windows_made(const user_home& user)
{
    std::vector<std::string> made;
    const std::string log = kd_test_read_file(user.log());
    const std::string mark = "loading window ";
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
        const size_t start = at + mark.size();
        made.push_back(log.substr(start, log.find('\n', start) - start));
    }
    return made;
}

// Polls `done` every 50 ms for at most `seconds` of the plain build (longer
// in the checked build).
template <typename F> bool wait_until(F done, int seconds = 20)
{
    auto deadline = clock_type::now() + std::chrono::seconds(seconds * kd_test_slowdown);
    while (clock_type::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// The title of the program's main window (it names the program and the
// session's state, e.g. "Kendavor Estimator - Basic Mode"), or "".
std::string main_title(const user_home& user, pid_t pid)
{
    std::string list = user.x_tool("-list", pid);
    size_t at = list.find("Kendavor Estimator");
    if (at == std::string::npos)
        return "";
    size_t start = list.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    return list.substr(start, list.find('\n', at) - start);
}

bool log_has(const user_home& user, const char* text)
{
    return kd_test_read_file(user.log()).find(text) != std::string::npos;
}

bool lists_window(const user_home& user, pid_t pid, const std::string& title)
{
    return ("\n" + user.x_tool("-list", pid)).find("\n" + title + "\n") != std::string::npos;
}

// A start with nothing to open ends at the document center over the main
// window. With no project server to reach, its list says so first in a
// message box ("Kendavor"); with a web origin, the first-project video may
// be offered over it ("Kendavor Message"). The user closes them all with
// their close boxes, as before closing the program. Whether the document
// center was there and is gone.
bool close_document_center(const user_home& user, pid_t pid)
{
    const std::string center = "Kendavor Document Center - Select Project";
    bool seen = false;
    return wait_until([&] {
        bool boxes = false;
        for (const char* box : {"Kendavor", "Kendavor Message"})
            if (lists_window(user, pid, box)) {
                boxes = true;
                user.x_tool(box, pid);
            }
        if (lists_window(user, pid, center)) {
            seen = true;
            user.x_tool(center.c_str(), pid);
            return false;
        }
        return seen && !boxes;
    });
}

// The exit status of `pid` once it ends within `seconds`; -1 if it is still
// running (it is then killed), -2 when it ended by a signal.
int wait_exit(pid_t pid, int seconds = 20)
{
    int status = 0;
    bool ended = wait_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

bool running(pid_t pid)
{
    int status;
    return waitpid(pid, &status, WNOHANG) == 0;
}

std::string sample_pdf()
{
    return std::string(KD_SOURCE_DIR) + "/samples/kendavor_sample_plans.pdf";
}

mode_t mode_of(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}

} // namespace

TEST(Program, StartsOnTheSampleAndEndsOnTheWindowManagersClose)
{
    user_home user;
    pid_t pid = user.start(PROGRAM, {sample_pdf()});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(wait_until([&] { return log_has(user, "opened single document"); }))
        << kd_test_read_file(user.log());

    // The start-up lines in their order.
    std::string log = kd_test_read_file(user.log());
    const char* order[] = {"projects_path: ", "exe_path: ", "system_locale = ",
                           "wheel_correction: ", "verify_window_pos called",
                           "display dpi = ", "cpu_count = ", "about to create peek frame",
                           "back from create peek frame", "creating speed thread",
                           "about to start default action timer",
                           "returning from KendavorApp::OnInit", "m_argc = 2",
                           "top file_load_random_file", "main thread",
                           "opened single document"};
    size_t at = 0;
    for (const char* line : order) {
        size_t found = log.find(line, at);
        EXPECT_NE(std::string::npos, found) << "missing or out of order: " << line;
        if (found != std::string::npos)
            at = found;
    }
    EXPECT_NE(std::string::npos, log.find("exe_path:  " KD_BUILD_DIR "/bin/kendavor"));

    // Folders and configuration for their owner only; the run is marked.
    for (const char* folder : {"", "/queue", "/cache", "/server_cache", "/tmp_zip_path",
                               "/local_projects"})
        EXPECT_EQ(0700u, mode_of(user.data() + folder)) << folder;
    EXPECT_EQ(0700u, mode_of(user.home + "/.config/Kendavor"));
    EXPECT_EQ(0600u, mode_of(user.config_path()));
    EXPECT_NE(std::string::npos, user.config().find("State=Running"));

    EXPECT_TRUE(wait_until([&] { return log_has(user, "volume_sheet__set, line 1276"); }));

    // A PDF of several pages opens Select Sheet over the window: the user
    // closes it first, with its close box.
    EXPECT_TRUE(wait_until([&] {
        return user.x_tool("-list", pid).find("Select Sheet") != std::string::npos;
    }));
    // The start made only the windows it uses: the bitmap holder, whose
    // pictures the canvas paints, and Select Sheet; every other window waits
    // for its first use.
    EXPECT_EQ((std::vector<std::string>{"DLG_BitmapHost", "DLG_SelectSheet"}), windows_made(user));
    user.x_tool("Select Sheet - PDF Document", pid);
    EXPECT_TRUE(wait_until([&] {
        return user.x_tool("-list", pid).find("Select Sheet") == std::string::npos;
    }));
    // A picture of the main window on the sample, for people to look at,
    // once Select Sheet is gone from over it. The window opens at its
    // default place (50, 100, 1000 x 800): the picture is taken once the
    // canvas below the toolbar shows the sheet.
    kd_screenshot_screen_when("main_window_sample.png", [](const wxImage& screen) {
        return !kd_picture_is_uniform(screen, wxRect(150, 300, 800, 450));
    });
    int status = 1;
    user.x_tool(main_title(user, pid).c_str(), pid, &status);
    EXPECT_EQ(0, status) << "the main window was not found";
    EXPECT_EQ(0, wait_exit(pid));
    std::string config = user.config();
    EXPECT_NE(std::string::npos, config.find("State=Exited")) << config;
    EXPECT_NE(std::string::npos, config.find("CurrentWorkingDirectory=")) << config;
    // The window's place is kept for the next start.
    size_t window = config.find("[UserPreferences/Window]");
    ASSERT_NE(std::string::npos, window) << config;
    for (const char* key : {"Maximized=", "Left=", "Top=", "Width=", "Height="})
        EXPECT_NE(std::string::npos, config.find(key, window)) << key << "\n" << config;
    EXPECT_TRUE(log_has(user, "Closed: "));
}

TEST(Program, ASecondStartIsRefusedAndSigtermEndsTheFirstInOrder)
{
    user_home user;
    pid_t first = user.start(PROGRAM, {});
    ASSERT_GT(first, 0);
    ASSERT_TRUE(wait_until([&] { return log_has(user, "returning from KendavorApp::OnInit"); }));

    // The instance lock is in the runtime folder.
    EXPECT_NE(std::string::npos, kd_test_run("ls '" + user.runtime + "'").find("Kendavor-"));

    pid_t second = user.start(PROGRAM, {});
    ASSERT_GT(second, 0);
    EXPECT_TRUE(wait_until([&] { return user.x_tool("-list", second).find("Message") != std::string::npos; }))
        << user.x_tool("-list", 0);
    EXPECT_TRUE(running(second));
    user.x_tool("Message", second);   // the user closes the notice
    int second_status = wait_exit(second);
    EXPECT_NE(0, second_status);
    EXPECT_NE(-1, second_status) << "the second start did not end";

    // The first runs on, its log and status untouched by the second.
    EXPECT_TRUE(running(first));
    EXPECT_NE(std::string::npos, user.config().find("State=Running"));
    EXPECT_TRUE(log_has(user, "returning from KendavorApp::OnInit"));

    kill(first, SIGTERM);
    EXPECT_EQ(0, wait_exit(first));
    EXPECT_NE(std::string::npos, user.config().find("State=Exited"));
    EXPECT_NE(std::string::npos, user.config().find("CurrentWorkingDirectory="));
    EXPECT_TRUE(log_has(user, "top of OnClose"));
}

TEST(Program, AfterKillTheNextStartFindsTheUncleanEndUnderAGermanLocale)
{
    const char* locale = "de_DE.UTF-8";
    if (kd_test_run("locale -a").find("de_DE.utf8") == std::string::npos)
        locale = "C.UTF-8";
    user_home user(locale);
    pid_t pid = user.start(PROGRAM, {});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(wait_until([&] { return log_has(user, "returning from KendavorApp::OnInit"); }));
    kill(pid, SIGKILL);
    EXPECT_EQ(-2, wait_exit(pid));
    EXPECT_NE(std::string::npos, user.config().find("State=Running"));

    pid = user.start(PROGRAM, {});
    ASSERT_GT(pid, 0);
    // The new run logs everything until tomorrow: that tells its log from
    // the crashed run's.
    ASSERT_TRUE(wait_until([&] {
        return log_has(user, "report_level set to = 0") &&
               log_has(user, "returning from KendavorApp::OnInit");
    })) << kd_test_read_file(user.log());
    // The crashed run's log was kept beside the new one.
    std::string kept = kd_test_read_file(user.log() + ".crash");
    EXPECT_NE(std::string::npos, kept.find("returning from KendavorApp::OnInit"));
    kill(pid, SIGTERM);
    EXPECT_EQ(0, wait_exit(pid));
    EXPECT_NE(std::string::npos, user.config().find("State=Exited"));
}

TEST(Program, ADamagedConfigurationStartsWithDefaults)
{
    user_home user;
    std::string folder = user.home + "/.config/Kendavor";
    mkdir((user.home + "/.config").c_str(), 0700);
    mkdir(folder.c_str(), 0700);
    kd_test_write_file(user.config_path(), std::string("[UserPreferences\n\x01\xff=\n==\n[", 24));
    pid_t pid = user.start(PROGRAM, {});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(wait_until([&] { return log_has(user, "returning from KendavorApp::OnInit"); }));
    // The window is mapped a moment after start-up returns, the document
    // center over it.
    EXPECT_TRUE(wait_until([&] {
        return lists_window(user, pid, "Kendavor Estimator - Basic Mode");
    })) << user.x_tool("-list", pid);
    EXPECT_TRUE(close_document_center(user, pid)) << user.x_tool("-list", pid);
    kill(pid, SIGTERM);
    EXPECT_EQ(0, wait_exit(pid));
    EXPECT_NE(std::string::npos, user.config().find("State=Exited"));
    // The damaged file was kept aside, not lost.
    EXPECT_EQ(24u, kd_test_read_file(user.config_path() + ".damaged").size());
}

TEST(Program, TheDailyVersionMessageShowsOnceADayAndStartUpGoesOnAfterIt)
{
    kdserver* server = kdserver_start(kdserver_options());
    ASSERT_NE(nullptr, server);
    const std::string message = "Estimating webinar on Thursday";
    kdserver_set_version_reply(server, "10" + message);
    user_home user;
    mkdir((user.home + "/.config").c_str(), 0700);
    mkdir((user.home + "/.config/Kendavor").c_str(), 0700);
    kd_test_write_file(user.config_path(),
                       "[Server]\nWebOrigin=" + kdserver_origin(server) + "\n");

    pid_t pid = user.start(PROGRAM, {});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(wait_until([&] { return log_has(user, "version check returned buf:"); }))
        << kd_test_read_file(user.log());
    EXPECT_TRUE(log_has(user, ("10" + message).c_str()));
    // The message is on the screen and start-up waits for it.
    EXPECT_TRUE(wait_until([&] {
        return user.x_tool("-list", pid).find("Kendavor Upgrade") != std::string::npos;
    })) << user.x_tool("-list", pid);
    EXPECT_FALSE(log_has(user, "m_argc = "));
    user.x_tool("Kendavor Upgrade", pid);
    EXPECT_TRUE(wait_until([&] { return log_has(user, "m_argc = 1"); }))
        << kd_test_read_file(user.log());
    std::string config = user.config();
    EXPECT_NE(std::string::npos, config.find("Message=" + message));
    EXPECT_NE(std::string::npos, config.find("Shown="));
    std::vector<kdserver_request> requests = kdserver_requests(server);
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("linux", requests[0].param("kendavor-platform"));
    EXPECT_TRUE(close_document_center(user, pid)) << user.x_tool("-list", pid);
    user.x_tool(main_title(user, pid).c_str(), pid);
    EXPECT_EQ(0, wait_exit(pid));

    // The same day again: no message, start-up goes straight on.
    unlink(user.log().c_str());
    pid = user.start(PROGRAM, {});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(wait_until([&] { return log_has(user, "m_argc = 1"); }))
        << kd_test_read_file(user.log());
    EXPECT_TRUE(log_has(user, "version check returned buf:"));
    EXPECT_EQ(2u, kdserver_requests(server).size());
    EXPECT_TRUE(wait_until([&] {
        return lists_window(user, pid, "Kendavor Estimator - Basic Mode");
    }, 5)) << user.x_tool("-list", pid);
    EXPECT_FALSE(lists_window(user, pid, "Kendavor Upgrade"));
    EXPECT_TRUE(close_document_center(user, pid)) << user.x_tool("-list", pid);
    user.x_tool(main_title(user, pid).c_str(), pid);
    EXPECT_EQ(0, wait_exit(pid));
    kdserver_stop(server);
}
