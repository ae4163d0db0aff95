// Runs a piece of work in a child process traced system call by system
// call, and meets its n-th call that changes files with a fault: a kill
// just before the call, or a disk that is full from that call on. Stepping
// n from 0 until the work no longer reaches it puts the fault at every
// write point of the work, in order, without any hook in the code under
// test.
#pragma once

#include <functional>

enum class write_fault {
    kill,      // SIGKILL just before the call runs
    full_disk, // that call and every later data write fail with ENOSPC
};

struct write_fault_run {
    bool supported = true; // false where calls cannot be traced (the test skips)
    bool reached = false;  // the work made the faulted call
    bool exited = false;   // the work returned by itself
    int exit_code = -1;    // what it returned (when exited)
};

// Runs `work` in a child (its result, 0..255, is the exit code) and puts
// `fault` at its file-changing call number `step` (from 0): opening for
// writing, writing, syncing, truncating, renaming, linking, deleting,
// making or removing folders. `refuse_exchanges` makes every exchange of
// two names fail as on a file system that cannot exchange them (EINVAL).
write_fault_run kd_run_with_write_fault(const std::function<int()>& work, write_fault fault,
                                        int step, bool refuse_exchanges = false);
