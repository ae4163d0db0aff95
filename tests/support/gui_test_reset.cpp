// Putting back, before each test, what an earlier test of the same process
// changed (gui_test_reset.h).
#include "tests/support/gui_test_reset.h"

#include "tests/support/config_snapshot.h"
#include "tests/support/gui_test.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <wx/fileconf.h>

extern char** environ;

namespace {

using environment = std::map<std::string, std::string>;

environment environment_now()
{
    environment now;
    for (char** entry = environ; *entry; entry++) {
        const char* equals = strchr(*entry, '=');
        if (equals)
            now[std::string(*entry, (size_t)(equals - *entry))] = equals + 1;
    }
    return now;
}

void environment_restore(const environment& was)
{
    for (const auto& entry : environment_now())
        if (!was.count(entry.first))
            unsetenv(entry.first.c_str());
    for (const auto& entry : was)
        setenv(entry.first.c_str(), entry.second.c_str(), 1);
}

// Points the per-user data, cache and temporary folders at fresh ones for
// test `number`: what a test leaves there (an upload queue, cached files,
// temporary files of a fixed name) is not the next test's. HOME and the
// configuration folder stay; the configuration is put back instead.
void fresh_user_folders(int number)
{
    const std::string base = kd_test_home() + "/test-" + std::to_string(number);
    const char* folders[][2] = {{"XDG_DATA_HOME", "/.local/share"},
                                {"XDG_CACHE_HOME", "/.cache"},
                                {"TMPDIR", "/tmp"}};
    for (auto& folder : folders) {
        const std::string path = base + folder[1];
        std::error_code error;
        std::filesystem::create_directories(path, error);
        setenv(folder[0], path.c_str(), 1);
    }
}

int tests_started = 0;
bool config_kept = false;
config_snapshot kept_config;
environment run_environment;
bool environment_taken = false;
std::vector<std::function<void()>> resets;

class reset_listener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        if (!environment_taken) {
            run_environment = environment_now();
            environment_taken = true;
        } else {
            for (const auto& reset : resets)
                reset();
            environment_restore(run_environment);
            fresh_user_folders(tests_started);
        }
        tests_started++;
        if (!config_kept)
            kd_test_keep_config();
        else
            config_snapshot__restore(kd_test_config(), kept_config);
        kd_test_set_event_hook(nullptr);
    }
};

} // namespace

testing::TestEventListener* kd_test_reset_listener()
{
    return new reset_listener;
}

void kd_test_keep_config()
{
    kept_config = config_snapshot__take(kd_test_config());
    config_kept = true;
}

void kd_test_reset_before_each_test(std::function<void()> reset)
{
    resets.push_back(std::move(reset));
}
