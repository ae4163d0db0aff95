// Running work where file modes hold: in a child process that has given up
// the super-user's right to pass over them, or on the calling thread for a
// while. Tests run as root too, and a root process writes a file of mode
// 0444 all the same, so a test of what a user meets with a read-only file
// runs its work in one of these.
#pragma once

#include <functional>

// Runs `work` in a child without the capabilities that override file modes
// (the child stays the same user, so it still owns the test's files) and
// returns its result (0..255), or -1 when the child could not be made or
// did not end by itself.
int kd_run_where_file_modes_hold(const std::function<int()>& work);

// While it lives, file modes hold for the thread that made it: the
// thread's effective capabilities are lowered (and access() no longer
// lends a root thread its permitted ones); they come back when it ends. A
// window test uses it around what runs on the GUI thread, where a child
// process cannot drive the windows. Nothing changes for a thread without
// those capabilities.
class kd_file_modes_on_this_thread {
public:
    kd_file_modes_on_this_thread();
    ~kd_file_modes_on_this_thread();
    kd_file_modes_on_this_thread(const kd_file_modes_on_this_thread&) = delete;
    kd_file_modes_on_this_thread& operator=(const kd_file_modes_on_this_thread&) = delete;

private:
    int secure_bits_ = -1;   // the thread's securebits before, -1 when unread
    bool lowered_ = false;   // the effective capabilities were lowered
    unsigned effective_[2] = {}; // the thread's effective capabilities before
};
