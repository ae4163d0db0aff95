// The stand-in server on loopback with an account, a request record of
// the upload thread's kind pointing at it, and sheets registered for
// given bytes.
#pragma once

#include "tests/ui/session/session_fixture.h"

#include "tools/server/kdserver.h"
#include "tools/server/kdserver_text.h"
#include "volume/curl_http.h"

#include <dirent.h>

struct server_account {
    kdserver* server = nullptr;
    request_context record;
    std::string log_path;

    explicit server_account(const std::string& folder, int port = 0)
    {
        kdserver_options options;
        options.port = port;
        server = kdserver_start(options);
        memset(&record, 0, sizeof record);
        record.curl = curl_http_new_handle("/etc/ssl/certs/ca-certificates.crt");
        log_path = folder + "progress_log.txt";
        record.log_path = strdup(log_path.c_str());
        util_strncpy(record.version, "2.5.1", sizeof record.version);
        if (!server)
            return;
        util_strncpy(record.server_origin, kdserver_origin(server).c_str(),
                     sizeof record.server_origin);
        record.user_id = kdserver_add_account(server, "ann", "secret");
        record.user_name = strdup("ann");
        record.password = strdup("secret");
    }
    ~server_account()
    {
        free(record.log_path);
        free(record.user_name);
        free(record.password);
        if (record.curl)
            curl_easy_cleanup(record.curl);
        kdserver_stop(server);
    }

    // Registers sheet `file_id` of volume 7 (sheet id = file id) for
    // `bytes` with `status`.
    void sheet(int file_id, const std::string& bytes, const char* status, long long mtime = 0)
    {
        kdserver_sheet s;
        s.volume_id = 7;
        s.sheet_id = file_id;
        s.file_id = file_id;
        s.file_size = (int)bytes.size();
        s.file_sha = kdserver_sha1_hex(bytes);
        s.upload_status = status;
        s.mtime = mtime;
        kdserver_put_sheet(server, s);
    }

    // The upload status the server holds for sheet `file_id`.
    std::string status_of(int file_id)
    {
        kdserver_sheet s;
        return kdserver_get_sheet(server, 7, file_id, &s) == 1 ? s.upload_status : "";
    }

    // How many requests of verb `name` ("file", "upload_request") arrived.
    int count(const char* name)
    {
        int n = 0;
        for (const kdserver_request& r : kdserver_requests(server))
            if (r.param("write") == name || r.param("read") == name)
                n++;
        return n;
    }
};

// Makes the session's account that of `record`, so the entries it adds
// are the record's.
inline void same_account(session_info* session, const request_context& record)
{
    util_strncpy(session->server_origin, record.server_origin, sizeof session->server_origin);
    free(session->user_name);
    session->user_name = strdup(record.user_name);
}

// True when some file directly in `folder` holds exactly `bytes`.
inline bool folder_holds(const std::string& folder, const std::string& bytes)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        if (kd_test_read_file(folder + entry->d_name) == bytes)
            found = true;
    }
    closedir(dir);
    return found;
}
