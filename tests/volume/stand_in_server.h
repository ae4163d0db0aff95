// A test fixture that starts the stand-in project server on loopback and
// gives a request context (as session_info's leading fields) pointing at it,
// with an easy handle of its own and a private trace log.
#pragma once

#include "core/records/session_info.h"
#include "core/util_string.h"
#include "tests/support/test_env.h"
#include "tools/server/kdserver.h"
#include "volume/curl_http.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

class StandInServer : public testing::Test {
protected:
    void SetUp() override
    {
        folder = kd_test_make_dir("server");
        server = kdserver_start(kdserver_options());
        ASSERT_NE(nullptr, server);
        handle = curl_http_new_handle("/etc/ssl/certs/ca-certificates.crt");
        ASSERT_NE(nullptr, handle);
        memset(&context, 0, sizeof context);
        context.curl = handle;
        log_path = folder + "/progress_log.txt";
        context.log_path = strdup(log_path.c_str());
        util_strncpy(context.version, "2.5.1", sizeof context.version);
        context.user_id = -1;
        util_strncpy(context.server_origin, kdserver_origin(server).c_str(),
                     sizeof context.server_origin);
    }

    void TearDown() override
    {
        free(context.log_path);
        free(context.user_name);
        free(context.password);
        if (handle)
            curl_easy_cleanup(handle);
        kdserver_stop(server);
    }

    // Logs the context in as a new account of the server.
    void log_in(const char* user, const char* password)
    {
        context.user_id = kdserver_add_account(server, user, password);
        ASSERT_GT(context.user_id, 0);
        context.user_name = strdup(user);
        context.password = strdup(password);
    }

    // The last request the server logged (an empty one when none).
    kdserver_request last_request()
    {
        auto requests = kdserver_requests(server);
        return requests.empty() ? kdserver_request() : requests.back();
    }

    std::string url(const std::string& path_and_query)
    {
        return kdserver_origin(server) + path_and_query;
    }

    std::string folder;
    std::string log_path;
    kdserver* server = nullptr;
    CURL* handle = nullptr;
    request_context context;
};
