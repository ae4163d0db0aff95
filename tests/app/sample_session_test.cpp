// The sample session, which `scripts/run` starts without arguments, run by a
// user of its own: scripts/sample-session copies the sample project into
// the user's projects folder, starts the stand-in project server beside
// the built program and the program signed in to it on that project. The
// program is ended as the system ends it (SIGTERM) and the session started
// again on the user's copy.
#include "tests/app/program_user.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

const std::string SHIPPED_SAMPLE_PROJECT = KD_SOURCE_DIR "/samples/proj_sample_office";

// The files of `folder` (name and bytes), to tell whether it changed.
std::map<std::string, std::string> shipped_files_of(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = kd_test_read_file(entry.path().string());
    return files;
}

// The child of `parent` whose command is `name`, or -1.
pid_t session_child_named(pid_t parent, const std::string& name)
{
    const std::string task = "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent);
    std::istringstream children(kd_test_read_file(task + "/children"));
    pid_t child;
    while (children >> child) {
        std::string command = kd_test_read_file("/proc/" + std::to_string(child) + "/comm");
        if (command.substr(0, command.find('\n')) == name)
            return child;
    }
    return -1;
}

// The names of the `files` that `folder` does not hold as they are.
std::vector<std::string> shipped_files_changed(const std::map<std::string, std::string>& files,
                                   const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& file : files)
        if (kd_test_read_file(folder + "/" + file.first) != file.second)
            names.push_back(file.first);
    return names;
}

bool session_process_running(pid_t pid)
{
    return pid > 0 && kill(pid, 0) == 0;
}

// Starts the session as `scripts/run` does; *script gets the script's
// process, user.pid the program's once it runs.
bool start_session(program_user& user, pid_t* script)
{
    if (!user.spawn("/bin/bash", {KD_SOURCE_DIR "/scripts/sample-session", KD_BUILD_DIR "/bin"},
                    script))
        return false;
    return user.wait_for([&] { return (user.pid = session_child_named(*script, "kendavor")) > 0; });
}

// Ends the program with SIGTERM; the session's exit status, or -1 when it
// did not end within 30 s.
int end_session(program_user& user, pid_t script)
{
    kill(user.pid, SIGTERM);
    user.pid = -1;
    int status = 0;
    if (!user.wait_for([&] { return waitpid(script, &status, WNOHANG) == script; })) {
        kill(script, SIGKILL);
        waitpid(script, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

TEST(SampleSession, OpensTheSampleProjectSignedInAndNeverReplacesTheUsersCopy)
{
    if (!kd_test_have_program("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    if (kd_test_on_own_display())
        return;
    program_user user;
    const auto shipped = shipped_files_of(SHIPPED_SAMPLE_PROJECT);
    const std::string data = user.home + "/.local/share/Kendavor";
    const std::string copy = data + "/local_projects/proj_sample_office";

    // The first session: the project copied, the program signed in (no Log
    // In, not in basic mode) and the project checked out on Select Sheet.
    pid_t script = -1;
    ASSERT_TRUE(start_session(user, &script));
    ASSERT_NE("", user.wait_for_window("Select Sheet.*", 60)) << user.titles() << user.log();
    EXPECT_EQ(std::string::npos, user.titles().find("Log In")) << user.titles();
    EXPECT_EQ(std::string::npos, user.titles().find("Basic Mode")) << user.titles();
    EXPECT_TRUE(user.log_has("Checked out project: id = -1, storage = 3")) << user.log();
    EXPECT_EQ(std::vector<std::string>{}, shipped_files_changed(shipped, copy));
    const pid_t server = atoi(kd_test_read_file(data + "/sample_server/server.pid").c_str());
    EXPECT_TRUE(session_process_running(server));
    // The session's settings are its own: the user's are not made.
    EXPECT_FALSE(std::filesystem::exists(user.config_path()));
    EXPECT_EQ(0, end_session(user, script));
    EXPECT_FALSE(session_process_running(server));

    // The second session opens the user's copy as the user left it.
    kd_test_write_file(copy + "/notes.txt", "the user's own");
    ASSERT_TRUE(start_session(user, &script));
    ASSERT_NE("", user.wait_for_window("Select Sheet.*", 60)) << user.titles() << user.log();
    EXPECT_EQ("the user's own", kd_test_read_file(copy + "/notes.txt"));
    EXPECT_EQ(0, end_session(user, script));
    // What the repository ships is never written.
    EXPECT_EQ(std::vector<std::string>{}, shipped_files_changed(shipped, SHIPPED_SAMPLE_PROJECT));
    EXPECT_EQ(shipped.size(), shipped_files_of(SHIPPED_SAMPLE_PROJECT).size());
}
