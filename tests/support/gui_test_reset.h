// What one test of a GUI test program leaves behind for the next: the GUI
// programs run the tests of a suite one after another in one process, and
// each test must find what a process of its own would give it.
#pragma once

#include <functional>

namespace testing {
class TestEventListener;
}

// A listener that, before each test but the first, runs the resets added
// by kd_test_reset_before_each_test, then puts back the environment
// variables and the run's configuration as they were when the run began
// (or when kd_test_keep_config last said), points the per-user data,
// cache and temporary folders at fresh ones, and clears the event hook a
// test set. Installed by the GUI test main.
testing::TestEventListener* kd_test_reset_listener();

// Adds `reset` to what runs before each later test, ahead of the
// configuration's restore (a reset that closes windows may write their
// places there): for shared set-up made on first use, such as the window
// tests' main frame.
void kd_test_reset_before_each_test(std::function<void()> reset);

// From now on, each test starts from the configuration as it is now: for
// the set-up a whole run shares (the window tests' main frame, made by the
// first test that needs it, writes its own entries).
void kd_test_keep_config();
