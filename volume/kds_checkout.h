// The server verbs of a project's check-out: taking it, keeping it alive
// while the estimator works, and giving it back. The location kind is the
// kind of the project handled: 1 server, 3 local, 4 file server.
#pragma once

struct request_context;
struct session_info;
class wxWindow;

// POST "write=checkout_project". Empties `message` first. 1 when the reply
// is status (copied into `status_text`) followed by success; then
// `message` gets the whole reply when the success value is not empty, else
// what follows the success element. A reply that does not begin with
// status is copied whole into `message` (a question, an upgrade request)
// and gives 0, as does status without success or no reply.
int kds_checkout_project(session_info* session, int project_id, int location_kind,
                         char* status_text, int status_size, char* message, int message_size,
                         wxWindow* parent);

// POST "write=checkout_keepalive" with the idle time in seconds; up to five
// tries, 12 s each, no window: 6,000 ms sleep after no reply, 3,000 ms
// after retry. 1 alive; 0 lost or refused (`message` says why on error or
// an unreadable reply); -1 when the fifth try got no reply or retry. Sent
// on the context's own handle (the main timer's connection, or the
// session's).
int kds_checkout_keepalive(const request_context* session, long idle_time, int project_id,
                           int location_kind, char* message, int message_size);

// POST "write=checkin_project" with "<timed_out>false</timed_out>"; 1 when
// the first element is success.
int kds_checkin_project(session_info* session, int project_id, int location_kind,
                        wxWindow* parent);

// How the keep-alive waits between tries. Tests replace it to count the
// waits without waiting; null restores the real sleep.
typedef void (*kds_sleep_function)(int milliseconds);
void kds_checkout_set_sleep(kds_sleep_function sleep);
