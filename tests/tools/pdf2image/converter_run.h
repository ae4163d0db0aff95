// Runs the built converter program with an argument vector, as the program
// does: optional text on its standard input, its exit status and standard
// error captured.
#pragma once

#include "tests/support/test_env.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct converter_result {
    int exit_code = -1;  // -1 when it did not end normally
    std::string error;   // standard error
};

inline std::string converter_path()
{
    return std::string(KD_BUILD_DIR) + "/bin/pdf2image";
}

// Runs pdf2image with `arguments`. With `input` null, standard input is
// /dev/null; otherwise it is a pipe that carries `input` and is then closed.
// `in_child` (may be empty) runs in the child just before the program
// starts: a setting in its environment, a limit on file sizes.
inline converter_result run_converter(const std::vector<std::string>& arguments,
                                      const char* input = nullptr,
                                      const std::function<void()>& in_child = nullptr)
{
    converter_result result;
    int in_pipe[2], err_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(err_pipe) != 0)
        return result;
    std::string program = converter_path();
    pid_t child = fork();
    if (child == 0) {
        if (input) {
            dup2(in_pipe[0], 0);
        } else {
            int null_fd = open("/dev/null", O_RDONLY);
            dup2(null_fd, 0);
        }
        dup2(err_pipe[1], 2);
        close(in_pipe[0]);
        close(in_pipe[1]);
        close(err_pipe[0]);
        close(err_pipe[1]);
        if (in_child)
            in_child();
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(in_pipe[0]);
    close(err_pipe[1]);
    // The converter reads standard input only when the PDF asks for a
    // password; a write after it ended must not end the test.
    signal(SIGPIPE, SIG_IGN);
    if (input) {
        std::string text = input;
        ssize_t written = write(in_pipe[1], text.data(), text.size());
        (void)written;
    }
    close(in_pipe[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(err_pipe[0], buffer, sizeof buffer)) > 0)
        result.error.append(buffer, (size_t)n);
    close(err_pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline bool file_exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// One line on standard error, beginning with the program's name.
inline bool one_error_line(const std::string& error)
{
    return error.rfind("pdf2image: ", 0) == 0 && error.find('\n') == error.size() - 1;
}
