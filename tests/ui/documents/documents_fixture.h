// What the document tests share: a session with its own log and work
// folder, the built converter, stand-in converters written as scripts, and
// the trace log's text.
#pragma once

#include "core/records/session_info.h"
#include "core/util_string.h"
#include "tests/support/bridge_documents_recorder.h"
#include "tests/support/bridge_recorder.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>

inline std::string built_converter()
{
    return std::string(KD_BUILD_DIR) + "/bin/pdf2image";
}

// A fresh session (on the heap: the record is large) with a log and a work
// folder ending in "/" of its own.
struct documents_fixture : ::testing::Test {
    std::unique_ptr<session_info> session{new session_info()};
    std::string folder;
    std::string work;
    std::string log_path;

    void SetUp() override
    {
        folder = kd_test_make_dir("documents");
        work = folder + "/work/";
        kd_test_run("mkdir -p '" + work + "'");
        log_path = folder + "/progress_log.txt";
        session->log_path = const_cast<char*>(log_path.c_str());
        util_strncpy(session->pdf2image_path, built_converter().c_str(),
                     sizeof session->pdf2image_path);
        bridge_recorder_reset();
        bridge_recorder_documents() = documents_recording();
    }

    void TearDown() override
    {
        session->log_path = nullptr;  // not owned here
    }

    std::string log() const { return kd_test_read_file(log_path); }

    // An executable script at folder/name; its path.
    std::string script(const std::string& name, const std::string& body) const
    {
        std::string path = folder + "/" + name;
        kd_test_write_file(path, "#!/bin/sh\n" + body);
        chmod(path.c_str(), 0755);
        return path;
    }
};
