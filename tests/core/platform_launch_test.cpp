// The real launcher: a started program runs detached with exactly its
// argument vector.
#include "core/platform_launch.h"

#include "tests/support/test_env.h"

#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(Launcher, StartsTheProgramWithItsArgumentsUntouched)
{
    std::string dir = kd_test_make_dir("launch");
    std::string odd = dir + "/a b;$(touch x)&'q'.txt";
    const char* argv[] = {"touch", odd.c_str(), nullptr};
    ASSERT_EQ(1, platform_launch(argv));
    for (int i = 0; i < 200 && access(odd.c_str(), F_OK) != 0; i++)
        usleep(10000);
    EXPECT_EQ(0, access(odd.c_str(), F_OK));
    EXPECT_NE(0, access((dir + "/x").c_str(), F_OK));
    EXPECT_NE(0, access("x", F_OK));

    const char* empty[] = {nullptr};
    EXPECT_EQ(0, platform_launch(empty));
    EXPECT_EQ(0, platform_launch(nullptr));
}

// Launches with SIGCHLD ignored, so that the system reaps the child, and
// ends the process with 0 when the launch counted as started. The alarm
// only ends a process that would otherwise wait for ever.
void launch_with_children_reaped_elsewhere()
{
    signal(SIGCHLD, SIG_IGN);
    alarm(30);
    const char* argv[] = {"true", nullptr};
    _exit(platform_launch(argv) == 1 ? 0 : 1);
}

// A child that something else reaps does not hold the caller: the launch
// still counts as started.
TEST(Launcher, AChildReapedElsewhereDoesNotHoldTheCaller)
{
    EXPECT_EXIT(launch_with_children_reaped_elsewhere(), testing::ExitedWithCode(0), "");
}

} // namespace
