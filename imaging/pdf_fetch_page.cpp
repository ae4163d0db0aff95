// Rendering one PDF page through the PDF converter, started with an
// argument vector and a time-out, the password on its standard input.
#include "imaging/pdf_fetch_page.h"

#include "core/report_log.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// True for an existing regular file.
bool file_exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Waits for `child` up to `timeout_seconds`; kills it when it is still
// running then. Its exit status, or -1.
int wait_for(pid_t child, int timeout_seconds)
{
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        int status = 0;
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno != EINTR)
            return -1;
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec - start.tv_sec >= timeout_seconds) {
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return -1;
        }
        usleep(5000);
    }
}

} // namespace

int pdf_run_converter(const char* const* argv, const char* input, int timeout_seconds)
{
    int in[2];
    if (!argv || !argv[0] || pipe2(in, O_CLOEXEC) != 0)
        return -1;
    pid_t child = fork();
    if (child < 0) {
        close(in[0]);
        close(in[1]);
        return -1;
    }
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        dup2(in[0], 0);
        int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) {
            dup2(null_fd, 1);
            dup2(null_fd, 2);
        }
        execv(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    close(in[0]);
    // The converter reads a password only when the PDF asks for one; a
    // converter that never reads must not block us on a full pipe.
    signal(SIGPIPE, SIG_IGN);
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    std::string line = std::string(input ? input : "") + "\n";
    ssize_t ignored = write(in[1], line.data(), line.size());
    (void)ignored;
    close(in[1]);
    return wait_for(child, timeout_seconds);
}

bool pdf_fetch_page_image(const char* converter, const char*, const char* pdf_path,
                          const char* base, int page, int, int render_flag, int, int render_dpi,
                          int, void*, wxWindow*, const char* log_path, const char* password,
                          wxWindow*)
{
    if (!converter || !pdf_path || !base || !*base)
        return false;
    std::string jpg = std::string(base) + ".jpg";
    std::string tif = std::string(base) + ".tif";
    unlink(jpg.c_str());
    unlink(tif.c_str());
    std::string dpi = std::to_string(render_dpi);
    std::string mode = std::to_string(render_flag);
    std::string number = std::to_string(page);
    const char* argv[] = {converter, "extract", pdf_path, dpi.c_str(), mode.c_str(),
                          number.c_str(), base, nullptr};
    report__log(log_path, __FILE__, __LINE__, REPORT_TRACE, "pdf_fetch_page_image, extract",
                pdf_path);
    int status = pdf_run_converter(argv, password, PDF_PAGE_TIMEOUT_SECONDS);
    if (status != 0) {
        char text[64];
        snprintf(text, sizeof text, "converter status %d", status);
        report__log(log_path, __FILE__, __LINE__, REPORT_TRACE, "pdf_fetch_page_image, failed",
                    text);
        unlink(jpg.c_str());
        unlink(tif.c_str());
        return false;
    }
    return file_exists(jpg) || file_exists(tif);
}
