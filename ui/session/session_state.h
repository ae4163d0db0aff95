// The toolbar and the window title kept in step with the session
// (update_toolbar and update_window_title, declared with the bridges in
// core/bridge_session_state.h), and the inputs of their rules read from a
// window's records.
#pragma once

#include "core/bridge_session_state.h"
#include "ui/session/session_state_rules.h"

// What the rules of session_state_rules.h read, from the records of the
// main window (peek 0) or the Peek window (peek 1).
session_state_inputs session_state_read(const session_info* session, const frame_info* frame,
                                        const view* v, int peek);
