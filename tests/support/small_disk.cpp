// A tmpfs that fills up (small_disk.h).
#include "tests/support/small_disk.h"

#include "tests/support/mount_namespace.h"
#include "tests/support/test_env.h"

#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

// Mounts a tmpfs of the given size and fills it through one filler file. `path` is set only once
// the mount has succeeded, so an empty `path` tells the destructor and fill_to that there is
// nothing to work on.
small_disk::small_disk(long long bytes)
{
    if (geteuid() != 0 || !kd_test_own_mount_namespace()) {
        why_not = "mounting needs root and a mount namespace";
        return;
    }
    std::string mount_point = kd_test_make_dir("small_disk");
    std::string options = "size=" + std::to_string(bytes);
    if (mount("tmpfs", mount_point.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        why_not = "tmpfs could not be mounted";
        return;
    }
    path = mount_point;
}

small_disk::~small_disk()
{
    // Detaching works even while a file on it is still open.
    if (!path.empty())
        umount2(path.c_str(), MNT_DETACH);
}

bool small_disk::fill_to(long long free_bytes)
{
    struct statvfs info;
    if (path.empty() || statvfs(path.c_str(), &info) != 0)
        return false;
    long long available = (long long)info.f_bavail * (long long)info.f_frsize;
    if (available <= free_bytes)
        return true;
    // Appending lets a later call with a smaller target grow the same filler.
    int fd = open((path + "/.filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return false;
    std::vector<char> block(4096, 'f');
    long long left = available - free_bytes;
    while (left > 0) {
        // A write may take fewer bytes than asked, so `left` drops by what was written: 10000 goes
        // as 4096, 4096 and 1808 when each write is whole.
        ssize_t count = write(fd, block.data(), (size_t)(left < 4096 ? left : 4096));
        if (count <= 0)
            break;
        left -= count;
    }
    close(fd);
    return left <= 0;
}

void small_disk::empty_filler()
{
    unlink((path + "/.filler").c_str());
}
