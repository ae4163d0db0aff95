// Work run where file modes hold (file_modes_child.h).
#include "tests/support/file_modes_child.h"

#include <cstdio>
#include <linux/capability.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool set_capabilities(__user_cap_data_struct* data)
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

bool get_capabilities(__user_cap_data_struct* data)
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

// Drops every capability of the calling process (effective, permitted and
// inheritable): a root process then meets file modes as their owner does.
bool drop_capabilities()
{
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    return set_capabilities(data);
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

kd_file_modes_on_this_thread::kd_file_modes_on_this_thread()
{
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (!get_capabilities(data) || (data[0].effective == 0 && data[1].effective == 0))
        return;
    effective_[0] = data[0].effective;
    effective_[1] = data[1].effective;
    // access() checks a root thread with its permitted set unless the
    // thread asks for no such fix-up; the bits go back before it ends.
    secure_bits_ = prctl(PR_GET_SECUREBITS);
    if (secure_bits_ >= 0 &&
        prctl(PR_SET_SECUREBITS, (unsigned long)secure_bits_ | SECBIT_NO_SETUID_FIXUP) != 0)
        secure_bits_ = -1;
    data[0].effective = 0;
    data[1].effective = 0;
    lowered_ = set_capabilities(data);
}

kd_file_modes_on_this_thread::~kd_file_modes_on_this_thread()
{
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (lowered_ && get_capabilities(data)) {
        data[0].effective = effective_[0];
        data[1].effective = effective_[1];
        set_capabilities(data);
    }
    if (secure_bits_ >= 0)
        prctl(PR_SET_SECUREBITS, (unsigned long)secure_bits_);
}
