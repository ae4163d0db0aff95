// A session signed in to the stand-in server as the account "ann", as the
// whole-project copy tests and benchmarks use it. Header-only, so that the
// benchmarks need no test library.
#pragma once

#include "core/records/session_info.h"
#include "core/util_string.h"
#include "tools/server/kdserver.h"
#include "volume/curl_http.h"

#include <cstring>
#include <string>

// Gives `s` an HTTP handle, the trace log "progress_log.txt" in `root`
// (ending with "/"), the client version, the server's address and the
// account "ann" (password "secret"), added to `server` here.
inline void copy_sign_in(session_info* s, kdserver* server, const std::string& root)
{
    s->curl = curl_http_new_handle("/etc/ssl/certs/ca-certificates.crt");
    s->log_path = strdup((root + "progress_log.txt").c_str());
    util_strncpy(s->version, "2.5.1", sizeof s->version);
    util_strncpy(s->server_origin, kdserver_origin(server).c_str(), sizeof s->server_origin);
    s->user_id = kdserver_add_account(server, "ann", "secret");
    s->user_name = strdup("ann");
    s->password = strdup("secret");
}
