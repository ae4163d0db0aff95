// The launcher of other programs: a double fork, so that the started
// program is adopted by the system and never waited for by us.
#include "core/platform_launch.h"

#include <cerrno>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int spawn_detached(const char* const* argv)
{
    pid_t child = fork();
    if (child < 0)
        return 0;
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        pid_t grandchild = fork();
        if (grandchild == 0) {
            setsid();
            execvp(argv[0], (char* const*)argv);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    pid_t waited;
    do
        waited = waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    // Reaped elsewhere (SIGCHLD ignored, another waiter): the process was
    // made, and how it ended is not ours to know.
    if (waited < 0)
        return 1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
}

platform_launcher current_launcher = spawn_detached;

} // namespace

void platform_set_launcher(platform_launcher launcher)
{
    current_launcher = launcher ? launcher : spawn_detached;
}

int platform_launch(const char* const* argv)
{
    if (!argv || !argv[0] || !argv[0][0])
        return 0;
    return current_launcher(argv);
}
