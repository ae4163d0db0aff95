// A small file system that fills up for real: a tmpfs mounted in the test
// process's own mount namespace, and a filler file that leaves a chosen
// number of bytes free. Needs root; otherwise `path` stays empty and
// `why_not` says why (the test skips).
#pragma once

#include <string>

struct small_disk {
    std::string path;
    std::string why_not;
    explicit small_disk(long long bytes);
    ~small_disk();
    small_disk(const small_disk&) = delete;
    small_disk& operator=(const small_disk&) = delete;

    // Grows the filler until at most `free_bytes` stay free. True when done.
    bool fill_to(long long free_bytes);
    // Removes the filler: the space comes back.
    void empty_filler();
};
