// The stand-in project server over https for the window tests: a CA of its
// own made in a test folder, trusted by the frame's connection.
#pragma once

#include "core/records/session_info.h"
#include "tools/server/kdserver.h"
#include "volume/curl_http.h"

#include <curl/curl.h>

#include <string>

// Starts the server with a CA and certificate made in `folder` and makes
// the session's connection trust that CA; its origin goes to `origin`.
// Null when openssl or the server failed.
inline kdserver* https_stand_in_start(session_info& s, const std::string& folder,
                                      std::string* origin)
{
    std::string ca, cert, key;
    if (kdserver_make_test_ca(folder, &ca, &cert, &key) != 1)
        return nullptr;
    kdserver_options options;
    options.https = true;
    options.cert_path = cert;
    options.key_path = key;
    kdserver* server = kdserver_start(options);
    if (!server)
        return nullptr;
    *origin = kdserver_origin(server);
    if (!s.curl)
        s.curl = curl_http_new_handle(ca.c_str());
    curl_easy_setopt(s.curl, CURLOPT_CAINFO, ca.c_str());
    return server;
}
