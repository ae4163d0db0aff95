// Runs a piece of work where file modes hold: in a child process that has
// given up the super-user's right to pass over them. Tests run as root
// too, and a root process writes a file of mode 0444 all the same, so a
// test of what a user meets with a read-only file runs its work here.
#pragma once

#include <functional>

// Runs `work` in a child without the capabilities that override file modes
// (the child stays the same user, so it still owns the test's files) and
// returns its result (0..255), or -1 when the child could not be made or
// did not end by itself.
int kd_run_where_file_modes_hold(const std::function<int()>& work);
