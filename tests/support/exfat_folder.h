// A folder on a small exFAT file system, as on a USB stick: no hard links,
// no permissions. The image is made at test time (exfatprogs), attached to
// a loop device and mounted with exfat-fuse in this process's own mount
// namespace, so the mount ends with the test even when it is killed.
// Needs root; where that or a tool is missing the folder stays empty and
// `why_not` says why (the test skips).
#pragma once

#include <string>

struct exfat_folder {
    std::string path;
    std::string why_not;
    exfat_folder();
    ~exfat_folder();
    exfat_folder(const exfat_folder&) = delete;
    exfat_folder& operator=(const exfat_folder&) = delete;

private:
    std::string loop_device;
};
