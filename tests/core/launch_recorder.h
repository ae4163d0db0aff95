// A recorder in place of the launcher of other programs: each start is
// kept as its argument vector, and nothing runs.
#pragma once

#include "core/platform_launch.h"

#include <string>
#include <vector>

inline std::vector<std::vector<std::string>>& recorded_launches()
{
    static std::vector<std::vector<std::string>> launches;
    return launches;
}

inline int record_launch(const char* const* argv)
{
    std::vector<std::string> args;
    for (; *argv; argv++)
        args.push_back(*argv);
    recorded_launches().push_back(args);
    return 1;
}

// Installs the recorder for the life of the object.
struct launch_recorder {
    launch_recorder()
    {
        recorded_launches().clear();
        platform_set_launcher(record_launch);
    }
    ~launch_recorder() { platform_set_launcher(nullptr); }
};
