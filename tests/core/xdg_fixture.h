// A private desktop configuration for one test: XDG folders of its own,
// with helpers that write launcher entries and association files.
#pragma once

#include "tests/support/test_env.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

// Base for tests that read desktop settings: SetUp points the four XDG variables at folders under
// root, the helpers write files there, and TearDown restores the environment. A derived fixture
// that overrides either method must call this one.
class XdgTree : public testing::Test {
protected:
    void SetUp() override
    {
        root = kd_test_make_dir("xdg");
        // Parents are listed before their children, because mkdir creates a single level.
        for (const char* folder : {"/config", "/data", "/data/applications", "/sysconfig",
                                   "/sysdata", "/sysdata/applications"})
            mkdir((root + folder).c_str(), 0700);
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"}) {
            const char* value = getenv(name);
            // Saved before being overwritten below, in the same order as the names in TearDown,
            // which matches them by index. An unset variable is stored as empty text and is unset
            // again afterwards.
            saved.push_back(value ? value : "");
        }
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (root + "/sysconfig").c_str(), 1);
        setenv("XDG_DATA_DIRS", (root + "/sysdata").c_str(), 1);
    }
    void TearDown() override
    {
        const char* names[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"};
        for (int i = 0; i < 4; i++) {
            if (saved[i].empty())
                unsetenv(names[i]);
            else
                setenv(names[i], saved[i].c_str(), 1);
        }
    }
    // The id is the file name within the user's applications folder and includes any extension.
    void add_entry(const std::string& id, const std::string& text)
    {
        kd_test_write_file(root + "/data/applications/" + id, text);
    }
    void set_defaults(const std::string& text) { kd_test_write_file(root + "/config/mimeapps.list", text); }
    void add_system_list(const std::string& text)
    {
        kd_test_write_file(root + "/sysconfig/mimeapps.list", text);
    }
    void add_cache(const std::string& text)
    {
        kd_test_write_file(root + "/sysdata/applications/mimeinfo.cache", text);
    }
    std::string root;
    std::vector<std::string> saved;
};
