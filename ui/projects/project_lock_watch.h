// Local projects that another session holds locked, in the document
// center: why a double click does not open one, and the list refreshed by
// itself once the earliest of those locks runs out (a program that crashed
// leaves its lock behind for three minutes).
#pragma once

#include <string>

struct project_record;
struct session_info;
class KendavorFrame;

// The text that tells why the local or file-server project cannot be
// opened while its lock is live: the check-out's own sentence ("This
// project is already locked by another user. (If you crashed out, wait 3
// minutes.)", without "by another user" in basic mode), then when the lock
// runs out: `free_at_text` (a clock time), unless the program holding it
// is still running.
std::string projects_lock_message(bool basic_mode, const std::string& free_at_text);

// When `p` is a local or file-server project held by a live lock that is
// not this session's, tells the user why it cannot be opened and when it
// can (projects_lock_message) and returns true; else false, silently.
bool projects_tell_locked(KendavorFrame* frame, const project_record& p);

// Arms the document center's timer for the moment the earliest live lock
// among its listed local and file-server projects runs out (a second
// after), or stops it when none is live. When the timer fires while the
// document center is still open, the list is built again (as Refresh
// does) and the timer armed anew for the locks still live; while another
// dialog or message is open over it, a second later.
void projects_lock_watch(KendavorFrame* frame);

// Stops that timer (the document center has closed).
void projects_lock_watch_stop(KendavorFrame* frame);
