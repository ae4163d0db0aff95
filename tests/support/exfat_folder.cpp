// Mounting a test exFAT file system (exfat_folder.h).
#include "tests/support/exfat_folder.h"

#include "tests/support/mount_namespace.h"
#include "tests/support/test_env.h"

#include <unistd.h>

namespace {

// Builds an exFAT file system in an image file, attaches it to a loop device and mounts it through
// FUSE. Each step that cannot be done leaves its reason in why_not and ends the set-up with path
// empty; the destructor undoes just the steps that succeeded.
std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace

exfat_folder::exfat_folder()
{
    if (geteuid() != 0) {
        why_not = "mounting needs root";
        return;
    }
    for (const char* tool : {"mkfs.exfat", "mount.exfat-fuse", "losetup"})
        if (!kd_test_have_program(tool)) {
            why_not = std::string(tool) + " is not installed";
            return;
        }
    // The mount namespace is asked for only once the FUSE device proves readable and writable.
    if (access("/dev/fuse", R_OK | W_OK) != 0 || !kd_test_own_mount_namespace()) {
        why_not = "no FUSE device or mount namespace";
        return;
    }
    std::string root = kd_test_make_dir("exfat");
    std::string image = root + "/stick.img";
    std::string mount_point = root + "/stick";
    int code = 0;
    kd_test_run("truncate -s 32M '" + image + "' && mkfs.exfat '" + image + "' >/dev/null 2>&1 && mkdir '" +
                    mount_point + "'",
                &code);
    if (code != 0) {
        why_not = "the exFAT image could not be made";
        return;
    }
    // losetup prints the device's name with a line end, which must go before the name is quoted in
    // later commands.
    loop_device = trimmed(kd_test_run("losetup -f --show '" + image + "' 2>/dev/null", &code));
    if (code != 0 || loop_device.empty()) {
        // Emptied so that the destructor does not try to detach a device.
        loop_device.clear();
        why_not = "no loop device";
        return;
    }
    kd_test_run("mount.exfat-fuse '" + loop_device + "' '" + mount_point + "' >/dev/null 2>&1", &code);
    if (code != 0) {
        why_not = "exfat-fuse could not mount the image";
        return;
    }
    // Set last, so a non-empty path means the mount succeeded.
    path = mount_point;
}

exfat_folder::~exfat_folder()
{
    // Unmounting goes first, as the mount still uses the loop device.
    if (!path.empty())
        kd_test_run("umount '" + path + "' 2>/dev/null");
    if (!loop_device.empty())
        kd_test_run("losetup -d '" + loop_device + "' 2>/dev/null");
}
