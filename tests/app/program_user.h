// The real program run by a user of its own: a private HOME with its XDG
// folders, a configuration written before the start (the server's origin,
// say), the program started there on the test's X display, its progress log
// and configuration read back, and keys typed into its windows through
// XTEST (xdotool) as a person types them.
//
// A test that takes the program from its start to work on a sheet begins
// this way:
//
//     kdserver* server = kdserver_start(kdserver_options());
//     int account = kdserver_add_account(server, "lakeviewpaving", "s3cret-pw");
//     program_user user;
//     user.write_config("[Server]\nOrigin=" + kdserver_origin(server) + "\n");
//     user.start();
//     std::string login = user.wait_for_window("Kendavor Log In");
//     program_user::type(login, "lakeviewpaving");
//     ...
#pragma once

#include "tests/support/checked_build.h"
#include "tests/support/test_env.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

struct program_user {
    std::string home = kd_test_make_dir("program_user");
    pid_t pid = -1;

    std::string config_path() const { return home + "/.config/Kendavor/Kendavor.conf"; }
    std::string log_path() const { return home + "/.local/share/Kendavor/local_projects/progress_log.txt"; }
    std::string config() const { return kd_test_read_file(config_path()); }
    std::string log() const { return kd_test_read_file(log_path()); }
    bool log_has(const std::string& text) const { return log().find(text) != std::string::npos; }

    // Writes the configuration file the program will find at its start.
    void write_config(const std::string& text) const
    {
        mkdir((home + "/.config").c_str(), 0700);
        mkdir((home + "/.config/Kendavor").c_str(), 0700);
        kd_test_write_file(config_path(), text);
    }

    // Starts build/bin/kendavor with `args` in this user's folders (the log
    // of an earlier run is removed first, unless `keep_log`: a start after a
    // crash finds it).
    bool start(std::vector<std::string> args = {}, bool keep_log = false)
    {
        if (!keep_log)
            unlink(log_path().c_str());
        return spawn(KD_BUILD_DIR "/bin/kendavor", std::move(args), &pid);
    }

    // Starts `program` with `args` in this user's folders and its own
    // environment; its process id goes to *started. posix_spawn, not fork:
    // the test process runs the stand-in server's threads.
    bool spawn(std::string program, std::vector<std::string> args, pid_t* started) const
    {
        std::string runtime = home + "/run";
        mkdir(runtime.c_str(), 0700);
        std::vector<std::string> env = {"HOME=" + home,
                                        "XDG_CONFIG_HOME=" + home + "/.config",
                                        "XDG_DATA_HOME=" + home + "/.local/share",
                                        "XDG_CACHE_HOME=" + home + "/.cache",
                                        "XDG_RUNTIME_DIR=" + runtime,
                                        "TMPDIR=" + home,
                                        "LANG=C.UTF-8",
                                        "LC_ALL=C.UTF-8",
                                        "GDK_BACKEND=x11",
                                        "NO_AT_BRIDGE=1"};
        std::vector<const char*> kept = {"DISPLAY", "XAUTHORITY", "PATH"};
        kept.insert(kept.end(), std::begin(kd_test_checker_settings),
                    std::end(kd_test_checker_settings));
        for (const char* name : kept)
            if (const char* value = getenv(name))
                env.push_back(std::string(name) + "=" + value);
        std::vector<char*> argv{&program[0]};
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(&e[0]);
        envp.push_back(nullptr);
        return posix_spawn(started, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) == 0;
    }

    // Polls `done` every 100 ms for at most `seconds` of the plain build
    // (longer in the checked build, which runs the program several times
    // slower); whether it held.
    static bool wait_for(const std::function<bool()>& done, int seconds = 30)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds * kd_test_slowdown);
        while (std::chrono::steady_clock::now() < end) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return done();
    }

    // The shown X window of this program titled exactly `title`, or "".
    // Only a mapped one counts: the toolkit can create a dialog's window
    // (title and all) before showing it, and keys typed into it are lost.
    std::string window(const std::string& title) const
    {
        std::string found = kd_test_run("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                                        " --name '^" + title + "$' 2>/dev/null");
        return found.substr(0, found.find('\n'));
    }

    // The titles of this program's shown windows, one a line (for messages).
    std::string titles() const
    {
        return kd_test_run("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                           " --name '.' getwindowname %@ 2>/dev/null");
    }

    // Waits (at most `seconds`) for the window titled `title`; its id or "".
    std::string wait_for_window(const std::string& title, int seconds = 30) const
    {
        std::string id;
        wait_for([&] { return !(id = window(title)).empty(); }, seconds);
        return id;
    }

    // Presses `keys` (xdotool key names, e.g. "Tab shift+Tab Return") in
    // window `id`, which gets the keyboard first.
    static void keys(const std::string& id, const std::string& keys)
    {
        kd_test_run("xdotool windowfocus --sync " + id + " key --delay 40 " + keys);
    }

    // Clicks the left button at (`x`, `y`) of window `id`.
    static void click(const std::string& id, int x, int y)
    {
        kd_test_run("xdotool mousemove --sync --window " + id + " " + std::to_string(x) + " " +
                    std::to_string(y) + " click 1");
    }

    // Double-clicks the left button at (`x`, `y`) of window `id`.
    static void double_click(const std::string& id, int x, int y)
    {
        kd_test_run("xdotool mousemove --sync --window " + id + " " + std::to_string(x) + " " +
                    std::to_string(y) + " click --repeat 2 --delay 80 1");
    }

    // Types `text` (no single quotes) into the focused field of window `id`.
    static void type(const std::string& id, const std::string& text)
    {
        kd_test_run("xdotool windowfocus --sync " + id + " type --delay 40 '" + text + "'");
    }

    // Ends the program as the system's shutdown does (SIGTERM); its exit
    // status, or -1 when it had to be killed after 30 s.
    int stop()
    {
        kill(pid, SIGTERM);
        int status = 0;
        bool ended = wait_for([&] { return waitpid(pid, &status, WNOHANG) == pid; });
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    ~program_user()
    {
        if (pid > 0)
            stop();
    }
};
