// The test framework and the standard headers that nearly every test file
// includes, precompiled with the toolkit's headers for toolkit-facing test
// code (KendavorTargets.cmake).
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
