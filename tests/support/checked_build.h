// How much slower the test build runs our code: 1 in the plain build, more
// in the checked build (scripts/sanitize: address, undefined-behaviour and
// leak checkers), where every allocation records its whole stack and every
// access is checked. Tests that wait on the real program, or repeat work
// many times to prove a property, size their waits and rounds by it rather
// than by figures that only hold on the plain build.
#pragma once

#ifdef KD_CHECKED_BUILD
// Starting the program, opening the sample project and signing in took
// seven to nine times as long under the checkers as in the plain build, on
// the same four idle cores; the factor leaves room for a busy machine.
constexpr int kd_test_slowdown = 10;
#else
constexpr int kd_test_slowdown = 1;
#endif

// The checkers' settings a program started by a test keeps from the test's
// own environment: where its report goes (the leak judge reads it there)
// and how whole its allocation stacks are (without them the toolkit's
// frames cut a stack short, and a leak cannot be told ours or not).
constexpr const char* kd_test_checker_settings[] = {"ASAN_OPTIONS", "LSAN_OPTIONS",
                                                    "UBSAN_OPTIONS"};
