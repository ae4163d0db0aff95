// The real launcher: a started program runs detached with exactly its
// argument vector.
#include "core/platform_launch.h"

#include "tests/support/test_env.h"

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

} // namespace
