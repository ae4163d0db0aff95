// The event logger every dispatched event passes: it names the event in
// the trace log (once per run of repeats), records the time of the user's
// last click, menu command or button, and then calls the handler.
#pragma once

#include <string>
#include <wx/event.h>

struct session_info;

// The trace text of event type `type` with its number: the toolkit's name
// of the type followed by " (N)", or "unknown type =   N".
std::string event_log_name(wxEventType type);
// True for the frequent events that are never logged (size, idle, motion,
// wheel, cursor, update-UI).
bool event_log_is_silent(wxEventType type);
// True for the events that count as user input: left and right presses,
// the left double click, menu commands and buttons.
bool event_log_is_input(wxEventType type);
// Logs `event` (unless silent or a repeat of the last logged type and id),
// sets `last_input_time` to `now` for user input, then calls `method` on
// `handler` with the event, as the toolkit would.
void event_log_dispatch(session_info* s, wxEvtHandler* handler, wxEventFunction method,
                        wxEvent& event, long long now);
// Forgets the last logged event (tests).
void event_log_reset();
