// Test environment shared by every test program.
#pragma once

#include <cstddef>
#include <string>

// The private folder of this test run, set as HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME, XDG_CACHE_HOME and TMPDIR before any test starts, and
// removed when the run ends.
const std::string& kd_test_home();

// Makes the run's private folder and points the environment at it. Called
// once by the test mains before anything else.
void kd_test_prepare_environment();
// Removes the run's private folder (unless KD_KEEP_TEST_HOME is set).
void kd_test_remove_environment();

// A fresh, empty folder under the run's private folder, unique per call.
std::string kd_test_make_dir(const char* name_hint);

// Whole-file helpers for assertions.
std::string kd_test_read_file(const std::string& path);
bool kd_test_write_file(const std::string& path, const std::string& bytes);

// Runs a shell command line made by the test (for tools such as tiffinfo
// that confirm our output) and returns its standard output; *exit_code gets
// the exit status.
std::string kd_test_run(const std::string& command_line, int* exit_code = nullptr);

// A test that moves the X server's one pointer or reads the screen cannot
// run beside other GUI tests on a shared display. Such a test calls this
// first: on the shared display it runs the current test again in a child
// process on an X server of its own (scripts/own-display), reports the
// child's failures as its own and returns true (the test then returns); in
// that child, or when the suite already gave it a display of its own, it
// returns false and the test goes on.
bool kd_test_on_own_display();

// A test of state that lasts for the whole run of the program (what was
// reported once stays reported) cannot follow other tests in one process.
// Such a test calls this first: it runs the current test again in a child
// process of its own, reports the child's failures as its own and returns
// true (the test then returns); in that child it returns false and the
// test goes on.
bool kd_test_in_own_process();

// A test of what the code does when memory runs out calls this first with
// the size in bytes of the allocation that is to fail: it runs the current
// test again in a child process in which every calloc and realloc of
// exactly `bytes` bytes fails (alloc_fault_preload.cpp, preloaded),
// reports the child's failures as its own and returns true (the test then
// returns); in that child it returns false and the test goes on. Under the
// sanitizers, whose runtime must be loaded first, it skips the test and
// returns true.
bool kd_test_with_failing_allocation(size_t bytes);

// True when `program` is on the PATH.
bool kd_test_have_program(const char* program);
