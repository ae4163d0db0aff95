// A fixture for the server verbs: the stand-in server on loopback, a
// logged-in account and a `session_info` whose request context points at
// it, with helpers that read the server's request log.
#pragma once

#include "core/records/session_info.h"
#include "core/util_file.h"
#include "tests/support/bridge_recorder.h"
#include "tests/volume/stand_in_server.h"
#include "tools/server/kdserver_text.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Message boxes need only a parent that is not null.
inline wxWindow* verb_parent()
{
    return reinterpret_cast<wxWindow*>(0x1000);
}

class VerbServer : public StandInServer {
protected:
    void SetUp() override
    {
        StandInServer::SetUp();
        log_in("estimator", "secret pw");
        session = static_cast<session_info*>(calloc(1, sizeof(session_info)));
        ASSERT_NE(nullptr, session);
        sync_session();
        bridge_recorder_reset();
        bridge_recorder_checkouts_lost().clear();
        kdserver_clear_requests(server);
    }

    void TearDown() override
    {
        free(session); // its pointers are the context's, freed by the base
        StandInServer::TearDown();
    }

    // Copies the request context into the session's leading fields.
    void sync_session() { *static_cast<request_context*>(session) = context; }

    std::vector<kdserver_request> requests() { return kdserver_requests(server); }

    // The decoded elements of the last request's body.
    std::vector<std::pair<std::string, std::string>> last_body()
    {
        return kdserver_body_elements(last_request().body);
    }

    std::string user_scope() { return kdserver_user_scope(context.user_id); }

    void fault(const char* verb, kdserver_fault_kind kind, const std::string& tag = "",
               const std::string& text = "", int count = 1)
    {
        kdserver_fault f;
        f.kind = kind;
        f.tag = tag;
        f.text = text;
        f.count = count;
        kdserver_set_fault(server, verb, f);
    }

    std::vector<recorded_message_box>& boxes() { return bridge_recorder_message_boxes(); }

    session_info* session = nullptr;
};

// The bytes of a file, "(none)" when it cannot be read.
inline std::string read_all(const std::string& path)
{
    int length = 0;
    char* data = util_read_file(path.c_str(), &length);
    std::string text = data ? std::string(data, (size_t)length) : std::string("(none)");
    free(data);
    return text;
}

// A text with every character that has a meaning in XML, a query or an
// address, and non-ASCII letters.
inline const char* awkward_text()
{
    return "A&B <c> #1 50% \"q\" 'a' Zoë 東京";
}
