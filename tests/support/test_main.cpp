// main() of the test programs that need no display.
#include "tests/support/test_env.h"

#include <clocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    kd_test_prepare_environment();
    setlocale(LC_ALL, "C.UTF-8");
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    kd_test_remove_environment();
    return result;
}
