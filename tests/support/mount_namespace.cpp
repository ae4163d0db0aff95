// The test process's own mount namespace (mount_namespace.h).
#include "tests/support/mount_namespace.h"

#include <sched.h>
#include <sys/mount.h>

bool kd_test_own_mount_namespace()
{
    static int done = -1;
    if (done < 0)
        done = unshare(CLONE_NEWNS) == 0 &&
               mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return done == 1;
}
