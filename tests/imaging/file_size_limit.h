// Makes file writes of this process fail beyond a size, as on a full disk,
// for as long as the guard lives.
#pragma once

#include <csignal>
#include <sys/resource.h>

struct file_size_limit {
    explicit file_size_limit(rlim_t limit)
    {
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit small = saved;
        small.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~file_size_limit() { setrlimit(RLIMIT_FSIZE, &saved); }
    struct rlimit saved;
};
