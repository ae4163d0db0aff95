// The server session module's login services the shell calls (defined in
// ui/session/login_flow.cpp); the toolbar and title refreshes are the
// bridges of core/bridge_session_state.h.
#pragma once

#include "core/bridge_session_state.h"

#include <cstdint>

struct session_info;
struct frame_info;
struct view;
struct vector;
class KendavorFrame;
class wxWindow;

// Runs the login flow: basic mode (also when "/Server/Origin" names no
// server), or the account's user list and the choice of its user, then the
// project list or the document waiting in open_file_path. With `try_auto`
// a login remembered for today is tried first.
void login(KendavorFrame* frame, session_info* session, int try_auto);
// Switches basic mode on (forgetting the account) or off; with
// `write_setting` records the choice for the rest of the day (or clears it).
void set_basic_mode(session_info* session, frame_info* frame, view* v, int on, int write_setting);
// Forgets the account in both server connections (user name, password,
// user id -1, user's name) and the user list; company and clock stay.
void session_clear(session_info* session);
