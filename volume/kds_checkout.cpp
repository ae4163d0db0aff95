// The server verbs of a project's check-out (see kds_checkout.h).
#include "volume/kds_checkout.h"

#include "core/report_log.h"
#include "core/util_string.h"
#include "volume/kds_verb.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace {

// Takes, keeps and gives back a project's check-out, with one request function for each step. The
// three share a body of user and project id, to which they add the location and their own
// elements. Taking and giving back send one request, while the keep-alive repeats its request
// after silence or a "retry" reply and waits between tries through a replaceable sleep function.
// The helpers need just a `request_context`, so the keep-alive can run without a full session.
// Progress and lost check-outs go to the report log.
const char* const SOURCE = "kds_checkout";
const int KEEPALIVE_TRIES = 5;
const int SLEEP_AFTER_RETRY_MS = 3000;
const int SLEEP_AFTER_SILENCE_MS = 6000;

void real_sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// One pointer for the whole process: replacing it changes the waits of every later keep-alive,
// whichever context it runs on.
kds_sleep_function sleep_function = real_sleep;

void trace(const request_context* session, int line, int level, const char* message,
           const char* extra = nullptr)
{
    report__log(session->log_path, SOURCE, line, level, message, extra);
}

// The location element of a kind; the keep-alive also names unknown kinds.
void add_location(std::string* body, int kind, bool name_unknown)
{
    // Kind 4 goes out as "zad". Kind 2 has no name: a check-out or check-in then carries no
    // location element, while a keep-alive sends "error: 2" in it.
    const char* name = kind == 1 ? "server" : kind == 3 ? "local" : kind == 4 ? "zad" : nullptr;
    if (name) {
        body->append("<location>").append(name).append("</location>");
    } else if (name_unknown) {
        char element[64];
        snprintf(element, sizeof element, "<location>error: %d</location>", kind);
        body->append(element);
    }
}

std::string project_body(const request_context* session, int project_id)
{
    std::string body;
    kds_body_start(&body, session->user_id);
    kds_add_number(&body, "project_id", project_id);
    return body;
}

} // namespace

void kds_checkout_set_sleep(kds_sleep_function sleep)
{
    sleep_function = sleep ? sleep : real_sleep;
}

int kds_checkout_project(session_info* session, int project_id, int location_kind,
                         char* status_text, int status_size, char* message, int message_size,
                         wxWindow* parent)
{
    // Emptied before anything can fail, so after a missing reply the caller does not show an old
    // message.
    if (message && message_size > 0)
        message[0] = 0;
    trace(session, __LINE__, REPORT_TRACE, "kds_checkout_project, top");
    std::string body = project_body(session, project_id);
    add_location(&body, location_kind, false);
    kds_reply reply;
    if (!reply.send(session, "write=checkout_project", &body, parent))
        return 0;
    char value[1001];
    // A reply that starts with something other than status is passed on as it came, for the caller
    // to interpret.
    if (!reply.read("status", value, sizeof value)) {
        if (message && message_size > 0)
            util_strncpy(message, reply.text, message_size);
        return 0;
    }
    // Copied before success is read, so `status_text` can be filled although the call gives 0.
    if (status_text && status_size > 0)
        util_strncpy(status_text, value, status_size);
    if (!reply.read("success", value, sizeof value))
        return 0;
    if (message && message_size > 0) {
        // A success element with a value means the caller needs the whole reply. With an empty
        // value the message is the text from the reader's position on, and it stays empty when
        // nothing follows.
        if (value[0])
            util_strncpy(message, reply.text, message_size);
        else if (reply.reader.position < reply.length)
            util_strncpy(message, reply.text + reply.reader.position, message_size);
    }
    trace(session, __LINE__, REPORT_TRACE, "kds_checkout_project, success");
    return 1;
}

int kds_checkout_keepalive(const request_context* session, long idle_time, int project_id,
                           int location_kind, char* message, int message_size)
{
    trace(session, __LINE__, REPORT_DETAIL, "kds_checkout_keepalive");
    trace(session, __LINE__, REPORT_DETAIL,
          session->user_name ? "username =" : "username = NULL", session->user_name);
    // The body is built once and sent again unchanged, so `idle_time` stays that of the first try
    // even after several waits.
    std::string body = project_body(session, project_id);
    kds_add_number(&body, "idle_time", idle_time);
    add_location(&body, location_kind, true);
    const char* const verb = "write=checkout_keepalive";

    for (int attempt = 1; attempt <= KEEPALIVE_TRIES; attempt++) {
        kds_reply reply;
        // Silence and "retry" share one count of tries. The fifth gives up without sleeping, so
        // five silent tries wait 4 x 6,000 = 24,000 ms besides the requests themselves. The sleep
        // holds up the calling thread.
        if (!reply.send(session, verb, &body, nullptr, 1, 1)) {
            if (attempt == KEEPALIVE_TRIES)
                return -1;
            sleep_function(SLEEP_AFTER_SILENCE_MS);
            continue;
        }
        char value[1001];
        // A reply that cannot be read is final and is not tried again, unlike no reply at all.
        if (!reply.read(nullptr, value, sizeof value)) {
            if (message && message_size > 0)
                util_strncpy(message, "Error parsing server reply", message_size);
            return 0;
        }
        // The server has answered that the check-out is gone, so trying again would not help; the
        // request and the error are logged for later tracing.
        if (strcmp(reply.tag(), "error") == 0) {
            trace(session, __LINE__, REPORT_TRACE, "error, checkout lost, verb =", verb);
            trace(session, __LINE__, REPORT_TRACE, " data =", body.c_str());
            char line[80];
            snprintf(line, sizeof line, " - bytes_read = %d", reply.length);
            trace(session, __LINE__, REPORT_TRACE, line, value);
            snprintf(line, sizeof line, "epoch time: %jd", (intmax_t)time(nullptr));
            trace(session, __LINE__, REPORT_TRACE, line);
            if (message && message_size > 0) {
                std::string text = std::string("Keep-Alive Error Message:\n") + value;
                util_strncpy(message, text.c_str(), message_size);
            }
            return 0;
        }
        if (strcmp(reply.tag(), "success") == 0) {
            trace(session, __LINE__, REPORT_DETAIL, "keepalive returning success");
            return 1;
        }
        // Any other tag counts as refused and leaves `message` as the caller had it, so callers
        // should empty it before the call.
        if (strcmp(reply.tag(), "retry") != 0)
            return 0;
        if (attempt == KEEPALIVE_TRIES)
            return -1;
        sleep_function(SLEEP_AFTER_RETRY_MS);
    }
    return -1;
}

int kds_checkin_project(session_info* session, int project_id, int location_kind,
                        wxWindow* parent)
{
    trace(session, __LINE__, REPORT_TRACE, "kds_checkin_project, top");
    std::string body = project_body(session, project_id);
    add_location(&body, location_kind, false);
    body.append("<timed_out>false</timed_out>");
    kds_reply reply;
    if (!reply.send(session, "write=checkin_project", &body, parent)) {
        trace(session, __LINE__, REPORT_TRACE, "kds_checkin_project NULL from server");
        return 0;
    }
    char value[1001];
    // The tag is demanded of the first element, so an error reply reads as a failure.
    int ok = reply.read("success", value, sizeof value);
    trace(session, __LINE__, REPORT_TRACE,
          ok ? "kds_checkin_project, success" : "kds_checkin_project, failure");
    return ok;
}
