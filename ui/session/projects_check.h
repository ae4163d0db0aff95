// Keeping a project's check-out: the main timer's keep-alive tick (with the
// idle limit and the count of unanswered requests), closing the project
// when the check-out is lost, checking it in, the keep-alive of long loops
// and the server's daily check-out message. Everything runs on the GUI
// thread; the tick's request goes through the main timer's own connection.
#pragma once

// project_checkout_lost (closing the project after a lost check-out) is
// declared with the verbs' bridges.
#include "core/bridge_checkout_lost.h"
// The keep-alive tick and check-in are declared with the shell's session
// bridges, which the main timer and closing call.
#include "app/bridge_session.h"
#include "ui/documents/bridge_import_upload.h"

struct session_info;
struct frame_info;
struct view;
struct vector;
class wxWindow;

// Idle seconds up to which a keep-alive is still sent; more loses the
// check-out without asking the server.
enum { KEEPALIVE_IDLE_LIMIT = 5459 };
// Idle seconds beyond which the idle time is taken for a clock fault: it
// is reported and counted from now.
enum { KEEPALIVE_IDLE_RESET = 1000000 };
// Unanswered keep-alives in a row that lose the check-out.
enum { KEEPALIVE_MISSES = 5 };

// yielding_keepalive (the keep-alive of long loops) is declared with the
// import's bridges (ui/documents/bridge_import_upload.h).

// Shows the server's daily check-out message: a new one at once, a
// repeated one at most once a calendar day.
void show_daily_checkout_message(session_info* s, const char* message, wxWindow* parent);

// What check-out shares with check-in when it closes what is open. Ends
// measuring and closes the loaded volume's measurement stores, saving the
// loaded phase unless `lost`.
void project_close__stores(session_info* s, frame_info* f, view* v, vector* vec, int lost);
// Saves the current local project as at closing (its lock deleted), with
// the status text meanwhile; `parent` (may be null) is told of a failure.
void project_close__save_local(session_info* s, frame_info* f, wxWindow* parent);
// Unloads the project and deletes the copies of files still waiting to
// upload that its sheets and volumes were shown from.
void project_close__unload(session_info* s, frame_info* f, view* v, vector* vec);

// The clock of the idle time (seconds since 1970). Tests replace it; null
// restores the real one.
typedef long long (*projects_check_clock)();
void projects_check__set_clock(projects_check_clock clock);
// Now, by that clock.
long long projects_check__now();
