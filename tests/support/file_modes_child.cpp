// A child process that obeys file modes (file_modes_child.h).
#include "tests/support/file_modes_child.h"

#include <cstdio>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Drops every capability of the calling process (effective, permitted and
// inheritable): a root process then meets file modes as their owner does.
bool drop_capabilities()
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

int kd_run_where_file_modes_hold(const std::function<int()>& work)
{
    fflush(nullptr);
    pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (!drop_capabilities())
            _exit(255);
        int result = work();
        fflush(nullptr);
        _exit(result & 255);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
