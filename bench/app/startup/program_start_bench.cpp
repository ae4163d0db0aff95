// The wait of a user who opens the sample plans: the program started with
// the sample PDF in a fresh home folder until its first sheet is shown and
// painted (its progress log says so), beside `pdftoppm -r 100` rendering
// the same page. Needs an X display (xvfb-run).
#include "bench/bench_pairs.h"

#include "core/util_file.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const std::string PROGRAM = KD_BUILD_DIR "/bin/kendavor";
const std::string SAMPLE = KD_SOURCE_DIR "/samples/kendavor_sample_plans.pdf";

// The log lines that, in this order, say the sheet was set and then drawn
// into the frame the paint shows.
const char* const SHEET_SET = "volume_sheet__set, line 1276";
const char* const PAINTED = "image_regen, bottom";

struct started_program {
    std::string home;
    pid_t pid = -1;

    void stop()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
        if (!home.empty()) {
            bench_run({"rm", "-rf", home});
            home.clear();
        }
    }

    std::string log_path() const
    {
        return home + "/.local/share/Kendavor/local_projects/progress_log.txt";
    }

    // Starts the program on the sample in a fresh home folder and waits for
    // its first sheet to be painted; false after 60 s.
    bool start_and_wait()
    {
        char folder[] = "/tmp/kd-start-bench-XXXXXX";
        if (!mkdtemp(folder))
            return false;
        home = folder;
        std::vector<std::string> env = {"HOME=" + home,
                                        "XDG_CONFIG_HOME=" + home + "/.config",
                                        "XDG_DATA_HOME=" + home + "/.local/share",
                                        "XDG_RUNTIME_DIR=" + home,
                                        "TMPDIR=" + home,
                                        "LANG=C.UTF-8",
                                        "LC_ALL=C.UTF-8",
                                        "GDK_BACKEND=x11",
                                        "NO_AT_BRIDGE=1"};
        for (const char* name : {"DISPLAY", "XAUTHORITY", "PATH"})
            if (const char* value = getenv(name))
                env.push_back(std::string(name) + "=" + value);
        std::vector<char*> envp, argv{const_cast<char*>(PROGRAM.c_str()),
                                      const_cast<char*>(SAMPLE.c_str()), nullptr};
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid, PROGRAM.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
            return false;
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < give_up) {
            int length = 0;
            char* text = util_read_file(log_path().c_str(), &length);
            if (text) {
                const std::string log(text, (size_t)length);
                free(text);
                const size_t set = log.find(SHEET_SET);
                if (set != std::string::npos && log.find(PAINTED, set) != std::string::npos)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
};

void pairs()
{
    const char* name = "start of the program to the sample sheet painted vs pdftoppm -r 100 of the page";
    if (!bench_pair_wanted(name))
        return;
    char folder[] = "/tmp/kd-start-ppm-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    const std::string out = std::string(folder) + "/page";
    started_program program;
    bench_report(name,
                 bench_time_pair(
                     bench_rounds(),
                     [&] {
                         if (!program.start_and_wait()) {
                             fprintf(stderr, "the program did not show the sample (log %s)\n",
                                     program.log_path().c_str());
                             std::abort();
                         }
                     },
                     [&] {
                         if (bench_run({"pdftoppm", "-r", "100", "-f", "1", "-l", "1", SAMPLE, out}) != 0)
                             std::abort();
                     },
                     [&] { program.stop(); }),
                 3.0);
    program.stop();
    bench_run({"rm", "-rf", folder});
}

} // namespace

int main(int argc, char** argv)
{
    return bench_main(argc, argv, pairs);
}
