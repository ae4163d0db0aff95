// The OCR engine run: an argument vector, a private environment with one
// OpenMP thread, a bounded wait without event handling, and a kill when
// the engine overstays.
#include "ui/documents/autotype_engine.h"

#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_folder.h"
#include "core/util_string.h"

#include <wx/config.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// POSIX leaves the declaration of environ to the program.
extern char** environ;

namespace {

// The monotonic clock is used so that setting the system time cannot shorten or stretch a timeout.
// 5 s and 250000000 ns give 5250.
long long now_ms()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// The program's environment with OMP_THREAD_LIMIT replaced by 1.
std::vector<std::string> engine_environment(bool single_thread)
{
    std::vector<std::string> env;
    // The compared 17 characters include the equals sign, so a variable whose name merely begins
    // with OMP_THREAD_LIMIT is kept. The inherited entry is left out because a second one of the
    // same name would make it unclear which value counts.
    for (char** e = environ; e && *e; ++e)
        if (!single_thread || strncmp(*e, "OMP_THREAD_LIMIT=", 17) != 0)
            env.emplace_back(*e);
    if (single_thread)
        env.emplace_back("OMP_THREAD_LIMIT=1");
    return env;
}

// The pointers borrow the strings' own buffers, so `texts` must outlive the list and stay
// unchanged while it is in use.
std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> list;
    for (std::string& t : texts)
        list.push_back(&t[0]);
    // posix_spawn finds the end of both the argument and the environment list by this null
    // pointer.
    list.push_back(nullptr);
    return list;
}

// The folder the engine's own language data lies in, as "--list-langs"
// names it on its first line (between double quotes); "" when unknown.
std::string debian_data_folder(const session_info* s)
{
    std::string listing = std::string(s->cache_path) + "tess_langs.txt";
    // Removed first so that no earlier listing is left behind when the run fails.
    util_unlink(listing.c_str());
    std::vector<std::string> argv = {s->tesseract_path, "--list-langs"};
    // Calls the plain run and not autotype_engine_run_list, which would come back here through
    // autotype_engine_languages.
    if (autotype_engine_run(argv, 20, s->log_path, listing.c_str()) != 0)
        return "";
    int length = 0;
    char* text = util_read_file(listing.c_str(), &length);
    std::string folder;
    if (text) {
        const char* open = strchr(text, '"');
        const char* close = open ? strchr(open + 1, '"') : nullptr;
        const char* line_end = strchr(text, '\n');
        // Both quotes must lie on the first line. A line holding "/data/x" in quotes gives
        // /data/x; a quote that closes only on a later line leaves the folder empty.
        if (close && (!line_end || close < line_end))
            folder.assign(open + 1, (size_t)(close - open - 1));
        free(text);
    }
    // An empty folder stays empty, since the caller takes that as unknown; another gets its slash
    // so that a file name can be appended directly.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// A file of zero length counts as missing.
bool present(const std::string& path)
{
    return util_file_size(path.c_str()) > 0;
}

} // namespace

autotype_engine_settings autotype_engine_read_settings(const session_info* s)
{
    autotype_engine_settings settings;
    // A value out of range falls back to the default and is not moved to the nearest limit: mode 7
    // becomes 1, and 5000 seconds become 60, not 3600.
    if (s && s->config) {
        long mode = s->config->ReadLong("/UserPreferences/Auto-Type/EngineMode", 1);
        long seconds = s->config->ReadLong("/UserPreferences/Auto-Type/EngineSeconds", 60);
        settings.engine_mode = mode >= 0 && mode <= 3 ? (int)mode : 1;
        settings.timeout_seconds = seconds >= 1 && seconds <= 3600 ? (int)seconds : 60;
    }
    return settings;
}

std::string autotype_engine_languages(const session_info* s)
{
    const std::string data = std::string(s->cache_path) + "tessdata/";
    const std::string eng = data + "eng.traineddata";
    // The engine is asked for its data folder only when the cache has no English data, which saves
    // an extra engine start on later calls.
    if (!present(eng)) {
        std::string folder = debian_data_folder(s);
        if (!folder.empty() && present(folder + "eng.traineddata")) {
            // The target folder has to exist before the copy. A failed copy is not handled here,
            // because the presence tests below decide what is returned.
            util_mkdir_path(data.c_str());
            if (util_copy_file(eng.c_str(), (folder + "eng.traineddata").c_str()))
                report__log(s->log_path, "autotype", __LINE__, REPORT_TRACE,
                            "autotype: English OCR data copied from", folder.c_str());
        }
    }
    const bool construction = present(data + "eng_construction.traineddata");
    // Tested again, after the possible copy, so that data just brought in counts in this same
    // call.
    const bool english = present(eng);
    if (construction && english)
        return "eng_construction+eng";
    return english ? "eng" : (construction ? "eng_construction" : "");
}

std::vector<std::string> autotype_engine_argv(const char* engine, int engine_mode,
                                              const char* cache_folder,
                                              const std::string& languages,
                                              const std::string& list_path,
                                              const std::string& output_base)
{
    // Each element reaches the engine as one argument, so paths with spaces need no quoting.
    // "tessdata" is appended without a separator, so the cache folder must end in a slash.
    return {engine,
            "--oem",
            std::to_string(engine_mode),
            "--psm",
            "6",
            "--tessdata-dir",
            std::string(cache_folder) + "tessdata",
            "-l",
            languages,
            "-c",
            "tessedit_create_tsv=1",
            list_path,
            output_base};
}

std::string autotype_engine_command_text(const std::vector<std::string>& argv)
{
    // The text is for reading only; the engine is started from the vector itself, never from this
    // line.
    std::string text;
    for (const std::string& a : argv) {
        if (!text.empty())
            text += ' ';
        text += '"' + a + '"';
    }
    return text;
}

int autotype_engine_run(const std::vector<std::string>& argv, int timeout_seconds,
                        const char* log_path, const char* stdout_path, bool single_thread)
{
    report__log(log_path, "autotype", __LINE__, REPORT_TRACE, "autotype: running the OCR engine:",
                autotype_engine_command_text(argv).c_str());
    if (argv.empty() || argv[0].empty())
        return AUTOTYPE_ENGINE_NOT_STARTED;
    // Copies are needed because posix_spawn takes writable char pointers and `argv` is const.
    std::vector<std::string> args = argv;
    std::vector<std::string> env = engine_environment(single_thread);
    std::vector<char*> arg_list = pointers(args), env_list = pointers(env);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // These opens take place in the child, so the program's own standard streams are untouched. An
    // output file left from before is emptied, and a new one is readable by its owner only.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, stdout_path ? stdout_path : "/dev/null",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // A child inherits blocked and ignored signals. An empty mask and the default SIGPIPE action
    // keep the program's own choices from reaching the engine; without the two flags set below,
    // both settings would have no effect.
    sigset_t none, pipe_only;
    sigemptyset(&none);
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &pipe_only);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = -1;
    // posix_spawn returns its error number directly instead of setting errno, and takes the engine
    // path as it is, without searching PATH.
    int error = posix_spawn(&child, arg_list[0], &actions, &attributes, arg_list.data(),
                            env_list.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    int result = AUTOTYPE_ENGINE_NOT_STARTED;
    if (error == 0) {
        // A timeout of 0 or less is treated as 1 second, and the product is formed in long long so
        // that it cannot overflow an int.
        const long long deadline = now_ms() + (long long)(timeout_seconds < 1 ? 1 : timeout_seconds) * 1000;
        for (;;) {
            int status = 0;
            // With WNOHANG the call returns 0 while the engine is still running, which falls
            // through to the deadline test.
            pid_t done = waitpid(child, &status, WNOHANG);
            if (done == child) {
                // Exit codes lie in 0..255 and the failure values are negative, so the two cannot
                // be confused.
                result = WIFEXITED(status) ? WEXITSTATUS(status) : AUTOTYPE_ENGINE_SIGNALLED;
                break;
            }
            // An interrupted wait is simply tried again; another error means that the child's
            // status can no longer be had.
            if (done < 0 && errno != EINTR) {
                result = AUTOTYPE_ENGINE_SIGNALLED;
                break;
            }
            // Tested after waitpid, so an engine that ended just before the limit still delivers
            // its exit code.
            if (now_ms() >= deadline) {
                // The engine keeps nothing worth a polite ending: its
                // output is thrown away when it did not finish.
                kill(child, SIGKILL);
                // The killed child still has to be collected or it would stay as a zombie. This
                // wait may block, as SIGKILL cannot be caught.
                while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
                }
                result = AUTOTYPE_ENGINE_TIMED_OUT;
                break;
            }
            // The 5 ms pause keeps the polling from occupying a processor core.
            usleep(5000);
        }
    }
    char line[80];
    snprintf(line, sizeof line, "autotype: OCR engine ended, exit code %d", result);
    report__log(log_path, "autotype", __LINE__, REPORT_TRACE, line, nullptr);
    return result;
}

bool autotype_engine_run_list(const session_info* s, const std::string& list_path,
                              const std::string& output_base, const std::string& command_path,
                              bool* command_written)
{
    const autotype_engine_settings settings = autotype_engine_read_settings(s);
    const std::string languages = autotype_engine_languages(s);
    const std::vector<std::string> argv =
        autotype_engine_argv(s->tesseract_path, settings.engine_mode, s->cache_path, languages,
                             list_path, output_base);
    // The command file is written before the language test, so it shows the intended command even
    // when nothing is started.
    const std::string command = autotype_engine_command_text(argv);
    *command_written =
        util_write_file(command_path.c_str(), (int)command.size(), command.data()) ==
        (int)command.size();
    if (!*command_written)
        return false;
    if (languages.empty()) {
        report__log(s->log_path, "autotype", __LINE__, REPORT_TRACE,
                    "autotype: no OCR language data, the engine is not started", nullptr);
        return false;
    }
    return autotype_engine_run(argv, settings.timeout_seconds, s->log_path) == 0;
}
