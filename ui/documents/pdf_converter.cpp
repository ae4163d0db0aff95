// Running the PDF converter: spawned with an argument vector, the password
// on a pipe to its standard input, bounded in time.
#include "ui/documents/pdf_converter.h"

#include "core/bridge_converter_events.h"
#include "core/bridge_message_box.h"
#include "core/report_log.h"
#include "ui/documents/process_spawn.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

// Set while a run is going on, so that a handler reached through the events
// processed during that run cannot start a second one on the same files.
bool run_in_progress = false;

// Bytes of the converter's standard error kept for the trace.
enum { ERROR_LINE_MAX = 300 };

long long now_ms()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

void trace(const char* log_path, int line, const char* message, const char* extra)
{
    report__log(log_path, __FILE__, line, REPORT_TRACE, message, extra);
}

// Writes the password and a line feed to `fd` and closes it. A converter
// that has already ended leaves a broken pipe: its SIGPIPE is blocked in
// this thread for the write and taken back afterwards, so the program is
// never ended by it and other threads' signal handling stays as it was.
void send_password(int fd, const char* password)
{
    sigset_t pipe_set, old_set;
    sigemptyset(&pipe_set);
    sigaddset(&pipe_set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_set, &old_set);
    std::string line = std::string(password) + "\n";
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += (size_t)n;
    }
    close(fd);
    struct timespec zero = {0, 0};
    while (sigtimedwait(&pipe_set, nullptr, &zero) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &old_set, nullptr);
}

// Keeps the first line of the converter's standard error in `line` and
// drops the rest. False once the pipe is closed.
bool read_errors(int fd, std::string* line, bool* line_done)
{
    char buffer[1024];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        if (n == 0)
            return false;
        for (ssize_t i = 0; i < n && !*line_done; i++) {
            if (buffer[i] == '\n' || line->size() >= ERROR_LINE_MAX)
                *line_done = true;
            else
                line->push_back(buffer[i]);
        }
    }
}

// Stops a converter that ran past its time: SIGTERM, then SIGKILL when it
// is still there two seconds later; reaps it either way.
void stop_child(pid_t child)
{
    kill(child, SIGTERM);
    long long give_up = now_ms() + 2000;
    int status = 0;
    while (now_ms() < give_up) {
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR))
            return;
        usleep(10000);
    }
    kill(child, SIGKILL);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// Starts the converter with standard input from `in_fd` (a pipe's read
// end or /dev/null), standard output to /dev/null and standard error to
// `err_fd`, with this program's environment (and the scratch setting when
// `scratch_output`). Its signal mask is emptied and SIGPIPE restored to default, so
// that it starts with a clean slate whatever this program set. -1 on
// failure.
pid_t spawn(const std::vector<std::string>& args, int in_fd, int err_fd, bool scratch_output)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The program's environment, with the scratch setting added when asked.
    static char scratch_setting[] = "PDF2IMAGE_SCRATCH_OUTPUT=1";
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "PDF2IMAGE_SCRATCH_OUTPUT=", 25) != 0)
            env.push_back(*e);
    if (scratch_output)
        env.push_back(scratch_setting);
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, in_fd, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
    process_spawn_clean_signals(&attributes);
    pid_t child = -1;
    int error = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return error == 0 ? child : -1;
}

// Waits for `child`, reading its standard error from `err_fd` and letting
// the GUI process events as `events` says. Its exit code or a failure.
int wait_child(pid_t child, int err_fd, int events, int timeout_seconds, std::string* error_line)
{
    void* token = nullptr;
    if (events != CONVERTER_NO_EVENTS) {
        token = converter_events_begin(events);
        // The GUI gets its turn once at the start as well: a converter that
        // ends before the first wait would otherwise run without one, and
        // a status text set for its run would never be shown.
        converter_events_process(token);
    }
    long long deadline = now_ms() + (long long)timeout_seconds * 1000;
    bool line_done = false;
    bool pipe_open = true;
    // Once the pipe has closed the converter is ending: its exit is looked
    // for again after a short pause that grows, so the result is taken
    // within a fraction of a millisecond instead of a whole pause later.
    useconds_t exit_pause = 100;
    int result = PDF2IMAGE_TIMED_OUT;
    for (;;) {
        int status = 0;
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            if (pipe_open)
                read_errors(err_fd, error_line, &line_done);
            result = WIFEXITED(status) ? WEXITSTATUS(status) : PDF2IMAGE_SIGNALLED;
            break;
        }
        if (done < 0 && errno != EINTR) {
            result = PDF2IMAGE_SIGNALLED;
            break;
        }
        long long left = deadline - now_ms();
        if (left <= 0) {
            stop_child(child);
            break;
        }
        // The pipe closing wakes the wait at once when the converter ends;
        // with events the GUI gets its turn at least every 20 ms.
        int slice = (int)(left < 20 ? left : 20);
        if (pipe_open) {
            struct pollfd p = {err_fd, POLLIN, 0};
            if (poll(&p, 1, slice) > 0)
                pipe_open = read_errors(err_fd, error_line, &line_done);
        } else {
            const useconds_t longest = (useconds_t)slice * 1000 / 4;
            if (exit_pause > longest)
                exit_pause = longest;
            usleep(exit_pause);
            exit_pause *= 2;
        }
        if (events != CONVERTER_NO_EVENTS)
            converter_events_process(token);
    }
    if (events != CONVERTER_NO_EVENTS)
        converter_events_end(token);
    return result;
}

const char* failure_message(int result)
{
    switch (result) {
    case PDF2IMAGE_NOT_STARTED:
        return "The pdf2image utility could not be started.";
    case PDF2IMAGE_TIMED_OUT:
        return "The pdf2image utility did not finish in time and was stopped.";
    case PDF2IMAGE_SIGNALLED:
        return "The pdf2image utility ended abnormally.";
    default:
        return nullptr;
    }
}

} // namespace

bool pdf2image_check(const char* converter, wxWindow* parent)
{
    struct stat info;
    if (converter && converter[0] && stat(converter, &info) == 0 && S_ISREG(info.st_mode) &&
        access(converter, X_OK) == 0)
        return true;
    if (parent)
        MessageBox_replace(
            "Can not view or import pdf files because a pdf2image utility can not be found.",
            "Kendavor", MB_OK | MB_ICON_INFORMATION, parent);
    return false;
}

std::string pdf2image_command_text(const std::vector<std::string>& argv)
{
    std::string text;
    for (const std::string& a : argv) {
        if (!text.empty())
            text += ' ';
        text += '"';
        text += a;
        text += '"';
    }
    return text;
}

std::string pdf2image_reason(const std::string& error_line)
{
    static const char PREFIX[] = "pdf2image: ";
    std::string text = error_line;
    if (text.compare(0, sizeof PREFIX - 1, PREFIX) == 0)
        text.erase(0, sizeof PREFIX - 1);
    size_t first = text.find_first_not_of(" \t\r\n");
    size_t last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

int pdf2image_run(const pdf2image_call& call)
{
    trace(call.log_path, __LINE__, call.trace_text, nullptr);
    trace(call.log_path, __LINE__, nullptr, pdf2image_command_text(call.argv).c_str());
    if (run_in_progress) {
        trace(call.log_path, __LINE__, "pdf2image, refused: another run is going on", nullptr);
        return PDF2IMAGE_REFUSED;
    }
    if (call.argv.empty())
        return PDF2IMAGE_NOT_STARTED;
    bool with_password = call.password && call.password[0];
    int in_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
    int in_fd = -1;
    if (with_password) {
        if (pipe2(in_pipe, O_CLOEXEC) != 0)
            return PDF2IMAGE_NOT_STARTED;
        in_fd = in_pipe[0];
    } else {
        in_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
    int result = PDF2IMAGE_NOT_STARTED;
    std::string error_line;
    if (in_fd >= 0 && pipe2(err_pipe, O_CLOEXEC) == 0) {
        pid_t child = spawn(call.argv, in_fd, err_pipe[1], call.scratch_output);
        close(err_pipe[1]);
        close(in_fd);
        in_fd = -1;
        if (child > 0) {
            if (with_password)
                send_password(in_pipe[1], call.password);
            in_pipe[1] = -1;
            fcntl(err_pipe[0], F_SETFL, O_NONBLOCK);
            run_in_progress = true;
            result = wait_child(child, err_pipe[0], call.events, call.timeout_seconds,
                                &error_line);
            run_in_progress = false;
        }
        close(err_pipe[0]);
    }
    if (in_fd >= 0)
        close(in_fd);
    if (in_pipe[1] >= 0)
        close(in_pipe[1]);

    char text[400];
    snprintf(text, sizeof text, "pdf2image ended, exit code %d:", result);
    trace(call.log_path, __LINE__, text, error_line.c_str());
    if (call.reason)
        *call.reason = result == PDF2IMAGE_EXIT_OK ? std::string() : pdf2image_reason(error_line);
    const char* message = failure_message(result);
    if (message && call.parent)
        MessageBox_replace(message, "Kendavor", MB_OK | MB_ICON_INFORMATION, call.parent);
    return result;
}
